#include "platform/desktop/window_activation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if PELORN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#endif

namespace pelorn {
namespace {

#if PELORN_HAVE_XCB
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool ours(xcb_window_t id) {
  if (id == XCB_NONE) return false;
  // Only windows that have their native window already: asking any other
  // for its id would create one.
  for (QWindow* w : QGuiApplication::allWindows())
    if (w->handle() && w->winId() == id) return true;
  return false;
}

// _NET_ACTIVE_WINDOW of the root window: the desktop's active window;
// nothing where the window manager does not publish it.
std::optional<xcb_window_t> active_window_of(xcb_connection_t* c, xcb_window_t root) {
  static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
  Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr),
                                      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return std::nullopt;
  Reply<xcb_get_property_reply_t> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr), &std::free);
  if (!p || p->type != XCB_ATOM_WINDOW || p->format != 32 || xcb_get_property_value_length(p.get()) < 4)
    return std::nullopt;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(p.get()));
}
#endif

}  // namespace

namespace {

struct Reading {
  DesktopActivation who = DesktopActivation::Unknown;
#if PELORN_HAVE_XCB
  xcb_connection_t* connection = nullptr;
  xcb_window_t ours = XCB_NONE;  // the program's window that has it
#endif
};

Reading read_desktop() {
  Reading r;
#if PELORN_HAVE_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return r;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return r;
  r.connection = c;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
  const xcb_window_t focused = focus ? focus->focus : XCB_NONE;
  const auto found = [&r](DesktopActivation who, xcb_window_t id = XCB_NONE) {
    r.who = who;
    r.ours = id;
    return r;
  };
  if (ours(focused)) return found(DesktopActivation::Ours, focused);
  if (const auto active = active_window_of(c, root)) {
    if (ours(*active)) return found(DesktopActivation::Ours, *active);
    return found(*active == XCB_NONE ? DesktopActivation::Nobody : DesktopActivation::Other);
  }
  // No window manager that publishes its active window: the keyboard's
  // focus alone (none, the pointer's window, the root) says it.
  const bool somewhere = focused != XCB_NONE && focused != XCB_INPUT_FOCUS_POINTER_ROOT && focused != root;
  return found(somewhere ? DesktopActivation::Other : DesktopActivation::Nobody);
#else
  return r;
#endif
}

}  // namespace

DesktopActivation desktop_activation() { return read_desktop().who; }

namespace {

bool toolkit_has_one() {
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible();
}

// The desktop's focus already is the program's, and no news of it would
// come again: the news is given to the toolkit as the X server gives it,
// a focus event on the window that has the focus, which the toolkit takes
// through its usual way (the activation, a modal window taking it over,
// the control focused told to the screen reader).
void tell_toolkit(const Reading& r) {
#if PELORN_HAVE_XCB
  xcb_focus_in_event_t e{};
  e.response_type = XCB_FOCUS_IN;
  e.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
  e.event = r.ours;
  e.mode = XCB_NOTIFY_MODE_NORMAL;
  xcb_send_event(r.connection, 0, r.ours, XCB_EVENT_MASK_FOCUS_CHANGE, reinterpret_cast<const char*>(&e));
  xcb_flush(r.connection);
#else
  (void)r;
#endif
}

// The toolkit keeps the activation twice: the window focused (its window
// layer) and the active window of its widgets. Keys that a screen reader
// holds back for a while (it is asked about each key before the program
// sees it) can reach the widgets of a dialog after it closed, and the
// widgets' record is then left empty while the window layer has the main
// window focused: no news of the desktop changes the window layer then,
// and the widgets' record is set from it.
bool mend_widget_record() {
  QWindow* focused = QGuiApplication::focusWindow();
  if (!focused) return false;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == focused && top->isVisible()) {
      QApplication::setActiveWindow(top);
      return toolkit_has_one();
    }
  return false;
}

}  // namespace

void take_activation_back(QWidget* window) {
  if (!window || !window->isVisible() || toolkit_has_one() || mend_widget_record()) return;
  const Reading r = read_desktop();
  switch (r.who) {
    case DesktopActivation::Ours: return tell_toolkit(r);
    case DesktopActivation::Other: return;
    case DesktopActivation::Nobody:
    case DesktopActivation::Unknown: return window->activateWindow();
  }
}

void resync_activation(QWidget* window) {
  if (!window || !window->isVisible() || toolkit_has_one() || mend_widget_record()) return;
  if (const Reading r = read_desktop(); r.who == DesktopActivation::Ours) tell_toolkit(r);
}

}  // namespace pelorn
