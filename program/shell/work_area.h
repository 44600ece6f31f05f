// The main window's work area, where the screens open: a screen larger
// than the area (a small display, a large scale factor) is reached with the
// area's scroll bars, and the control that takes the focus, by the keys or
// by the program, is scrolled into view.
#pragma once

class QMdiArea;
class QWidget;

namespace pelorn::shell {

// Scroll bars when a screen does not fit; the focus followed from now on.
void prepara_area_de_trabalho(QMdiArea* area);

// Scrolls the area so that the control is wholly in view (as much of it as
// fits, from its top-left corner); nothing for a control outside the area.
void mostra_na_area(QMdiArea* area, const QWidget* controle);

}  // namespace pelorn::shell
