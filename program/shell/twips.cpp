#include "program/shell/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pelorn::shell {

void centraliza(QWidget* janela) {
  const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
  if (!tela) return;
  const QRect area = tela->geometry();
  janela->move(area.x() + (area.width() - janela->width()) / 2, area.y() + (area.height() - janela->height()) / 2);
}

}  // namespace pelorn::shell
