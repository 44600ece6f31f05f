#include "platform/desktop/printer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVariantMap>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/desktop/save_pdf_dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/write_failures.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;

// What the program and the libraries it loads share, on the application
// object: it lives as long as the application.
constexpr const char* kSetupProperty = "pelorn.printerSetup";
constexpr const char* kFileNameProperty = "pelorn.pdfFileName";
constexpr const char* kBatchProperty = "pelorn.pdfBatch";          // a batch is open
constexpr const char* kBatchFolderProperty = "pelorn.pdfBatchFolder";  // its folder, once a slip was saved there
// The name a job offered and the file it chose, when nothing was written
// there: the same document, asked for again, opens the dialog at that file.
constexpr const char* kUnsavedFileProperty = "pelorn.unsavedPdfFile";
constexpr const char* kOutcomeProperty = "pelorn.lastPrintOutcome";
constexpr const char* kSavedFileProperty = "pelorn.savedPdfFile";

QVariant shared(const char* name) {
  const QCoreApplication* app = QCoreApplication::instance();
  return app ? app->property(name) : QVariant();
}

void share(const char* name, const QVariant& value) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(name, value);
}

QString pdf_target() {
  const char* env = std::getenv("PELORN_PRINT_PDF");
  return env && *env ? QString::fromLocal8Bit(env) : QString();
}

QString next_numbered_file(const QString& folder) {
  QDir dir(folder);
  dir.mkpath(QStringLiteral("."));
  for (int n = 1;; ++n) {
    const QString name = dir.filePath(QStringLiteral("job-%1.pdf").arg(n, 4, 10, QLatin1Char('0')));
    if (!QFileInfo::exists(name)) return name;
  }
}

QVariantMap to_map(const PrinterSetup& s) {
  const QSizeF size = s.page_size.definitionSize();
  return {{QStringLiteral("printer"), s.printer_name},
          {QStringLiteral("pageId"), static_cast<int>(s.page_size.id())},
          {QStringLiteral("pageName"), s.page_size.name()},
          {QStringLiteral("pageWidth"), size.width()},
          {QStringLiteral("pageHeight"), size.height()},
          {QStringLiteral("pageUnits"), static_cast<int>(s.page_size.definitionUnits())},
          {QStringLiteral("orientation"), static_cast<int>(s.orientation)}};
}

PrinterSetup from_map(const QVariantMap& m) {
  PrinterSetup s;
  s.printer_name = m.value(QStringLiteral("printer")).toString();
  const auto id = static_cast<QPageSize::PageSizeId>(m.value(QStringLiteral("pageId")).toInt());
  if (id != QPageSize::Custom)
    s.page_size = QPageSize(id);
  else
    s.page_size = QPageSize(QSizeF(m.value(QStringLiteral("pageWidth")).toDouble(),
                                   m.value(QStringLiteral("pageHeight")).toDouble()),
                            static_cast<QPageSize::Unit>(m.value(QStringLiteral("pageUnits")).toInt()),
                            m.value(QStringLiteral("pageName")).toString());
  s.orientation = m.value(QStringLiteral("orientation")).toInt() == QPageLayout::Landscape ? QPageLayout::Landscape
                                                                                           : QPageLayout::Portrait;
  return s;
}

// Where the next job goes.
struct Destination {
  enum Kind { EnvironmentFile, SaveAsPdf, Printer } kind = SaveAsPdf;
  QPrinterInfo printer;
};

Destination destination() {
  if (!pdf_target().isEmpty()) return {Destination::EnvironmentFile, {}};
  const std::optional<PrinterSetup> setup = current_printer_setup();
  if (setup && setup->printer_name == QLatin1String(kSalvarComoPdf)) return {Destination::SaveAsPdf, {}};
  QPrinterInfo info;
  if (setup && !setup->printer_name.isEmpty()) info = QPrinterInfo::printerInfo(setup->printer_name);
  if (info.isNull()) info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return {Destination::SaveAsPdf, {}};
  return {Destination::Printer, info};
}

// "Salvar como PDF" asks for its file in a window of the program.
bool can_ask_for_a_file() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The set-up's paper and orientation (A4 portrait on a PDF without one),
// the document's name and the program as its maker.
void set_up(QPrinter& printer, const QString& document_name) {
  if (const std::optional<PrinterSetup> setup = current_printer_setup()) {
    printer.setPageSize(setup->page_size);
    printer.setPageOrientation(setup->orientation);
  } else if (printer.outputFormat() == QPrinter::PdfFormat) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
  }
  printer.setDocName(document_name);
  printer.setCreator(QStringLiteral("Pelorn Vesto Dabril"));
}

QString offered_file_name(const PrintRequest& request) {
  QString name = request.file_name;
  if (name.isEmpty()) name = shared(kFileNameProperty).toString();
  if (name.isEmpty()) name = request.document_name;
  if (name.isEmpty()) name = QStringLiteral("Documento");
  name.replace(QLatin1Char('/'), QLatin1Char('-'));  // a name, never a path
  if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) name += QLatin1String(".pdf");
  return name;
}

// A PDF file is whole when its last line is the end-of-file mark with the
// line end that the PDF engine writes after it. The engine does not say
// when its writes fail: a disk that filled up cuts the file short of the
// mark, or of its line end alone.
bool pdf_is_whole(const fs::path& file) {
  QFile f(QFile::decodeName(file.c_str()));
  if (!f.open(QIODevice::ReadOnly) || f.size() < 16) return false;
  f.seek(f.size() - std::min<qint64>(f.size(), 32));
  return f.readAll().endsWith("%%EOF\n");
}

// A save that failed elsewhere than in the file or its folder (the wait for
// another program's write, the folder of the kept copies, the temporary
// folder, a file that shares its blocks or cannot be read), or that left
// the file empty, is told in the file layer's own words, as every other
// save of the program: the file it names and what became of it. Answers
// whether it was told so.
bool told_in_the_file_layers_words(const QString& target, int error_number) {
  const SaveFailure& failure = last_save_failure();
  if (failure.place == SaveFailure::Place::Target && failure.kept_copy.empty()) return false;
  // The PDF engine does not say why its file came out short.
  const std::string own_reason = error_number == 0 ? "o PDF não foi gravado inteiro (o disco pode estar cheio)" : "";
  const QString text = QStringLiteral("Não foi possível salvar o arquivo \"%1\": %2.")
                           .arg(QDir::toNativeSeparators(target),
                                QString::fromStdString(save_failure_text(error_number, own_reason, SaveWork::Print)));
  message_box(kSalvarComoPdf, text.toStdString(), MsgIcon::Exclamation);
  // The box named the kept copy of a file left empty: the next start need
  // not tell it again.
  save_failure_told();
  return true;
}

// Writes the document into target through a temporary file beside it.
PrintOutcome write_pdf(const QString& target, const QString& document_name,
                       const std::function<bool(QPrinter&)>& paint) {
  bool reached = false, drawn = false;
  const fs::path path(QFile::encodeName(target).toStdString());
  const bool written = replace_file(path, [&](const fs::path& temporary) {
    reached = true;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(temporary.c_str()));
    set_up(printer, document_name);
    drawn = paint(printer);
    if (!drawn) return false;
    const bool whole = pdf_is_whole(temporary);
    errno = 0;  // the engine does not say why a file came out short
    return whole;
  });
  // The reason of the call that failed, before anything else can change it.
  const int error_number = errno;
  if (written) return PrintOutcome::Printed;
  if (reached && !drawn) return PrintOutcome::Failed;
  if (told_in_the_file_layers_words(target, error_number)) return PrintOutcome::NotSaved;
  // The folder to look at is that of the file a link leads to.
  const fs::path file = final_target(path);
  // Whatever the reason (no folder, no right to write there, a full disk),
  // another folder is what the user can do about it.
  const QString text = QStringLiteral("Não foi possível salvar o arquivo \"%1\". %2 Nada foi gravado. Escolha outra "
                                      "pasta e imprima de novo.")
                           .arg(QDir::toNativeSeparators(target),
                                pdf_failure_reason(file.empty() ? target : QFile::decodeName(file.c_str()),
                                                   error_number));
  message_box(kSalvarComoPdf, text.toStdString(), MsgIcon::Exclamation);
  return PrintOutcome::NotSaved;
}

// Whether a batch's folder was kept: its later slips go there unasked.
bool batch_folder_kept() {
  const QString batch_folder = shared(kBatchFolderProperty).toString();
  return shared(kBatchProperty).toBool() && !batch_folder.isEmpty() && QFileInfo(batch_folder).isDir();
}

// The file a "Salvar como PDF" job writes; empty when the user cancelled.
QString chosen_pdf_file(const PrintRequest& request) {
  const QString name = offered_file_name(request);
  if (batch_folder_kept()) {
    const QString batch_folder = shared(kBatchFolderProperty).toString();
    return QDir(batch_folder).filePath(free_file_name(batch_folder, name));
  }
  // The document whose file could not be written: the dialog opens at the
  // file chosen for it.
  const QStringList unsaved = shared(kUnsavedFileProperty).toStringList();
  const QString offered = unsaved.size() == 2 && unsaved[0] == name ? unsaved[1] : name;
  QWidget* parent = request.parent ? request.parent : QApplication::activeWindow();
  return ask_pdf_file(parent, offered);
}

// One job on the destination of the set-up.
PrintOutcome print_job(const PrintRequest& request, const std::function<bool(QPrinter&)>& paint) {
  const Destination d = destination();
  switch (d.kind) {
    case Destination::Printer: {
      QPrinter printer(d.printer, QPrinter::HighResolution);
      set_up(printer, request.document_name);
      return paint(printer) ? PrintOutcome::Printed : PrintOutcome::Failed;
    }
    case Destination::EnvironmentFile: {
      const QString pdf = pdf_target();
      return write_pdf(pdf.endsWith(QLatin1Char('/')) ? next_numbered_file(pdf) : pdf, request.document_name, paint);
    }
    case Destination::SaveAsPdf: break;
  }
  if (!can_ask_for_a_file()) return PrintOutcome::NoDestination;
  const bool dialog_skipped = batch_folder_kept();
  const QString file = chosen_pdf_file(request);
  if (file.isEmpty()) return PrintOutcome::Cancelled;
  const PrintOutcome outcome = write_pdf(file, request.document_name, paint);
  if (outcome != PrintOutcome::Printed) {
    // Nothing written: the next job asks again, where this one failed.
    share(kBatchFolderProperty, QVariant());
    share(kUnsavedFileProperty, QStringList{offered_file_name(request), file});
    return outcome;
  }
  share(kUnsavedFileProperty, QVariant());
  // A batch's later slips go beside the first one saved.
  if (shared(kBatchProperty).toBool()) share(kBatchFolderProperty, QFileInfo(file).absolutePath());
  share(kSavedFileProperty, QDir::toNativeSeparators(file));
  // A slip that no dialog named: the user is told where its file went.
  if (dialog_skipped)
    message_box(kSalvarComoPdf,
                QStringLiteral("Arquivo salvo em \"%1\".").arg(QDir::toNativeSeparators(file)).toStdString(),
                MsgIcon::Information);
  return outcome;
}

}  // namespace

bool has_print_destination() {
  const Destination d = destination();
  return d.kind != Destination::SaveAsPdf || can_ask_for_a_file();
}

std::optional<PrinterSetup> current_printer_setup() {
  const QVariant v = shared(kSetupProperty);
  if (!v.isValid()) return std::nullopt;
  return from_map(v.toMap());
}

void set_current_printer_setup(const std::optional<PrinterSetup>& setup) {
  share(kSetupProperty, setup ? QVariant(to_map(*setup)) : QVariant());
}

PrintOutcome print_document(const PrintRequest& request, const std::function<bool(QPrinter&)>& paint) {
  share(kSavedFileProperty, QVariant());
  const PrintOutcome outcome = print_job(request, paint);
  share(kOutcomeProperty, static_cast<int>(outcome));
  return outcome;
}

PrintOutcome last_print_outcome() {
  const QVariant v = shared(kOutcomeProperty);
  return v.isValid() ? static_cast<PrintOutcome>(v.toInt()) : PrintOutcome::Printed;
}

QString saved_pdf_file() { return shared(kSavedFileProperty).toString(); }

bool nothing_more_to_say(PrintOutcome outcome) {
  return outcome == PrintOutcome::Cancelled || outcome == PrintOutcome::NotSaved;
}

std::unique_ptr<QPrinter> preview_printer(const QString& document_name) {
  const Destination d = destination();
  std::unique_ptr<QPrinter> printer;
  if (d.kind == Destination::Printer) {
    printer = std::make_unique<QPrinter>(d.printer, QPrinter::HighResolution);
  } else {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
  }
  set_up(*printer, document_name);
  return printer;
}

QStringList printer_names() {
  const QString pdf = pdf_target();
  if (!pdf.isEmpty()) return {pdf};
  QStringList names{QString::fromLatin1(kSalvarComoPdf)};
  names += QPrinterInfo::availablePrinterNames();
  return names;
}

QString default_destination() {
  const QString pdf = pdf_target();
  if (!pdf.isEmpty()) return pdf;
  const QString printer = QPrinterInfo::defaultPrinterName();
  return printer.isEmpty() ? QString::fromLatin1(kSalvarComoPdf) : printer;
}

QList<QPageSize> paper_sizes(const QString& printer_name) {
  if (pdf_target().isEmpty() && printer_name != QLatin1String(kSalvarComoPdf)) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer_name);
    if (!info.isNull() && !info.supportedPageSizes().isEmpty()) return info.supportedPageSizes();
  }
  QList<QPageSize> common;
  for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::B5,
                                         QPageSize::Letter, QPageSize::Legal, QPageSize::Executive})
    common.append(QPageSize(id));
  return common;
}

double shrink_to_fit(const QSizeF& content, const QSizeF& area) {
  double factor = 1.0;
  if (area.isEmpty()) return factor;  // no area to fit: nothing to measure by
  if (content.width() > 0) factor = std::min(factor, area.width() / content.width());
  if (content.height() > 0) factor = std::min(factor, area.height() / content.height());
  return factor;
}

DocumentFileName::DocumentFileName(const QString& file_name) {
  share(kFileNameProperty, file_name);
  share(kOutcomeProperty, QVariant());  // a new job: what the last one did is no longer news
}
DocumentFileName::~DocumentFileName() { share(kFileNameProperty, QVariant()); }

PdfBatch::PdfBatch() {
  share(kBatchProperty, true);
  share(kBatchFolderProperty, QVariant());
}
PdfBatch::~PdfBatch() {
  share(kBatchProperty, QVariant());
  share(kBatchFolderProperty, QVariant());
}

QString free_file_name(const QString& folder, const QString& file_name) {
  const QDir dir(folder);
  if (!QFileInfo::exists(dir.filePath(file_name))) return file_name;
  const QFileInfo info(file_name);
  const QString base = info.completeBaseName();
  const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
  for (int n = 2;; ++n) {
    const QString name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    if (!QFileInfo::exists(dir.filePath(name))) return name;
  }
}

}  // namespace pelorn
