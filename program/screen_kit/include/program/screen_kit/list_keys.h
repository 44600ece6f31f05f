// Lists chosen with the keys as with the mouse.
#pragma once

class QListWidget;

namespace pelorn::shell {

// Reached by the keys, a list shows its first line as the current one
// before any line is chosen. From then on the first arrow (Up or Down)
// chooses that line instead of stepping past it, so that the line the
// list shows can be chosen by the keys too.
void seta_escolhe_linha_mostrada(QListWidget* lista);

}  // namespace pelorn::shell
