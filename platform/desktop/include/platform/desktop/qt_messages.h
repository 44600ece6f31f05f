// The production message box: QMessageBox, when a QApplication exists.
#pragma once

namespace pelorn {
// Installs the Qt handler into this module's message-box function.
void install_qt_message_handler() noexcept;
}  // namespace pelorn
