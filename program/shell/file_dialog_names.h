// The program's file dialogs named for a screen reader: the toolkit's own
// open and save dialog leaves its folder and file-type lists without a
// name of their own (the desktop's reader would announce the item each
// shows), and its views of files without a label.
#pragma once

class QObject;

namespace pelorn::shell {

// From then on, every file dialog of the application is named as it opens.
// The watcher belongs to `dono`.
void nomeia_dialogos_de_arquivo(QObject* dono);

}  // namespace pelorn::shell
