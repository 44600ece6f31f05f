#include "platform/desktop/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>

namespace pelorn {
namespace {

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

}  // namespace

bool has_default_printer() {
  return !pdf_target().isEmpty() || !QPrinterInfo::defaultPrinter().isNull();
}

std::unique_ptr<QPrinter> open_default_printer(const QString& document_name) {
  const QString pdf = pdf_target();
  std::unique_ptr<QPrinter> printer;
  if (!pdf.isEmpty()) {
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf.endsWith(QLatin1Char('/')) ? next_numbered_file(pdf) : pdf);
  } else {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return nullptr;
    printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  printer->setDocName(document_name);
  printer->setCreator(QStringLiteral("Pelorn Vesto Dabril"));
  return printer;
}

}  // namespace pelorn
