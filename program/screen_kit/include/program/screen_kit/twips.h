// Window geometry as designed, in twips (1/1440 inch): 15 twips make one
// pixel at 96 dpi.
#pragma once

#include <QFont>
#include <QIcon>
#include <QRect>

class QWidget;

namespace pelorn::shell {

constexpr int px(int twips) { return twips / 15; }
constexpr QRect tw(int left, int top, int width, int height) {
  return QRect(px(left), px(top), px(width), px(height));
}

// The screen font the twips geometry was designed for: a sans-serif face of
// 8.25 points at 96 dpi, i.e. 11 pixels, set in pixels so the texts keep
// their proportion to the pixel geometry whatever dpi the display reports.
constexpr int kPixelsFonteTela = 11;
QFont fonte_tela();

// Pixels of a font size in points as a 96-dpi screen shows it (12 points =
// 16 pixels): sizes set this way keep their proportion to the twips layout
// whatever dpi the display reports.
constexpr int px_pontos(double pontos) { return static_cast<int>(pontos * 96.0 / 72.0 + 0.5); }

// The program's icon, as the desktop's menu shows it, at each size it is
// drawn at (the images are built into the program).
QIcon icone_programa();

// Makes the screen font the program's default font, gives every window the
// program's icon and shows the toolkit's own texts (file chooser, print
// dialogs) in Brazilian Portuguese where their translation is installed;
// the program's message boxes give their buttons Portuguese texts of their
// own. Called once, after the application object exists.
void prepara_aparencia();

// A dialog of fixed size: a title bar with its close button only, no
// maximise or minimise button. Called before the window is first shown.
void borda_fixa(QWidget* dialogo);

// Places a window at the centre of the screen it is on.
void centraliza(QWidget* janela);

}  // namespace pelorn::shell
