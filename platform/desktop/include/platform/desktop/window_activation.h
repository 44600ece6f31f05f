// Which application the desktop gives the keyboard to, and a window of the
// program taking the activation back after another of its windows closed.
//
// The toolkit learns of the activation from the desktop's focus events. A
// window manager that hands the focus back to the main window as a dialog
// closes may do so while the program is still busy (a file being read
// before the event loop runs again); the toolkit can then miss that news
// and report no active window while the keys still reach the main window.
// A request to activate it then changes nothing on the desktop (it already
// has the focus), so no news comes again, and a screen reader, which
// speaks only for the active window, stays silent. Keys that the screen
// reader holds back for a while (it is asked about each key first) may
// also reach a dialog after it closed and leave the toolkit's widgets
// without an active window while its window layer has the main window
// focused.
#pragma once

class QWidget;

namespace pelorn {

enum class DesktopActivation {
  Ours,     // the keyboard focus or the desktop's active window is one of the program's windows
  Other,    // another application's window is the active one
  Nobody,   // no window has it
  Unknown,  // the platform does not say (no X11 display: the offscreen platform of the tests)
};
DesktopActivation desktop_activation();

// `window` takes the activation, where no visible window of the program
// has it for the toolkit. Where the toolkit's window layer has one of the
// program's windows focused, its widgets are told so. Where the desktop already gives it to a window
// of the program, the toolkit is told of that window's focus as the X
// server tells it; where no window has it (or the platform does not say)
// the desktop is asked; never while another application has it.
void take_activation_back(QWidget* window);

// The same where the toolkit's window layer or the desktop already gives
// the activation to the program only: the toolkit lost the news. Nothing where no window has it (the
// user may have left every window) or another application has it.
void resync_activation(QWidget* window);

}  // namespace pelorn
