#include "printing.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include "platform/desktop/gui_application.h"
#include "platform/desktop/printer.h"
#include "painter.h"

namespace brevant {
namespace {

// A PDF file has no hardware margins; the page gets those of a common
// office printer, so that the slip sits on it as it sits on paper.
constexpr double kMargemPdfMm = 5.0;

void prepara(QPrinter& printer) {
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setCopyCount(1);
  printer.setColorMode(QPrinter::GrayScale);
  printer.setFromTo(1, 1);
  if (printer.outputFormat() == QPrinter::PdfFormat)
    printer.setPageMargins(QMarginsF(kMargemPdfMm, kMargemPdfMm, kMargemPdfMm, kMargemPdfMm),
                           QPageLayout::Millimeter);
}

// The output file of a PDF printer was written.
bool arquivo_gravado(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return true;
  const QFileInfo f(printer.outputFileName());
  return f.exists() && f.size() > 0;
}

}  // namespace

ResultadoImpressao imprime_pagina(const QString& documento, const std::function<void(QPainter&)>& pinta) {
  pelorn::GuiApplicationGuard app;
  if (!app.ready()) return ResultadoImpressao::SemImpressora;
  const auto printer = pelorn::open_default_printer(documento);
  if (!printer) return ResultadoImpressao::SemImpressora;
  prepara(*printer);

  QPainter painter;
  if (!painter.begin(printer.get())) return ResultadoImpressao::FalhaNoTrabalho;
  try {
    usa_unidades_da_pagina(painter, *printer);
    pinta(painter);
  } catch (...) {
    printer->abort();
    painter.end();
    return ResultadoImpressao::FalhaNoTrabalho;
  }
  const bool fim = painter.end();
  if (!fim || printer->printerState() == QPrinter::Error || !arquivo_gravado(*printer))
    return ResultadoImpressao::FalhaNoTrabalho;
  return ResultadoImpressao::Impresso;
}

}  // namespace brevant
