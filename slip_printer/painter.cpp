#include "painter.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace brevant {
namespace {

QImage imagem(const Bitmap& b) {
  QImage img(b.largura, b.altura, QImage::Format_Mono);
  if (img.isNull() || b.bits.empty()) return {};
  img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const auto n = static_cast<std::size_t>(b.bytes_por_linha);
  for (int y = 0; y < b.altura; ++y)
    std::memcpy(img.scanLine(y), b.bits.data() + static_cast<std::size_t>(y) * n,
                std::min(n, static_cast<std::size_t>(img.bytesPerLine())));
  return img;
}

// Width of a text in whole page units, as the printer measures it.
int largura(const QFontMetricsF& fm, const QString& t) { return static_cast<int>(std::lround(fm.horizontalAdvance(t))); }

// The font of a text that starts at x: condensed, when the text would pass
// `limite`, just enough to end there.
QFont fonte_que_cabe(QFont f, const QPaintDevice* device, const QString& s, int x, int limite) {
  const double w = QFontMetricsF(f, device).horizontalAdvance(s);
  if (limite <= 0 || x + w <= limite) return f;
  for (int estreito = std::clamp(static_cast<int>(100.0 * (limite - x) / w), 1, 99);; --estreito) {
    f.setStretch(estreito);
    if (estreito == 1 || x + QFontMetricsF(f, device).horizontalAdvance(s) <= limite) return f;
  }
}

void pinta(QPainter& p, const Texto& t) {
  QFont f = fonte(t.altura, t.peso);
  QFontMetricsF fm(f, p.device());
  const QString s = QString::fromUtf8(t.texto);
  int x = t.x;
  switch (t.ancora) {
    case Ancora::Esquerda:
      if (!t.medida.empty()) x += largura(fm, QString::fromUtf8(t.medida));
      break;
    case Ancora::Direita:
      x -= largura(fm, s);
      break;
    case Ancora::Centro: {
      const int w = largura(fm, t.medida.empty() ? s : QString::fromUtf8(t.medida));
      x += (t.fim - t.x - w) / 2;  // truncates toward zero
      break;
    }
  }
  f = fonte_que_cabe(f, p.device(), s, x, t.limite);
  p.setFont(f);
  fm = QFontMetricsF(f, p.device());
  // Texts are opaque, as on the printer: their cell covers what was drawn
  // before them (the blanks around the cut-line text open the dotted line).
  p.fillRect(QRectF(x, t.y, fm.horizontalAdvance(s), fm.ascent() + fm.descent()), Qt::white);
  p.drawText(QPointF(x, t.y + fm.ascent()), s);
}

void pinta(QPainter& p, const Linha& l) {
  QPen pen(Qt::black, l.espessura, l.pontilhada ? Qt::DotLine : Qt::SolidLine,
           l.pontilhada ? Qt::FlatCap : Qt::SquareCap, Qt::MiterJoin);
  p.setPen(pen);
  p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
}

void pinta(QPainter& p, const Caixa& c) {
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(c.esquerda, c.topo, c.direita - c.esquerda, c.base - c.topo));
  p.setBrush(Qt::NoBrush);
}

// White cells the bar-code image holds beyond its first and its last bar.
// A print queue that rounds an image's clip to whole points (0.35 mm) trims
// these, never part of an edge bar (0.25 mm a module).
constexpr int kMargemBarras = 2;

void pinta(QPainter& p, const Barras& b) {
  if (b.celulas.empty()) return;
  QImage img(static_cast<int>(b.celulas.size()) + 2 * kMargemBarras, 1, QImage::Format_Mono);
  if (img.isNull()) return;
  img.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  img.fill(0);
  for (std::size_t i = 0; i < b.celulas.size(); ++i)
    if (b.celulas[i]) img.setPixel(kMargemBarras + static_cast<int>(i), 0, 1);
  // The bars keep their rectangle; the white cells, of the same width, lie
  // outside it.
  const double margem = kMargemBarras * static_cast<double>(b.largura) / static_cast<double>(b.celulas.size());
  p.drawImage(QRectF(b.x - margem, b.y, b.largura + 2 * margem, b.altura), img);
}

void pinta(QPainter& p, const Imagem& i, const Imagens& imagens) {
  if (i.bitmap < kPrimeiroBitmap || i.bitmap > kUltimoBitmap) return;
  p.drawImage(QRectF(i.x, i.y, i.largura, i.altura), imagens[static_cast<std::size_t>(i.bitmap)]);
}

}  // namespace

bool carrega_imagens(Imagens& imagens) {
  for (int n = kPrimeiroBitmap; n <= kUltimoBitmap; ++n) {
    imagens[static_cast<std::size_t>(n)] = imagem(carrega_bitmap(n));
    if (imagens[static_cast<std::size_t>(n)].isNull()) return false;
  }
  return true;
}

void usa_unidades_da_pagina(QPainter& painter, const QPaintDevice& device) {
  painter.resetTransform();
  painter.scale(device.logicalDpiX() / kUnidadesPorPolegada, device.logicalDpiY() / kUnidadesPorPolegada);
}

QFont fonte(int altura, int peso) {
  QFont f;
  f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(altura);
  f.setWeight(static_cast<QFont::Weight>(peso));
  f.setItalic(false);
  f.setUnderline(false);
  f.setStrikeOut(false);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  return f;
}

void pinta_pagina(QPainter& painter, const Pagina& pagina, const Imagens& imagens) {
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const Item& item : pagina) {
    std::visit(
        [&](const auto& i) {
          if constexpr (std::is_same_v<std::decay_t<decltype(i)>, Imagem>) pinta(painter, i, imagens);
          else pinta(painter, i);
        },
        item);
  }
}

}  // namespace brevant
