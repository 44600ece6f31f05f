// What the desktop's screen reader is told of a box's text. The reader
// follows the caret, the selection and the text of the control that has
// the focus, and takes a caret moving in a box for the focus arriving
// there, without saying the box's name. So the text, caret and selection
// changes of a box are passed on only while it has the focus and is not
// being prepared for it: a box that rewrites its text as it takes the
// focus, or selects its text before its window has the focus back, is
// announced by its name and what it holds once the focus arrives. The
// caret and selection the toolkit itself sets as a box takes the focus
// (entered by Tab, its whole text selected) are no news either: they come
// before the reader is told of the focus.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

class QStatusBar;

namespace pelorn {

// Installs the filter of the accessibility events (once; later calls do
// nothing but watch the focus arriving in a new application object).
void pass_text_changes_of_focus_only();

// Whether the filter passes the event on to the screen reader: also
// nothing of a control kept from it, and no focus outside the menus while
// a menu is open.
bool passed_to_screen_reader(QAccessibleEvent* event);

// Keeps a control that only passes the focus on (a focus stop of the
// screen's own, never typed into) from the screen reader: the reader is
// told nothing of it, and a box reads as hidden, with no name and no text.
void keep_from_screen_reader(QWidget* w);
bool kept_from_screen_reader(const QObject* o);

// Keeps the changes of a control that changes on its own from the screen
// reader (a clock, every second): the reader reads what it shows when the
// user looks at it, and is not told of it meanwhile.
void keep_changes_from_screen_reader(QWidget* w);

// Where the screen reader is told a notice: the status bar of the program's
// main window, where the reader says it as it is, wherever the focus is
// (in a dialog, the reader would say the dialog's name and description
// before it).
void show_screen_reader_notices_in(QStatusBar* bar);

// Tells the screen reader a short text at once, wherever the focus is (what
// a code just accepted in `near` stands for, once the focus has gone on
// from its box). Nothing while the window of `near` is hidden, or without a
// place for the notices.
void tell_screen_reader(QWidget* near, const QString& text);

// While held, the focus moving inside the control is not told: a menu that
// has just opened, whose name is told first and its active item after.
void hold_focus_news(QWidget* w, bool held);

// Installs the reading of a frame drawn around controls as a group of the
// window (once; later calls do nothing). The toolkit tells such a frame as
// a window of its own, and the desktop's reader then takes the controls in
// it for controls of another window and passes over their focus.
void read_frames_as_groups();

// Reads the label as a link that the keyboard opens: the reader says
// "link" after its name (a label alone is read as text, which nothing
// opens), and the reader's own "press" hands the label Enter, as the
// keyboard does.
void read_as_link(QWidget* label);

// While it lives, the text changes of the box are not passed on: the box
// is being prepared as it takes the focus.
class PreparingForFocus {
 public:
  explicit PreparingForFocus(QWidget* box);
  ~PreparingForFocus();
  PreparingForFocus(const PreparingForFocus&) = delete;
  PreparingForFocus& operator=(const PreparingForFocus&) = delete;

 private:
  QPointer<QWidget> previous_;
};

}  // namespace pelorn
