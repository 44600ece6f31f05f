#include "orientation_notice.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "program/screen_kit/twips.h"

namespace pelorn::shell {

const std::vector<SegmentoAviso>& segmentos_aviso() {
  static const std::vector<SegmentoAviso> s = {
      {QStringLiteral("Para os fatos geradores ocorridos a partir de janeiro de 1999, o pagamento de tributos e "
                      "contribuições federais administrados pela TZV, exceto IPI, deve ser efetuado "),
       false},
      {QStringLiteral(" obrigatoriamente de forma centralizada "), true},
      {QStringLiteral(" pela matriz, inclusive para os órgãos públicos. (Artigo 15 da Lei 9779 de 19 de janeiro de "
                      "1999) "),
       false},
  };
  return s;
}

std::vector<TrechoImpresso> dispoe_aviso(const std::vector<SegmentoAviso>& segmentos, double w,
                                         double linha_inicial, const MedidasAviso& medidas) {
  std::vector<TrechoImpresso> trechos;
  const double margem = 0.1 * w;
  double x = margem, y = linha_inicial;
  for (int s = 0; s < static_cast<int>(segmentos.size()); ++s) {
    const QString& t = segmentos[static_cast<std::size_t>(s)].texto;
    const qsizetype n = t.size();
    auto imprime = [&](qsizetype de, qsizetype ate) {  // characters de..ate-1, 0-based
      if (ate <= de) return 0.0;
      const QString parte = t.mid(de, ate - de);
      const double largura = medidas.largura(s, parte);
      trechos.push_back({s, parte, x, y, largura});
      return largura;
    };
    auto nova_linha = [&] {
      y += medidas.altura_linha(s);
      x = margem;
    };
    qsizetype inicio = 0, feito = 0;
    while (feito < n) {
      const double espaco = 0.9 * w - x;
      qsizetype j = inicio;
      bool excedeu = false;
      for (; j < n; ++j)
        if (medidas.largura(s, t.mid(inicio, j - inicio + 1)) > espaco) {
          excedeu = true;
          break;
        }
      if (!excedeu) {
        // The rest of the segment less its last character (a blank).
        x += imprime(inicio, n - 1);
        feito = n;
        break;
      }
      qsizetype p = j;
      while (p >= inicio && t[p] != QLatin1Char(' ')) --p;
      if (p >= inicio) {
        imprime(inicio, p);
        nova_linha();
        inicio = p + 1;
        feito = p + 1;
      } else if (x > margem) {
        nova_linha();  // the word does not fit behind the previous text
      } else {
        // A word wider than a whole line: cut it where the line ends.
        const qsizetype corte = std::max(j, inicio + 1);
        imprime(inicio, corte);
        nova_linha();
        inicio = corte;
        feito = corte;
      }
    }
  }
  return trechos;
}

FrmOrienta::FrmOrienta(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOrienta"));
  setWindowTitle(QStringLiteral("Esclarecimento ao Contribuinte"));
  setFixedSize(px(6690), px(3135));
  borda_fixa(this);
  cmdCont = new QPushButton(QStringLiteral("&Continuar"), this);
  cmdCont->setObjectName(QStringLiteral("cmdCont"));
  cmdCont->resize(px(1095), px(375));
  connect(cmdCont, &QPushButton::clicked, this, &QDialog::accept);
  // The notice is drawn, not written in a label: a screen reader reads it
  // as the window's description.
  QString aviso;
  for (const SegmentoAviso& s : segmentos_aviso()) aviso += s.texto;
  setAccessibleDescription(aviso.simplified());

  // Load: centred; the button centred across, 2.5 button heights from the bottom.
  centraliza(this);
  cmdCont->move((width() - cmdCont->width()) / 2, height() - static_cast<int>(2.5 * cmdCont->height()));

  // The text is laid out once, before the window is shown.
  MedidasAviso medidas;
  medidas.largura = [this](int s, const QString& t) { return QFontMetricsF(fonte_segmento(s)).horizontalAdvance(t); };
  medidas.altura_linha = [this](int s) { return QFontMetricsF(fonte_segmento(s)).height(); };
  trechos_ = dispoe_aviso(segmentos_aviso(), width(), QFontMetricsF(font()).height(), medidas);

  // A face wider than the designed one needs more lines: the window grows
  // downwards rather than let the button cover the end of the text.
  double fim_texto = 0;
  for (const TrechoImpresso& t : trechos_) fim_texto = std::max(fim_texto, t.y + medidas.altura_linha(t.segmento));
  const int falta = static_cast<int>(std::ceil(fim_texto)) + cmdCont->height() / 4 - cmdCont->y();
  if (falta > 0) {
    setFixedSize(width(), height() + falta);
    centraliza(this);
    cmdCont->move(cmdCont->x(), height() - static_cast<int>(2.5 * cmdCont->height()));
  }
}

QFont FrmOrienta::fonte_segmento(int segmento) const {
  QFont f = font();
  f.setPixelSize(px_pontos(12));
  f.setBold(segmentos_aviso()[static_cast<std::size_t>(segmento)].negrito);
  return f;
}

void FrmOrienta::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (const TrechoImpresso& t : trechos_) {
    const QFont f = fonte_segmento(t.segmento);
    p.setFont(f);
    p.drawText(QPointF(t.x, t.y + QFontMetricsF(f).ascent()), t.texto);
  }
}

}  // namespace pelorn::shell
