#include "program/screen_kit/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QScreen>
#include <QWidget>

#include "platform/desktop/qt_texts.h"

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

QIcon icone_programa() {
  QIcon icone;
  for (int lado : {16, 22, 24, 32, 48, 64, 128, 256})
    icone.addFile(QStringLiteral(":/icones/pelorn-vesto-dabril-%1.png").arg(lado), QSize(lado, lado));
  return icone;
}

void prepara_aparencia() {
  QApplication::setFont(fonte_tela());
  QApplication::setWindowIcon(icone_programa());
  // Ties the windows to the program's menu entry (its icon and name in the
  // desktop's task bar).
  QGuiApplication::setDesktopFileName(QStringLiteral("br.gov.tzv.PelornVestoDabril"));
  load_qt_translations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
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
