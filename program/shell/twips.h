// Window geometry as designed, in twips (1/1440 inch): 15 twips make one
// pixel at 96 dpi.
#pragma once

#include <QRect>

class QWidget;

namespace pelorn::shell {

constexpr int px(int twips) { return twips / 15; }
constexpr QRect tw(int left, int top, int width, int height) {
  return QRect(px(left), px(top), px(width), px(height));
}

// Places a window at the centre of the screen it is on.
void centraliza(QWidget* janela);

}  // namespace pelorn::shell
