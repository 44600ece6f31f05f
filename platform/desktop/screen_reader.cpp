#include "platform/desktop/screen_reader.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace pelorn {
namespace {

constexpr const char* kKeptFromReader = "pelorn_kept_from_screen_reader";
constexpr const char* kChangesKept = "pelorn_changes_kept_from_screen_reader";
constexpr const char* kFocusNewsHeld = "pelorn_focus_news_held";
constexpr const char* kNotice = "pelorn_screen_reader_notice";
constexpr const char* kLink = "pelorn_read_as_link";

bool changes_kept(const QObject* o) { return o && o->property(kChangesKept).toBool(); }

QPointer<QStatusBar>& notice_bar() {
  static QPointer<QStatusBar> bar;
  return bar;
}

// The notice is read as a notification: the reader says its name as it is
// shown, whatever has the focus.
QAccessibleInterface* notice_reading(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QWidget") || !object->property(kNotice).toBool()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

bool focus_news_held(QAccessibleEvent* event) {
  return event->type() == QAccessible::Focus && event->object() && event->object()->property(kFocusNewsHeld).toBool();
}

// While a menu is open the focus is in the menus: moving from one menu of
// the bar to the next, the window behind takes the activation back for a
// moment and its box tells of the focus, which the reader then takes for
// the newest and says over the menu's name.
bool behind_an_open_menu(QAccessibleEvent* event) {
  if (event->type() != QAccessible::Focus || !qobject_cast<QMenu*>(QApplication::activePopupWidget())) return false;
  return !qobject_cast<QMenu*>(event->object()) && !qobject_cast<QMenuBar*>(event->object());
}

QPointer<QWidget>& box_in_preparation() {
  static QPointer<QWidget> box;
  return box;
}

// The control whose focus-in event is being delivered: the toolkit moves a
// box's caret and selects its text there, and tells the reader of the
// focus only once the focus has changed.
QPointer<QObject>& control_being_entered() {
  static QPointer<QObject> control;
  return control;
}

class EnteringWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !object->isWidgetType()) return false;
    control_being_entered() = object;
    // Told the focus as it changes; a focus given back without a change
    // (a menu closed) has no news to wait for.
    QMetaObject::invokeMethod(
        this,
        [entered = QPointer<QObject>(object)] {
          if (control_being_entered() == entered) control_being_entered() = nullptr;
        },
        Qt::QueuedConnection);
    return false;
  }
};

// Once for each application object.
void watch_entering() {
  static QPointer<EnteringWatch> watch;
  if (watch || !qApp) return;
  watch = new EnteringWatch(qApp);
  qApp->installEventFilter(watch);
  QObject::connect(qApp, &QApplication::focusChanged, watch, [] { control_being_entered() = nullptr; });
}

bool is_text_change(QAccessible::Event type) {
  switch (type) {
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
      return true;
    default:
      return false;
  }
}

QAccessible::UpdateHandler& toolkit_handler() {
  static QAccessible::UpdateHandler handler = nullptr;
  return handler;
}

void pass_on(QAccessibleEvent* event);

}  // namespace

bool passed_to_screen_reader(QAccessibleEvent* event);

namespace {

void filter(QAccessibleEvent* event) {
  if (passed_to_screen_reader(event)) pass_on(event);
}

// To the handler installed before, else to the toolkit's own delivery
// (which runs when no handler is installed).
void pass_on(QAccessibleEvent* event) {
  if (QAccessible::UpdateHandler before = toolkit_handler()) return before(event);
  QAccessible::installUpdateHandler(nullptr);
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(&filter);
}

}  // namespace

bool passed_to_screen_reader(QAccessibleEvent* event) {
  if (kept_from_screen_reader(event->object()) || changes_kept(event->object()) || behind_an_open_menu(event) ||
      focus_news_held(event))
    return false;
  if (!is_text_change(event->type())) return true;
  auto* box = qobject_cast<QWidget*>(event->object());
  return !box || (box->hasFocus() && box != box_in_preparation() && box != control_being_entered());
}

void keep_from_screen_reader(QWidget* w) {
  w->setProperty(kKeptFromReader, true);
  pass_text_changes_of_focus_only();
}

bool kept_from_screen_reader(const QObject* o) { return o && o->property(kKeptFromReader).toBool(); }

void keep_changes_from_screen_reader(QWidget* w) {
  w->setProperty(kChangesKept, true);
  pass_text_changes_of_focus_only();
}

void show_screen_reader_notices_in(QStatusBar* bar) {
  notice_bar() = bar;
  static const bool installed = [] {
    QAccessible::installFactory(&notice_reading);
    return true;
  }();
  (void)installed;
}

void tell_screen_reader(QWidget* near, const QString& text) {
  QStatusBar* bar = notice_bar();
  if (!bar || !near || !near->window()->isVisible() || text.isEmpty()) return;
  auto* notice = bar->findChild<QWidget*>(QLatin1String(kNotice), Qt::FindDirectChildrenOnly);
  if (!notice) {
    // Marked before it joins the bar, where it is first read; of no size,
    // as nothing of it is to be seen.
    notice = new QWidget;
    notice->setObjectName(QLatin1String(kNotice));
    notice->setProperty(kNotice, true);
    notice->setParent(bar);
    notice->setGeometry(0, 0, 0, 0);
  }
  notice->hide();
  notice->setAccessibleName(text);
  notice->show();
}

void hold_focus_news(QWidget* w, bool held) {
  w->setProperty(kFocusNewsHeld, held);
  pass_text_changes_of_focus_only();
}

void pass_text_changes_of_focus_only() {
  static const bool installed = [] {
    toolkit_handler() = QAccessible::installUpdateHandler(&filter);
    return true;
  }();
  (void)installed;
  watch_entering();
}

void read_frames_as_groups() {
  static const bool installed = [] {
    QAccessible::installFactory([](const QString& class_name, QObject* object) -> QAccessibleInterface* {
      if (class_name != QLatin1String("QFrame") || !object->isWidgetType()) return nullptr;
      return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    });
    return true;
  }();
  (void)installed;
}

namespace {
// A label read as a link: pressed by the reader as by the keyboard.
class LinkReading : public QAccessibleWidget {
 public:
  explicit LinkReading(QWidget* label) : QAccessibleWidget(label, QAccessible::Link) {}
  QStringList actionNames() const override { return QAccessibleWidget::actionNames() << pressAction(); }
  void doAction(const QString& action) override {
    if (action != pressAction()) return QAccessibleWidget::doAction(action);
    QKeyEvent* enter = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::postEvent(widget(), enter);
  }
};
}  // namespace

void read_as_link(QWidget* label) {
  static const bool installed = [] {
    QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
      if (!qobject_cast<QLabel*>(object) || !object->property(kLink).toBool()) return nullptr;
      return new LinkReading(static_cast<QWidget*>(object));
    });
    return true;
  }();
  (void)installed;
  label->setProperty(kLink, true);
  // Where the reader was told of the label already (its text set as it was
  // made), its reading as text goes, and the next look makes it a link.
  if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label); read && read->role() != QAccessible::Link)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
}

PreparingForFocus::PreparingForFocus(QWidget* box) : previous_(box_in_preparation()) {
  pass_text_changes_of_focus_only();
  box_in_preparation() = box;
}

PreparingForFocus::~PreparingForFocus() { box_in_preparation() = previous_; }

}  // namespace pelorn
