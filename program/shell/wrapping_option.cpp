#include "wrapping_option.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace pelorn::shell {
namespace {
constexpr int kAlinhamento = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

QRect OpcaoComQuebra::area_indicador() const {
  QStyleOptionButton opt;
  initStyleOption(&opt);
  opt.text.clear();
  return style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, this);
}

QRect OpcaoComQuebra::area_texto() const {
  QStyleOptionButton opt;
  initStyleOption(&opt);
  QRect r = rect();
  r.setLeft(area_indicador().right() + 1 + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this));
  return r;
}

QSize OpcaoComQuebra::sizeHint() const {
  // As wide as the designer made it; as tall as the wrapped caption needs.
  const QSize base = QRadioButton::sizeHint();
  const int largura = width() > 0 ? width() : base.width();
  const QRect texto = fontMetrics().boundingRect(QRect(0, 0, std::max(1, area_texto().width()), 10000), kAlinhamento,
                                                 text());
  return QSize(largura, std::max(base.height(), texto.height()));
}

QSize OpcaoComQuebra::minimumSizeHint() const { return QSize(area_indicador().width(), QRadioButton::minimumSizeHint().height()); }

void OpcaoComQuebra::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  const QString texto = opt.text;
  QStyleOptionButton indicador = opt;
  indicador.text.clear();
  indicador.rect = area_indicador();
  p.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicador);

  const QRect r = area_texto();
  style()->drawItemText(&p, r, kAlinhamento, opt.palette, isEnabled(), texto, QPalette::WindowText);
  if (opt.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect foco;
    foco.QStyleOption::operator=(opt);
    foco.rect = p.fontMetrics().boundingRect(r, kAlinhamento, texto).adjusted(-2, 0, 2, 1).intersected(rect());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, foco);
  }
}

bool OpcaoComQuebra::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace pelorn::shell
