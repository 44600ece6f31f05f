#include "platform/desktop/qt_messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/desktop/qt_texts.h"
#include "platform/messages.h"

namespace pelorn {
namespace {

constexpr const char* kMessageBoxMark = "pelorn_message_box";

QMessageBox::StandardButton qt_button(MsgAnswer a) {
  switch (a) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Abort: return QMessageBox::Abort;
    case MsgAnswer::Ignore: return QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

// The text selected in the box each window has its focus on when a box
// opens. The window may be activated again under the open box (a desktop
// that hands over late the activation a click asked for, or none at all
// between two windows): the toolkit then clears the selection of its boxes,
// none of which has the focus while the box is up, and a refused text
// would no longer be replaced by what the user types next.
struct SelectionBehind {
  QPointer<QLineEdit> box;
  QString text;
  int start;
  int length;
  bool cursor_at_start;
};

std::vector<SelectionBehind> selections_behind() {
  std::vector<SelectionBehind> kept;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* box = window->isVisible() ? qobject_cast<QLineEdit*>(window->focusWidget()) : nullptr;
    if (box && box->hasSelectedText())
      kept.push_back({box, box->text(), box->selectionStart(), box->selectionLength(),
                      box->cursorPosition() == box->selectionStart()});
  }
  return kept;
}

// Selected again, as it was, where the box still has its window's focus,
// the same text and no selection of its own.
void give_back(const std::vector<SelectionBehind>& kept) {
  for (const SelectionBehind& s : kept) {
    if (!s.box || s.box->window()->focusWidget() != s.box || s.box->text() != s.text || s.box->hasSelectedText())
      continue;
    if (s.cursor_at_start) s.box->setSelection(s.start + s.length, -s.length);
    else s.box->setSelection(s.start, s.length);
  }
}

// The room a screen leaves a box's text: its available height less the
// title bar, the margins and the row of buttons; the width a box gives a
// long text (half the screen, at most 500 pixels, as the toolkit's own).
struct RoomForText {
  int label_width;  // the width the box's own label wraps a long text to
  int area_width;   // the width of the text area that stands in for it
  int height;
};

constexpr int kRoomAroundText = 200;

RoomForText room_for_text(const QMessageBox& box) {
  const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return {std::min(area.width() / 2, 500), std::clamp(area.width() - 200, 200, 640),
          std::max(area.height() - kRoomAroundText, 100)};
}

// Whether the text, wrapped as the box's label wraps a long text, is
// taller than the screen leaves it: the box would then grow past the
// screen's foot, and its buttons out of reach.
bool too_tall_for_screen(const QMessageBox& box, const QString& text, const RoomForText& room) {
  const QRect needed =
      box.fontMetrics().boundingRect(QRect(0, 0, room.label_width, INT_MAX / 2), Qt::TextWordWrap, text);
  return needed.height() > room.height;
}

// A text too tall for the screen (several notices of the start joined in
// one box) is shown in a read-only text area of the height the screen
// leaves, in the label's place and with the buttons always below it: Tab
// reaches it, and the arrows, Page Up and Page Down read it through, line
// by line for a screen reader; Tab goes on to the buttons. The box keeps
// its whole text (the screen reader's reading of it, Ctrl+C).
void show_text_in_scrolled_area(QMessageBox& box, const RoomForText& room) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!grid || !label) return;
  auto* area = new QPlainTextEdit(&box);
  area->setObjectName(QStringLiteral("pelorn_msgbox_text"));
  area->setPlainText(box.text());
  area->setReadOnly(true);
  // A long path breaks anywhere rather than hide past the area's side.
  area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setTabChangesFocus(true);
  area->setFocusPolicy(Qt::StrongFocus);
  area->setAccessibleName(QStringLiteral("Texto da mensagem"));
  area->setMinimumSize(room.area_width, room.height);
  area->setMaximumHeight(room.height);
  delete grid->replaceWidget(label, area);
  label->hide();
  // A screen reader announcing the box reads its visible labels, or, with
  // none, its description; of the focused text area it reads the line at
  // the cursor alone. The whole text as the box's description is read as
  // the box appears, before the area and the buttons.
  box.setAccessibleDescription(box.text());
  // The text has the focus once the box is up, so that a screen reader
  // reads it where it would read a box's label (it reads a box's text
  // area only as the focus reaches it); Enter still answers the default
  // button, Tab goes on to the buttons.
  QTimer::singleShot(0, area, [area] { area->setFocus(Qt::OtherFocusReason); });
}

MsgAnswer show_qt_box(const MessageRequest& r) {
  const MsgAnswer fallback = default_answer(r.buttons, r.default_button);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::fprintf(stderr, "%s: %s\n", r.title.c_str(), r.text.c_str());
    return fallback;
  }
  QMessageBox box;
  mark_message_box(&box);
  box.setWindowTitle(QString::fromUtf8(r.title));
  box.setText(QString::fromUtf8(r.text));
  let_keyboard_select(box);
  switch (r.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
  }
  static constexpr MsgAnswer kAll[] = {MsgAnswer::Ok, MsgAnswer::Cancel, MsgAnswer::Yes, MsgAnswer::No,
                                       MsgAnswer::Retry, MsgAnswer::Abort, MsgAnswer::Ignore};
  QMessageBox::StandardButtons set;
  switch (r.buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    case MsgButtons::AbortRetryIgnore: set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
  }
  box.setStandardButtons(set);
  set_portuguese_buttons(&box);
  // A short text makes a narrow box whose title bar cuts the title: keep
  // the box at least as wide as its title plus the title bar's buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  box.setDefaultButton(qt_button(fallback));
  if (const RoomForText room = room_for_text(box); too_tall_for_screen(box, box.text(), room))
    show_text_in_scrolled_area(box, room);
  const std::vector<SelectionBehind> kept = selections_behind();
  const int result = box.exec();
  give_back(kept);
  for (MsgAnswer a : kAll)
    if (result == qt_button(a)) return a;
  return fallback;
}

}  // namespace

void install_qt_message_handler() noexcept { set_message_handler(&show_qt_box); }

void install_qt_message_handler_unless_set() noexcept { set_message_handler_if_none(&show_qt_box); }

void let_keyboard_select(QMessageBox& box) {
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setFocusPolicy(Qt::StrongFocus);
}

void mark_message_box(QWidget* window) {
  if (window) window->setProperty(kMessageBoxMark, true);
}

bool is_message_box(const QWidget* window) { return window && window->property(kMessageBoxMark).toBool(); }

}  // namespace pelorn
