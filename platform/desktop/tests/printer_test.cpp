// The printer set-up of the program run: chosen in the dialog, kept on the
// application object and applied to every later job, read back from the
// printed PDF with pdfinfo.
#include "platform/desktop/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/desktop/printer_setup_dialog.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;

std::string pdfinfo(const fs::path& pdf) {
  std::string r;
  if (FILE* f = ::popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.append(buf, n);
    ::pclose(f);
  }
  return r;
}

// The "Page size:" line's value, e.g. "595.276 x 419.528 pts (A5)".
std::string page_size(const fs::path& pdf) {
  const std::string info = pdfinfo(pdf);
  const auto p = info.find("Page size:");
  if (p == std::string::npos) return {};
  const auto start = info.find_first_not_of(' ', p + 10);
  return info.substr(start, info.find('\n', start) - start);
}

bool draw_x(QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer)) return false;
  p.drawText(100, 100, QStringLiteral("x"));
  return p.end();
}

constexpr const char* kA5Landscape = "595 x 420 pts (A5)";
constexpr const char* kA4Portrait = "595 x 842 pts (A4)";

class PrinterSetupTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("pelorn-printer-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    pdf_ = folder_ / "job.pdf";
    ::setenv("PELORN_PRINT_PDF", pdf_.c_str(), 1);
    set_current_printer_setup(std::nullopt);
  }
  void TearDown() override {
    set_current_printer_setup(std::nullopt);
    ::unsetenv("PELORN_PRINT_PDF");
    fs::remove_all(folder_);
  }
  // One job of one page through the program's printer.
  std::string print() {
    fs::remove(pdf_);
    if (print_document({QStringLiteral("job")}, draw_x) != PrintOutcome::Printed) return {};
    return page_size(pdf_);
  }
  static void choose(PrinterSetupDialog& d, const QString& paper, bool landscape) {
    d.paper_box->setCurrentIndex(d.paper_box->findText(paper));
    (landscape ? d.landscape_button : d.portrait_button)->setChecked(true);
  }
  fs::path folder_, pdf_;
};

TEST_F(PrinterSetupTest, ChoiceOfTheDialogHoldsForEveryLaterJob) {
  {
    PrinterSetupDialog d;
    ASSERT_EQ(d.printer_box->count(), 1);  // the PDF file stands for the printer
    choose(d, "A5", true);
    d.accept();
  }
  const auto setup = current_printer_setup();
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->page_size.id(), QPageSize::A5);
  EXPECT_EQ(setup->orientation, QPageLayout::Landscape);
  EXPECT_EQ(print(), kA5Landscape);
  EXPECT_EQ(print(), kA5Landscape);

  // The dialog opens on the set-up; Cancelar keeps it.
  PrinterSetupDialog d;
  EXPECT_EQ(d.paper_box->currentText(), "A5");
  EXPECT_TRUE(d.landscape_button->isChecked());
  choose(d, "A4", false);
  d.reject();
  EXPECT_EQ(print(), kA5Landscape);

  set_current_printer_setup(std::nullopt);
  EXPECT_NE(print(), kA5Landscape);  // forgotten: the printer's own paper again
}

TEST_F(PrinterSetupTest, PaperOfAnySizeKeptAsChosen) {
  const QPageSize custom(QSizeF(100, 150), QPageSize::Millimeter, QStringLiteral("Ficha"));
  set_current_printer_setup(PrinterSetup{QString(), custom, QPageLayout::Portrait});
  ASSERT_TRUE(current_printer_setup());
  EXPECT_TRUE(current_printer_setup()->page_size.isEquivalentTo(custom));
  EXPECT_EQ(print(), "283 x 425 pts");
  set_current_printer_setup(PrinterSetup{QString(), QPageSize(QPageSize::A4), QPageLayout::Portrait});
  EXPECT_EQ(print(), kA4Portrait);
}

}  // namespace
}  // namespace pelorn

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
