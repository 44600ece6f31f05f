// "Salvar como PDF": the destination that is always there, its file dialog
// (answered as a user would), the whole-or-nothing write and the batch.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QRadioButton>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../files/write_in_place.h"
#include "platform/desktop/printer.h"
#include "platform/desktop/printer_setup_dialog.h"
#include "platform/desktop/save_pdf_dialog.h"
#include "platform/files.h"
#include "platform/testing/file_locked_elsewhere.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/obey_permissions.h"
#include "platform/testing/save_pdf_answer.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;
using testing_support::answer_save_pdf;
using testing_support::SaveDialogSeen;

bool draw_page(QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer)) return false;
  p.drawText(200, 200, QStringLiteral("Total 1.234,56"));
  return p.end();
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool is_pdf(const fs::path& file) { return read(file).rfind("%PDF", 0) == 0 && read(file).find("%%EOF") != std::string::npos; }

// Files of a folder, by name (what a half-written job would leave shows).
std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using ObeyFolderPermissions = pelorn::testing::ObeyPermissions;

// The boxes' answers are taken in order across the test program: from
// here on, every box is answered "Sim".
void answer_every_box_yes() {
  std::string yes = "yes";
  for (int i = 0; i < 200; ++i) yes += ",yes";
  ::setenv("PELORN_MSGBOX_ANSWER", yes.c_str(), 1);
}

class SalvarComoPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("pelorn-salvar-pdf-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    documents_ = folder_ / "Documentos";
    fs::create_directories(documents_);
    fs::create_directories(folder_ / "config");
    std::ofstream(folder_ / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"" << documents_.string() << "\"\n";
    ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    log_ = folder_ / "caixas.log";
    ::setenv("PELORN_MSGBOX_LOG", log_.c_str(), 1);
    ::unsetenv("PELORN_MSGBOX_ANSWER");
    ::unsetenv("PELORN_PRINT_PDF");
    remember_pdf_folder(QString());
    // The PDF destination, also on a machine with printers.
    set_current_printer_setup(
        PrinterSetup{QString::fromLatin1(kSalvarComoPdf), QPageSize(QPageSize::A4), QPageLayout::Portrait});
  }
  void TearDown() override {
    set_current_printer_setup(std::nullopt);
    remember_pdf_folder(QString());
    for (const char* v : {"PELORN_MSGBOX_LOG", "PELORN_MSGBOX_ANSWER", "PELORN_PRINT_PDF", "XDG_CONFIG_HOME"})
      ::unsetenv(v);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder_);
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static PrintOutcome print(const QString& offered = QStringLiteral("DARF 2089 03-2024 venc 30-04-2024.pdf")) {
    const DocumentFileName name(offered);
    return print_document({QStringLiteral("DARF preto")}, draw_page);
  }
  fs::path folder_, documents_, log_;
};

// With or without printers, "Salvar como PDF" is listed first; it is the
// default where the print system has no default printer, with A4.
TEST_F(SalvarComoPdf, ListedBesideThePrintersAndTheDefaultWithoutOne) {
  set_current_printer_setup(std::nullopt);
  const QStringList system = QPrinterInfo::availablePrinterNames();
  EXPECT_EQ(printer_names(), QStringList{QString::fromLatin1(kSalvarComoPdf)} + system);
  const QString system_default = QPrinterInfo::defaultPrinterName();
  EXPECT_EQ(default_destination(), system_default.isEmpty() ? QString::fromLatin1(kSalvarComoPdf) : system_default);
  EXPECT_TRUE(has_print_destination());

  PrinterSetupDialog d;
  EXPECT_EQ(d.printer_box->currentText(), default_destination());
  d.printer_box->setCurrentIndex(0);
  EXPECT_EQ(d.printer_box->currentText(), QString::fromLatin1(kSalvarComoPdf));
  EXPECT_EQ(d.paper_box->currentText(), "A4");
  for (const char* paper : {"A5", "Letter", "Legal"}) EXPECT_GE(d.paper_box->findText(paper, Qt::MatchStartsWith), 0) << paper;
  d.paper_box->setCurrentIndex(d.paper_box->findText("A5"));
  d.landscape_button->setChecked(true);
  d.accept();
  ASSERT_TRUE(current_printer_setup());
  EXPECT_EQ(current_printer_setup()->printer_name, QString::fromLatin1(kSalvarComoPdf));

  // The job asks for its file and gets the set-up's paper.
  answer_save_pdf(QStringLiteral("folha"));
  ASSERT_EQ(print(), PrintOutcome::Printed);
  EXPECT_TRUE(is_pdf(documents_ / "folha.pdf"));
}

TEST_F(SalvarComoPdf, WritesTheNameTypedInTheDocumentsFolderThenInTheLastFolder) {
  SaveDialogSeen seen;
  answer_save_pdf(QStringLiteral("guia"), &seen);
  ASSERT_EQ(print(), PrintOutcome::Printed);
  EXPECT_EQ(seen.title, "Salvar como PDF");
  EXPECT_EQ(seen.folder.toStdString(), documents_.string());
  EXPECT_EQ(seen.offered, "DARF 2089 03-2024 venc 30-04-2024.pdf");
  EXPECT_TRUE(is_pdf(documents_ / "guia.pdf"));
  EXPECT_EQ(saved_pdf_file().toStdString(), (documents_ / "guia.pdf").string());
  EXPECT_EQ(files_in(documents_), std::vector<std::string>{"guia.pdf"});  // no temporary left
  EXPECT_TRUE(messages().empty());

  const fs::path other = folder_ / "clientes";
  fs::create_directories(other);
  answer_save_pdf(QString::fromStdString((other / "cliente.pdf").string()), &seen);
  ASSERT_EQ(print(), PrintOutcome::Printed);
  EXPECT_EQ(seen.folder.toStdString(), documents_.string());
  answer_save_pdf(QString(), &seen);
  EXPECT_EQ(print(), PrintOutcome::Cancelled);
  EXPECT_EQ(seen.folder.toStdString(), other.string());  // the folder used last
}

TEST_F(SalvarComoPdf, CancelPrintsNothingAndSaysNothing) {
  bool drawn = false;
  answer_save_pdf(QString());
  EXPECT_EQ(print_document({QStringLiteral("Relatório")}, [&](QPrinter&) { return drawn = true; }),
            PrintOutcome::Cancelled);
  EXPECT_FALSE(drawn);
  EXPECT_EQ(last_print_outcome(), PrintOutcome::Cancelled);
  EXPECT_TRUE(nothing_more_to_say(last_print_outcome()));
  EXPECT_TRUE(files_in(documents_).empty());
  EXPECT_TRUE(messages().empty());
}

TEST_F(SalvarComoPdf, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  const fs::path file = documents_ / "guia.pdf";
  std::ofstream(file) << "old";
  const std::string question = "Salvar como PDF|O arquivo \"" + file.string() + "\" já existe. Deseja substituí-lo?";
  // "Não" (the question's default) brings the dialog back; cancelled
  // there, the file stays.
  SaveDialogSeen seen;
  answer_save_pdf(QStringList{QStringLiteral("guia.pdf"), QString()}, &seen);
  EXPECT_EQ(print(), PrintOutcome::Cancelled);
  EXPECT_EQ(seen.times, 2);
  EXPECT_EQ(read(file), "old");
  EXPECT_EQ(messages(), std::vector<std::string>{question});
  // "Sim" replaces it.
  fs::remove(log_);
  answer_every_box_yes();
  answer_save_pdf(QStringLiteral("guia.pdf"));
  EXPECT_EQ(print(), PrintOutcome::Printed);
  EXPECT_TRUE(is_pdf(file));
  EXPECT_EQ(messages(), std::vector<std::string>{question});
}

// The file is written whole or not at all: a failure leaves the old file
// (or none), no temporary beside it, and a message naming the file. A
// folder the user may not write takes no new file, but a file there that
// he may write is saved, as the system lets him write it.
TEST_F(SalvarComoPdf, AFailureLeavesNothingHalfWritten) {
  struct Case {
    const char* what;
    const char* reason;  // in the message; nullptr: no message from the layer
    PrintOutcome outcome;
    bool another_folder = false;  // the message ends telling to choose another folder
  };
  for (const Case& c : {Case{"read-only folder", "Não há permissão para gravar na pasta", PrintOutcome::NotSaved, true},
                        Case{"writable file in a read-only folder", nullptr, PrintOutcome::Printed},
                        // Filled in the temporary folder, where the disk ran out: that folder is named.
                        Case{"writable file in a read-only folder, disk full",
                             "(variável TMPDIR), onde o conteúdo novo é preparado porque não se podem criar arquivos "
                             "na pasta do arquivo, não pôde ser usada: o PDF não foi gravado inteiro",
                             PrintOutcome::NotSaved},
                        Case{"folder gone", "não existe.", PrintOutcome::NotSaved, true},
                        Case{"write-protected file", "Sem permissão de gravação.", PrintOutcome::NotSaved, true},
                        Case{"write-protected file", "Sem permissão de gravação.", PrintOutcome::NotSaved, true},
                        Case{"drawing fails", nullptr, PrintOutcome::Failed}}) {
    SCOPED_TRACE(c.what);
    const fs::path where = folder_ / "saida";
    fs::create_directories(where);
    fs::remove(log_);
    const fs::path file = where / "guia.pdf";
    std::ofstream(file) << "old";
    std::function<bool(QPrinter&)> paint = draw_page;
    PrintOutcome outcome;
    const bool new_file = std::string(c.what) == "read-only folder";
    if (new_file) fs::remove(file);
    if (std::string(c.what).ends_with("read-only folder")) {
      fs::permissions(where, fs::perms::owner_read | fs::perms::owner_exec);
      ObeyFolderPermissions as_a_user;
      ASSERT_TRUE(as_a_user.obeys());
      answer_every_box_yes();
      answer_save_pdf(QString::fromStdString(file.string()));
      outcome = print();
    } else if (std::string(c.what).ends_with("disk full")) {
      fs::permissions(where, fs::perms::owner_read | fs::perms::owner_exec);
      ObeyFolderPermissions as_a_user;
      ASSERT_TRUE(as_a_user.obeys());
      ::setenv("PELORN_PRINT_PDF", file.c_str(), 1);
      const auto printed =
          pelorn::testing::with_file_size_limit(1024, [] { return print() == PrintOutcome::Printed; });
      ::unsetenv("PELORN_PRINT_PDF");
      ASSERT_TRUE(printed.has_value());
      outcome = *printed ? PrintOutcome::Printed : PrintOutcome::NotSaved;
    } else if (std::string(c.what) == "write-protected file") {
      fs::permissions(file, fs::perms::owner_read);
      ObeyFolderPermissions as_a_user;
      ASSERT_TRUE(as_a_user.obeys());
      ::setenv("PELORN_PRINT_PDF", file.c_str(), 1);
      outcome = print();
      ::unsetenv("PELORN_PRINT_PDF");
    } else if (std::string(c.what) == "folder gone") {
      // The file of the environment takes the same way as a file chosen.
      fs::remove_all(where);
      ::setenv("PELORN_PRINT_PDF", file.c_str(), 1);
      outcome = print();
      ::unsetenv("PELORN_PRINT_PDF");
    } else {
      ::setenv("PELORN_PRINT_PDF", file.c_str(), 1);
      outcome = print_document({QStringLiteral("x")}, [](QPrinter& p) {
        QPainter painter(&p);
        painter.drawText(10, 10, QStringLiteral("metade"));
        return false;
      });
      ::unsetenv("PELORN_PRINT_PDF");
    }
    EXPECT_EQ(outcome, c.outcome);
    const std::vector<std::string> said = messages();
    if (c.reason) {
      ASSERT_EQ(said.size(), 1u);
      EXPECT_NE(said.back().find("Não foi possível salvar o arquivo \"" + file.string() + "\""), std::string::npos);
      EXPECT_NE(said.back().find(c.reason), std::string::npos) << said.back();
      if (c.another_folder) {
        EXPECT_TRUE(said.back().ends_with(" Nada foi gravado. Escolha outra pasta e imprima de novo.")) << said.back();
      }
    } else if (c.outcome == PrintOutcome::Printed) {
      // The question whether to replace it, nothing more.
      EXPECT_EQ(said.size(), 1u);
    } else {
      EXPECT_TRUE(said.empty());
    }
    if (fs::exists(where)) {
      fs::permissions(where, fs::perms::owner_all, fs::perm_options::add);
      if (new_file) {
        EXPECT_TRUE(files_in(where).empty());
      } else {
        if (c.outcome == PrintOutcome::Printed) EXPECT_TRUE(is_pdf(file));
        else EXPECT_EQ(read(file), "old");
        EXPECT_EQ(files_in(where), std::vector<std::string>{"guia.pdf"});
      }
      fs::remove_all(where);
    }
  }
}

// A pipe in the PDF's place is not replaced, and the message says what the
// name is.
TEST_F(SalvarComoPdf, APipeIsNotReplaced) {
  const fs::path pipe = folder_ / "guia.pdf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::remove(log_);
  ::setenv("PELORN_PRINT_PDF", pipe.c_str(), 1);
  EXPECT_EQ(print(), PrintOutcome::NotSaved);
  ::unsetenv("PELORN_PRINT_PDF");
  const std::vector<std::string> said = messages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said.back().find("é de um dispositivo ou de um canal, não de um arquivo"), std::string::npos) << said.back();
  EXPECT_TRUE(fs::is_fifo(pipe));
  fs::remove(pipe);
}

// A PDF saved through a link writes the file it leads to, keeping the link
// and the file's permissions; a save cut short (a full disk) is told and
// leaves that file as it was.
TEST_F(SalvarComoPdf, SavedThroughALinkOrCutShort) {
  constexpr auto kPermissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  const fs::path real = folder_ / "guias" / "guia.pdf";
  fs::create_directories(real.parent_path());
  const fs::path link = documents_ / "guia.pdf";
  fs::create_symlink(real, link);
  std::ofstream(real) << "old";
  fs::permissions(real, kPermissions);
  answer_every_box_yes();
  answer_save_pdf(QStringLiteral("guia.pdf"));
  EXPECT_EQ(print(), PrintOutcome::Printed);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(is_pdf(real));
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, kPermissions);

  // The file of the environment takes the same way.
  // Cut short early, halfway, one byte before the end (the limit leaves
  // room for the message's line in the log).
  const std::string whole = read(real);
  ::setenv("PELORN_PRINT_PDF", link.c_str(), 1);
  for (const rlim_t limit : {rlim_t{1024}, rlim_t{whole.size() / 2}, rlim_t{whole.size() - 1}}) {
    SCOPED_TRACE(limit);
    fs::remove(log_);
    const auto printed =
        pelorn::testing::with_file_size_limit(limit, [] { return print() == PrintOutcome::Printed; });
    EXPECT_EQ(printed, false);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read(real), whole);
    EXPECT_EQ(files_in(real.parent_path()), std::vector<std::string>{"guia.pdf"});
    const std::vector<std::string> said = messages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Não foi possível salvar o arquivo \"" + link.string() + "\""), std::string::npos) << said[0];
  }
  ::unsetenv("PELORN_PRINT_PDF");
}

// The slips of a batch: one dialog, then each slip beside the first under
// its own name, numbered where the name is taken, and the user told where
// each file went that no dialog named.
TEST_F(SalvarComoPdf, ABatchAsksOnceAndNumbersANameTaken) {
  SaveDialogSeen seen;
  const fs::path lote = folder_ / "lote";
  fs::create_directories(lote);
  {
    const PdfBatch batch;
    answer_save_pdf(QString(), &seen);
    EXPECT_EQ(print(), PrintOutcome::Cancelled);  // cancelled: the next slip asks again
    answer_save_pdf(QString::fromStdString((lote / "primeira.pdf").string()), &seen);
    EXPECT_EQ(print(), PrintOutcome::Printed);
    EXPECT_EQ(print(QStringLiteral("DARF 2089 06-2024 venc 31-07-2024.pdf")), PrintOutcome::Printed);
    EXPECT_EQ(print(QStringLiteral("DARF 2089 06-2024 venc 31-07-2024.pdf")), PrintOutcome::Printed);
    EXPECT_EQ(seen.times, 2);
  }
  const std::string dito = "Salvar como PDF|Arquivo salvo em \"" + (lote / "DARF 2089 06-2024 venc 31-07-2024").string();
  EXPECT_EQ(messages(), (std::vector<std::string>{dito + ".pdf\".", dito + " (2).pdf\"."}));
  EXPECT_EQ(files_in(lote), (std::vector<std::string>{"DARF 2089 06-2024 venc 31-07-2024 (2).pdf",
                                                      "DARF 2089 06-2024 venc 31-07-2024.pdf", "primeira.pdf"}));
  for (const auto& f : files_in(lote)) EXPECT_TRUE(is_pdf(lote / f)) << f;
  answer_save_pdf(QString(), &seen);
  EXPECT_EQ(print(), PrintOutcome::Cancelled);  // after the batch every job asks
  EXPECT_EQ(seen.times, 3);
}

// A slip that wrote nothing (a folder the user may not write, a file held
// by another program whose wait was cancelled or ran out) keeps no folder
// for the batch: the next slip asks again, its dialog at the file chosen,
// and only the folder of a slip saved takes the later ones. A later slip
// refused there leaves the dialog to the next one too.
TEST_F(SalvarComoPdf, ABatchKeepsAFolderOnlyOnceASlipIsSavedThere) {
  struct Wait : SaveWait {
    bool stops = false;
    void begins(const fs::path&) override {}
    bool goes_on(std::chrono::milliseconds pause) override {
      std::this_thread::sleep_for(pause);
      return !stops;
    }
    void ends() override {}
  };
  enum Refusal { ClosedFolder, WaitCancelled, WaitRanOut };
  const QString later = QStringLiteral("DARF 2089 06-2024 venc 31-07-2024.pdf");
  const fs::path lote = folder_ / "lote";
  SaveDialogSeen seen;  // outlives the answers, also those a fault leaves unused
  file_parts::set_in_place_lock_wait(std::chrono::milliseconds(300));
  for (const Refusal refusal : {ClosedFolder, WaitCancelled, WaitRanOut}) {
    SCOPED_TRACE(refusal);
    const fs::path where = folder_ / "primeira";
    fs::remove_all(where);
    fs::remove_all(lote);
    fs::create_directories(where);
    fs::create_directories(lote);
    const fs::path chosen = where / "escolhida.pdf";
    seen = {};
    const PdfBatch batch;
    {
      std::optional<ObeyFolderPermissions> as_a_user;
      std::optional<testing::FileLockedElsewhere> held;
      Wait wait;
      if (refusal == ClosedFolder) {
        fs::permissions(where, fs::perms::owner_read | fs::perms::owner_exec);
        as_a_user.emplace();
        ASSERT_TRUE(as_a_user->obeys());
      } else {
        std::ofstream(chosen) << "old";
        held.emplace(chosen);
        ASSERT_TRUE(held->held());
        wait.stops = refusal == WaitCancelled;
        set_save_wait(&wait);
      }
      answer_every_box_yes();
      answer_save_pdf(QString::fromStdString(chosen.string()), &seen);
      EXPECT_EQ(print(), PrintOutcome::NotSaved);
      set_save_wait(nullptr);
    }
    fs::permissions(where, fs::perms::owner_all);
    answer_save_pdf(QString::fromStdString((lote / "segunda.pdf").string()), &seen);
    EXPECT_EQ(print(), PrintOutcome::Printed);
    EXPECT_EQ(seen.times, 2);
    EXPECT_EQ(seen.folder.toStdString(), where.string());
    EXPECT_EQ(seen.offered.toStdString(), "escolhida.pdf");
    EXPECT_EQ(print(later), PrintOutcome::Printed);
    EXPECT_EQ(seen.times, 2);
    EXPECT_TRUE(is_pdf(lote / later.toStdString()));
  }
  file_parts::set_in_place_lock_wait(std::chrono::seconds(30));

  // The batch's folder closed after a slip was saved there.
  seen = {};
  const PdfBatch batch;
  answer_save_pdf(QString::fromStdString((lote / "terceira.pdf").string()), &seen);
  EXPECT_EQ(print(), PrintOutcome::Printed);
  fs::permissions(lote, fs::perms::owner_read | fs::perms::owner_exec);
  {
    ObeyFolderPermissions as_a_user;
    ASSERT_TRUE(as_a_user.obeys());
    EXPECT_EQ(print(later), PrintOutcome::NotSaved);
  }
  fs::permissions(lote, fs::perms::owner_all);
  answer_save_pdf(QString(), &seen);
  EXPECT_EQ(print(later), PrintOutcome::Cancelled);
  EXPECT_EQ(seen.times, 2);
  EXPECT_EQ(seen.folder.toStdString(), lote.string());
  EXPECT_EQ(seen.offered.toStdString(), "DARF 2089 06-2024 venc 31-07-2024 (2).pdf");
}

// While another program writes the PDF (its lock), the save waits in the
// program's wait. Stopped there (Cancelar) or held past the wait's limit,
// it leaves the file as it was, and says so in the words of every other
// save of the program.
TEST_F(SalvarComoPdf, AWaitStoppedOrTooLongIsToldAsEverySaveTellsIt) {
  struct Wait : SaveWait {
    bool stops = false;
    int begun = 0;
    void begins(const fs::path&) override { ++begun; }
    bool goes_on(std::chrono::milliseconds pause) override {
      std::this_thread::sleep_for(pause);
      return !stops;
    }
    void ends() override {}
  };
  const struct {
    bool stopped;
    const char* told;
  } cases[] = {
      {true, "a espera pelo outro programa que grava este arquivo foi cancelada; o arquivo ficou como estava. "
             "Imprima de novo quando o outro programa terminar."},
      {false, "outro programa está gravando este arquivo; o arquivo ficou como estava. Imprima de novo quando ele "
              "terminar."},
  };
  const fs::path file = documents_ / "guia.pdf";
  std::ofstream(file) << "old";
  ::setenv("PELORN_PRINT_PDF", file.c_str(), 1);
  file_parts::set_in_place_lock_wait(std::chrono::milliseconds(300));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    fs::remove(log_);
    const testing::FileLockedElsewhere held(file);
    ASSERT_TRUE(held.held());
    Wait wait;
    wait.stops = c.stopped;
    set_save_wait(&wait);
    EXPECT_EQ(print(), PrintOutcome::NotSaved);
    set_save_wait(nullptr);
    EXPECT_EQ(wait.begun, 1);
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(messages(), std::vector<std::string>{"Salvar como PDF|Não foi possível salvar o arquivo \"" +
                                                   file.string() + "\": " + c.told});
  }
  file_parts::set_in_place_lock_wait(std::chrono::seconds(30));
  ::unsetenv("PELORN_PRINT_PDF");
}

// A PDF written in place (a file the user may write in a folder where he
// may not make files) whose write fails, and whose old content cannot be
// put back either, is left empty: the message says so and names the copy
// of the old content, never that nothing was written.
TEST_F(SalvarComoPdf, APdfLeftEmptyIsToldWithItsKeptCopy) {
  const fs::path where = folder_ / "saida", file = where / "guia.pdf", data = folder_ / "dados";
  fs::create_directories(where);
  std::string old = "old content ";
  while (old.size() < 100000) old += old;
  std::ofstream(file) << old;
  fs::permissions(where, fs::perms::owner_read | fs::perms::owner_exec);
  set_user_data_folder(data);
  ::setenv("PELORN_PRINT_PDF", file.c_str(), 1);
  {
    ObeyFolderPermissions as_a_user;
    ASSERT_TRUE(as_a_user.obeys());
    // Every write of the file from its 100th byte on fails: the new content's and the old one's put back.
    ::setenv("PELORN_FAILING_CALLS", "pwrite=EIO@100", 1);
    EXPECT_EQ(print(), PrintOutcome::NotSaved);
    ::unsetenv("PELORN_FAILING_CALLS");
  }
  ::unsetenv("PELORN_PRINT_PDF");
  EXPECT_EQ(read(file), "");
  fs::path kept;
  for (const auto& e : fs::directory_iterator(data / "Conteúdo anterior"))
    if (read(e.path()) == old) kept = e.path();
  ASSERT_FALSE(kept.empty());
  const std::vector<std::string> said = messages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0].starts_with("Salvar como PDF|Não foi possível salvar o arquivo \"" + file.string() +
                                  "\": erro de leitura ou gravação no disco. O conteúdo anterior do arquivo não "
                                  "pôde ser reposto, e o arquivo ficou vazio; o conteúdo anterior está guardado, "
                                  "inteiro, em " +
                                  kept.string() + ": copie-o de volta para o arquivo."))
      << said[0];
  EXPECT_EQ(said[0].find("Nada foi gravado"), std::string::npos) << said[0];
  fs::permissions(where, fs::perms::owner_all);
  set_user_data_folder({});
}

}  // namespace
}  // namespace pelorn
