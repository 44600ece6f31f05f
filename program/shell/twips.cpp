#include "program/shell/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <algorithm>

namespace pelorn::shell {

QFont fonte_tela() {
  QFont f;
  // Arial where it exists; its metric twins elsewhere. The default face of a
  // Linux desktop is much wider and taller, and clips the designed boxes.
  f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                 QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(kPixelsFonteTela);
  return f;
}

namespace {

QIcon icone_programa() {
  QIcon icone;
  for (int lado : {16, 24, 32, 48}) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 100, 55));
    p.drawRoundedRect(QRectF(0, 0, lado, lado), lado / 6.0, lado / 6.0);
    p.setBrush(QColor(230, 200, 60));
    const double m = lado / 5.0;
    p.drawRect(QRectF(m, m, lado - 2 * m, lado - 2 * m));
    p.setPen(QPen(QColor(0, 100, 55), std::max(1.0, lado / 16.0)));
    for (int i = 1; i <= 3; ++i) {
      const double y = m + i * (lado - 2 * m) / 4.0;
      p.drawLine(QPointF(m * 1.5, y), QPointF(lado - m * 1.5, y));
    }
    p.end();
    icone.addPixmap(pm);
  }
  return icone;
}

}  // namespace

void prepara_aparencia() {
  QApplication::setFont(fonte_tela());
  QApplication::setWindowIcon(icone_programa());
  static QTranslator textos_qt;
  if (textos_qt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&textos_qt);
}

void borda_fixa(QWidget* dialogo) {
  dialogo->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void centraliza(QWidget* janela) {
  const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
  if (!tela) return;
  const QRect area = tela->geometry();
  janela->move(area.x() + (area.width() - janela->width()) / 2, area.y() + (area.height() - janela->height()) / 2);
}

}  // namespace pelorn::shell
