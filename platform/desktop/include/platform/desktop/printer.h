// The program's printer.
//
// Every print job goes to one destination: a printer of the print system,
// or "Salvar como PDF", which is always there and writes the page into a
// PDF file that the user names in a file dialog (save_pdf_dialog.h). It is
// the destination when the print system has no printer or does not run,
// and the user may choose it in the printer set-up when printers exist.
// The PDF is the page the printer gets, with its fonts embedded; the file
// is written whole or not at all (a temporary file beside it, renamed into
// place), and a file that cannot be written is named in a message.
//
// With PELORN_PRINT_PDF=<file> set, that PDF file stands for the printer,
// without any dialog (each job replaces it); with PELORN_PRINT_PDF=<folder>/
// each job writes a new numbered file "job-0001.pdf", ... in that folder.
// This is how tests and scripts print.
//
// The printer set-up of the program run chooses the destination, its
// paper and its orientation for every later print job of the process. It
// is kept on the application object, which the program and the libraries
// it loads share, so that the slip library's jobs, which print through
// this same layer, honour it too (and so do the PDF folder used last, the
// file name a screen offers and the batch below). Without a set-up a job
// gets the default printer as its driver sets it up, or A4 portrait on
// "Salvar como PDF".
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace pelorn {

// The name of the PDF destination, in the set-up's list and as the title
// of its file dialog.
inline constexpr const char* kSalvarComoPdf = "Salvar como PDF";

// What the user is told when a job has nowhere to go (no printer, and no
// window of the program to ask for a PDF file in).
inline constexpr const char* kSemDestinoDeImpressao =
    "Não há nenhuma impressora disponível nem é possível salvar como PDF. Não é possível imprimir.";

// Whether a job has somewhere to go: a printer, the PDF file of the
// environment, or "Salvar como PDF" (which needs the program's windows to
// ask for the file). False only when none of them can be had.
bool has_print_destination();

struct PrinterSetup {
  QString printer_name;  // empty: the default destination; kSalvarComoPdf: the PDF file
  QPageSize page_size;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The set-up of this program run, if one was made (needs the application
// object: without one there is none).
std::optional<PrinterSetup> current_printer_setup();
// Records the set-up for every later print job; nullopt forgets it.
void set_current_printer_setup(const std::optional<PrinterSetup>& setup);

// The factor by which a page's content of size `content` is drawn on an
// area of size `area` (both in one unit): whole where it fits, else scaled
// down alike in both directions until it fits; never enlarged.
double shrink_to_fit(const QSizeF& content, const QSizeF& area);

// The destinations a set-up can choose: the PDF file of the environment
// alone while it is set, else "Salvar como PDF" followed by the print
// system's printers.
QStringList printer_names();
// The destination a job goes to without a set-up: the print system's
// default printer, else "Salvar como PDF" (the file of the environment
// while it is set).
QString default_destination();
// The paper sizes a destination offers: the printer's own, or the common
// ones for a PDF file (A4 first, the default).
QList<QPageSize> paper_sizes(const QString& printer_name);

// How a print job ended.
enum class PrintOutcome {
  Printed,        // the page went to the printer, or the PDF file is written
  Cancelled,      // the user cancelled "Salvar como PDF": nothing printed, nothing more to say
  NoDestination,  // no printer and no PDF destination: nothing printed
  Failed,         // the drawing failed (paint answered false): nothing printed
  NotSaved,       // the PDF file could not be written: a message named it; nothing written
};

struct PrintRequest {
  QString document_name{};  // the job's name in the print queue, the PDF's title
  QString file_name{};      // the file "Salvar como PDF" offers; empty: the one a screen offers
                           // (DocumentFileName), else document_name + ".pdf"
  QWidget* parent = nullptr;  // of the file dialog; null: the active window
};

// One print job on the destination of the set-up. paint gets the printer,
// its paper and orientation set up, and draws the document on it (its own
// QPainter begin and end); it answers false when the drawing failed.
// Where "Salvar como PDF" wrote nothing into the file chosen, the next job
// of the same offered name opens its dialog at that file.
PrintOutcome print_document(const PrintRequest& request, const std::function<bool(QPrinter&)>& paint);

// How the last job of the process ended (Printed before any): a screen
// that called a library which answers only "printed or not" learns from it
// whether the user cancelled or the file's message was shown already.
PrintOutcome last_print_outcome();
// The file the last job wrote through "Salvar como PDF"; empty when it
// went to a printer or to the PDF file of the environment, or failed.
QString saved_pdf_file();
// Nothing more is said about a job that ended so: the user cancelled, or
// the layer named the file it could not write.
bool nothing_more_to_say(PrintOutcome outcome);

// A printer for showing the document on screen: the destination's paper
// and orientation, and no printer needed.
std::unique_ptr<QPrinter> preview_printer(const QString& document_name);

// The PDF file name offered for the jobs made while it lives (a screen
// names its document before it calls the library that prints it). Naming
// a document forgets how the last job ended.
class DocumentFileName {
 public:
  explicit DocumentFileName(const QString& file_name);
  ~DocumentFileName();
  DocumentFileName(const DocumentFileName&) = delete;
  DocumentFileName& operator=(const DocumentFileName&) = delete;
};

// The slips of one batch, printed one after the other: while it lives,
// "Salvar como PDF" asks for the file of each job until one is written;
// each later one is written into that file's folder under its own offered
// name, without a dialog, numbered "(2)", "(3)", ... where that name is
// taken, so that no file is replaced unasked. A job that wrote nothing
// (refused, its wait cancelled, the dialog cancelled) leaves the dialog to
// the next one.
class PdfBatch {
 public:
  PdfBatch();
  ~PdfBatch();
  PdfBatch(const PdfBatch&) = delete;
  PdfBatch& operator=(const PdfBatch&) = delete;
};

// "name.pdf", or "name (2).pdf", "name (3).pdf", ... the first that is free
// in folder.
QString free_file_name(const QString& folder, const QString& file_name);

}  // namespace pelorn
