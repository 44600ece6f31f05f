/*
 * Builds and paints the index listing: the values read for a series become lines of three
 * date/value pairs, each value a percentage derived from a factor, and RelatorioIndices paints
 * them page by page under a fixed header and above a footer anchored to the page bottom.
 * Pagination rests on the printable height in twips: linhas_por_pagina, numero_paginas and
 * paintPage all divide it by the same section heights, so paintPage must receive the height
 * numero_paginas was given. imprime scales the painter to twips and fits the design to the page,
 * and relatorio_indices ties reading, building and either preview or print together.
 */
#include "index_report.h"

#include <QApplication>
#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <cmath>

#include "platform/desktop/print_preview.h"
#include "platform/desktop/printer.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "program/data/database_access.h"
#include "program/texts/document_names.h"
#include "program/data/state.h"
#include "program/data/readers.h"

namespace pelorn::shell {

const char* const kTituloRelatorioIndices = "RELATÓRIO DE ÍNDICES";

namespace {

// Section heights of the design, in twips.
constexpr double kCabecalho = 1860;
constexpr double kDetalhe = 285;
constexpr double kRodape = 450;
// The controls reach this far right of the page's left edge.
constexpr double kLarguraDesenho = 11220;

// A font whose size is given in points, for a painter that works in twips.
QFont fonte(const char* familia, double pontos, bool negrito = false) {
  QFont f(QString::fromLatin1(familia));
  // The size is set in painter units: a point is 20 twips, so 8.25 pt becomes lround(165.0) = 165,
  // which the painter's twip scale turns into the right size on the device.
  f.setPixelSize(static_cast<int>(std::lround(pontos * 20)));
  f.setBold(negrito);
  // The style hint lets font matching fall back to some monospace or sans-serif family where the
  // named one is not installed.
  if (QString::fromLatin1(familia).startsWith(QStringLiteral("Courier"))) f.setStyleHint(QFont::Monospace);
  else f.setStyleHint(QFont::SansSerif);
  return f;
}

void texto(QPainter& p, double esquerda, double topo, double largura, double altura, Qt::Alignment alinhamento,
           const QString& t) {
  // TextDontClip lets text wider than its box still show instead of being cut off; AlignVCenter
  // centres the text in the box height.
  p.drawText(QRectF(esquerda, topo, largura, altura), alinhamento | Qt::AlignVCenter | Qt::TextDontClip, t);
}

}  // namespace

// A factor of 1.0123 gives (0.0123) x 100, printed as 1,2300; a factor below 1 gives a negative
// value.
std::string valor_indice(double fator) { return format_number((fator - 1) * 100, "#######0.0000"); }

std::vector<LinhaIndices> monta_linhas_indices(const std::vector<std::pair<Serial, double>>& valores) {
  std::vector<LinhaIndices> linhas;
  // Values are taken three at a time, read across: 7 values give 3 lines, the last with only its
  // first slot filled and the other two texts left empty. No values give no lines.
  for (std::size_t i = 0; i < valores.size(); i += 3) {
    LinhaIndices l;
    for (std::size_t k = 0; k < 3 && i + k < valores.size(); ++k) {
      l.data[k] = format_ddmmyyyy(valores[i + k].first);
      l.valor[k] = valor_indice(valores[i + k].second);
    }
    linhas.push_back(std::move(l));
  }
  return linhas;
}

QString texto_periodo(Serial inicio, std::optional<Serial> fim) {
  // Without an end the text stops at "ATÉ " with its trailing space, which texto_lido trims away.
  return QStringLiteral("NO PERÍODO DE ") + QString::fromStdString(format_ddmmyyyy(inicio)) + QStringLiteral(" ATÉ ") +
         (fim ? QString::fromStdString(format_ddmmyyyy(*fim)) : QString());
}

int RelatorioIndices::linhas_por_pagina(double altura_twips) {
  // Header and footer are taken off the page once: a height of 15840 twips leaves (15840 - 1860 -
  // 450) / 285 = 47.4, so 47 lines. The floor of 1 keeps the divisions by this count valid on
  // pages too short for a line.
  return std::max(1, static_cast<int>((altura_twips - kCabecalho - kRodape) / kDetalhe));
}

int RelatorioIndices::numero_paginas(double altura_twips) const {
  const int por_pagina = linhas_por_pagina(altura_twips);
  // Ceiling division: 95 lines at 47 a page give (95 + 46) / 47 = 3 pages. With no lines there is
  // still one page, so header and footer print.
  return std::max(1, static_cast<int>((linhas_.size() + por_pagina - 1) / por_pagina));
}

void RelatorioIndices::paintPage(int pagina, QPainter& p, double altura_twips) const {
  p.save();
  p.setPen(Qt::black);
  // Page header (Cabecalho)
  p.setFont(fonte("Arial", 8.25, true));
  texto(p, 60, 30, 2265, 255, Qt::AlignHCenter, QStringLiteral("MINISTÉRIO DA QUELBRA"));
  texto(p, 75, 240, 2265, 255, Qt::AlignHCenter, QStringLiteral("Talvora Quendir do Brasil"));
  p.setFont(fonte("Arial", 9.75, true));
  texto(p, 3832, 495, 3600, 255, Qt::AlignHCenter, QString::fromUtf8(kTituloRelatorioIndices));
  texto(p, 3832, 810, 3600, 255, Qt::AlignHCenter, cabecalho_.indice);
  p.setFont(fonte("Arial", 8.25));
  texto(p, 10350, 15, 390, 255, Qt::AlignLeft, QStringLiteral("pág:"));
  // pagina counts from 0; the printed number counts from 1.
  texto(p, 10740, 15, 240, 255, Qt::AlignRight, QString::number(pagina + 1));
  texto(p, 8700, 285, 2295, 255, Qt::AlignRight, cabecalho_.data_hora);
  texto(p, 7200, 1125, 3817, 255, Qt::AlignRight, cabecalho_.periodo);
  p.setFont(fonte("Courier New", 9.75, true));
  // Each of the three pairs uses entries 2k (date) and 2k+1 (value), for the headings and for the
  // detail lines alike, so the entries must stay in date-then-value order.
  static constexpr struct { double esquerda, largura; bool data; } kColunas[] = {
      {165, 1230, true}, {1440, 2070, false}, {3930, 1230, true}, {5205, 2070, false}, {7665, 1230, true},
      {8925, 2070, false},
  };
  for (const auto& c : kColunas)
    texto(p, c.esquerda, 1530, c.largura, 240, c.data ? Qt::AlignHCenter : Qt::AlignRight,
          c.data ? QStringLiteral("DATA") : QStringLiteral("VALOR"));

  // Detail (Section1)
  p.setFont(fonte("Courier New", 9.75));
  const int por_pagina = linhas_por_pagina(altura_twips);
  const std::size_t primeira = static_cast<std::size_t>(pagina) * static_cast<std::size_t>(por_pagina);
  double topo = kCabecalho;
  for (std::size_t i = primeira; i < linhas_.size() && i < primeira + static_cast<std::size_t>(por_pagina); ++i) {
    const LinhaIndices& l = linhas_[i];
    for (int k = 0; k < 3; ++k) {
      const double deslocamento = k == 0 ? 0 : 15;  // Text3..Text6 sit 15 twips lower
      texto(p, kColunas[2 * k].esquerda, topo + deslocamento, kColunas[2 * k].largura, 240, Qt::AlignHCenter,
            QString::fromStdString(l.data[k]));
      texto(p, kColunas[2 * k + 1].esquerda, topo + deslocamento, kColunas[2 * k + 1].largura, 240, Qt::AlignRight,
            QString::fromStdString(l.valor[k]));
    }
    topo += kDetalhe;
  }

  // Page footer (Rodape), at the bottom of the page
  const double rodape = altura_twips - kRodape;
  p.setFont(fonte("Arial", 8.25));
  texto(p, 165, rodape + 195, 8415, 255, Qt::AlignHCenter, cabecalho_.usuario);
  texto(p, 8655, rodape + 195, 2565, 255, Qt::AlignRight, cabecalho_.versao);
  p.restore();
}

QString RelatorioIndices::texto_lido() const {
  QStringList valores;
  for (const LinhaIndices& l : linhas_)
    for (std::size_t k = 0; k < l.data.size(); ++k)
      if (!l.data[k].empty())
        valores << QStringLiteral("DATA ") + QString::fromStdString(l.data[k]) + QStringLiteral(", VALOR ") +
                       QString::fromStdString(l.valor[k]);
  return QString::fromUtf8(kTituloRelatorioIndices) + QStringLiteral(". ") + cabecalho_.indice +
         QStringLiteral(". ") + cabecalho_.periodo.trimmed() + QStringLiteral(". ") +
         valores.join(QStringLiteral("; ")) + QLatin1Char('.');
}

bool RelatorioIndices::imprime(QPrinter& impressora) const {
  QPainter p;
  // When the painter cannot start on the printer, nothing is drawn and false is returned.
  if (!p.begin(&impressora)) return false;
  // Where the design is wider than the printable area (narrow portrait
  // paper: A5, B5, Executive), or a page could not hold one line, every page
  // is scaled down alike; a page then holds the lines of its longer height.
  const QRectF pagina = impressora.pageRect(QPrinter::DevicePixel);
  // Device pixels per twip: at 300 dpi, 300 / 1440 ≈ 0.2083.
  const double por_twip_x = impressora.logicalDpiX() / 1440.0;
  const double por_twip_y = impressora.logicalDpiY() / 1440.0;
  const double escala = shrink_to_fit(
      QSizeF(kLarguraDesenho * por_twip_x, (kCabecalho + kDetalhe + kRodape) * por_twip_y), pagina.size());
  // The page height expressed in design twips after scaling: a 3300-pixel page at 300 dpi and
  // scale 1 is 15840 twips; a smaller scale yields more twips and so more lines per page.
  const double altura = pagina.height() / (por_twip_y * escala);
  p.scale(por_twip_x * escala, por_twip_y * escala);
  const int paginas = numero_paginas(altura);
  for (int i = 0; i < paginas; ++i) {
    // A new page is started before every page but the first, so no blank page leads.
    if (i > 0) impressora.newPage();
    paintPage(i, p, altura);
  }
  // The outcome of ending the painter is what the caller gets as success.
  return p.end();
}

void relatorio_indices(const std::string& sigla, Serial inicio, std::optional<Serial> fim, const std::string& versao,
                       const std::string& usuario, int modo) {
  const auto lidos = le_valores_indice(sigla, inicio, fim);
  // A read failure is shown as an error and nothing is printed or previewed.
  if (lidos.falhou()) return mostra_erro(lidos.falha());
  std::vector<std::pair<Serial, double>> valores;
  for (const ValorIndice& v : *lidos) valores.emplace_back(v.data, v.valor);
  // No value in the range: the function returns without any message.
  if (valores.empty()) return;

  CabecalhoIndices cabecalho;
  cabecalho.data_hora = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  cabecalho.indice = QString::fromStdString(sigla);
  cabecalho.periodo = texto_periodo(inicio, fim);
  cabecalho.usuario = QString::fromStdString(usuario);
  cabecalho.versao = QString::fromStdString(versao);
  const RelatorioIndices relatorio(cabecalho, monta_linhas_indices(valores));

  const auto data_mes = [](Serial d) {
    const std::string texto = format_ddmmyyyy(d);
    // "dd/mm/yyyy" minus its first three characters is "mm/yyyy", the month used in the file name.
    return texto.substr(3);
  };
  const PrintRequest pedido{
      QString::fromUtf8(kTituloRelatorioIndices),
      QString::fromStdString(nome_arquivo_indices(sigla, data_mes(inicio), data_mes(fim ? *fim : valores.back().first))),
      QApplication::activeWindow()};
  // The drawing routine holds the report by reference; it is used only within this call, by the
  // preview or by print_document.
  const auto desenha = [&relatorio](QPrinter& p) { return relatorio.imprime(p); };
  if (modo == 2) {
    // The preview needs no printer; its "Imprimir" prints as below.
    PrintPreviewDialog previa(pedido, desenha, pedido.parent);
    // The preview shows pictures of the pages: their text reaches a
    // screen reader as the window's description.
    previa.setAccessibleDescription(relatorio.texto_lido());
    previa.exec();
  } else if (const PrintOutcome r = print_document(pedido, desenha);
             r == PrintOutcome::Failed || r == PrintOutcome::NoDestination) {
    message_box(estado().titulo_aplicacao, "Verifique se a impressora está ligada e corretamente conectada.",
                MsgIcon::Exclamation);
  }
}

}  // namespace pelorn::shell
