// The production message box: QMessageBox, when a QApplication exists.
#pragma once

class QMessageBox;
class QWidget;

namespace pelorn {
// Installs the Qt handler into the process's message-box function.
void install_qt_message_handler() noexcept;
// The same for a library the program loads: only where the program has
// installed no handler of its own.
void install_qt_message_handler_unless_set() noexcept;

// The mark of a window that shows a message box: it holds the activation
// for a while only. Every box the program opens carries it (and so does a
// stand-in box of the tests).
void mark_message_box(QWidget* window);
bool is_message_box(const QWidget* window);

// Makes a box's text selectable from the keyboard as with the mouse: Tab
// reaches it, the arrows with Shift and Ctrl+A select, Ctrl+C copies (a
// copy's name and time read out of a notice need not be typed by ear).
void let_keyboard_select(QMessageBox& box);
}  // namespace pelorn
