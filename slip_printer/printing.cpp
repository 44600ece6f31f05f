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

// A sheet whose printable area cannot hold the slip's page at full size
// (a set-up chose A5, B5, ...) gives way to a sheet that can, on the same
// printer. Shrinking the page instead would shrink the bars below what a
// bank's reader takes.
void garante_folha_inteira(QPrinter& printer) {
  if (folha_comporta_o_darf(printer.pageLayout().paintRect(QPageLayout::Millimeter).size())) return;
  const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
  const QString nome = printer.printerName();
  const QPageLayout antes = printer.pageLayout();
  printer.setPageSize(folha_para_o_darf(pdf || nome.isEmpty() ? QList<QPageSize>() : pelorn::paper_sizes(nome)));
  if (pdf) printer.setPageMargins(antes.margins(QPageLayout::Millimeter), QPageLayout::Millimeter);
}

// The output file of a PDF printer was written.
bool arquivo_gravado(const QPrinter& printer) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return true;
  const QFileInfo f(printer.outputFileName());
  return f.exists() && f.size() > 0;
}

}  // namespace

bool folha_comporta_o_darf(const QSizeF& area_imprimivel_mm) {
  return area_imprimivel_mm.width() >= kLarguraDoDarfMm && area_imprimivel_mm.height() >= kAlturaDoDarfMm;
}

QPageSize folha_para_o_darf(const QList<QPageSize>& oferecidas) {
  const auto oferece = [&](QPageSize::PageSizeId id) {
    for (const QPageSize& p : oferecidas)
      if (p.isEquivalentTo(QPageSize(id))) return true;
    return false;
  };
  if (!oferece(QPageSize::A4) && oferece(QPageSize::Letter)) return QPageSize(QPageSize::Letter);
  return QPageSize(QPageSize::A4);
}

ResultadoImpressao imprime_pagina(const QString& documento, const std::function<void(QPainter&)>& pinta) {
  pelorn::GuiApplicationGuard app;
  if (!app.ready()) return ResultadoImpressao::SemImpressora;
  const auto desenha = [&](QPrinter& printer) {
    prepara(printer);
    garante_folha_inteira(printer);
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    try {
      usa_unidades_da_pagina(painter, printer);
      pinta(painter);
    } catch (...) {
      printer.abort();
      painter.end();
      return false;
    }
    const bool fim = painter.end();
    return fim && printer.printerState() != QPrinter::Error && arquivo_gravado(printer);
  };
  switch (pelorn::print_document({documento, QString(), nullptr}, desenha)) {
    case pelorn::PrintOutcome::Printed: return ResultadoImpressao::Impresso;
    case pelorn::PrintOutcome::Cancelled: return ResultadoImpressao::Cancelado;
    case pelorn::PrintOutcome::NotSaved: return ResultadoImpressao::NaoGravado;
    case pelorn::PrintOutcome::NoDestination: return ResultadoImpressao::SemImpressora;
    case pelorn::PrintOutcome::Failed: break;
  }
  return ResultadoImpressao::FalhaNoTrabalho;
}

}  // namespace brevant
