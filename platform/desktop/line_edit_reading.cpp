#include "platform/desktop/line_edit_reading.h"

#include "platform/desktop/screen_reader.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace pelorn {
namespace {

QAccessibleInterface* reading_of(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QLineEdit")) return nullptr;
  auto* box = qobject_cast<QLineEdit*>(object);
  return box ? new LineEditReading(box) : nullptr;
}

// Whether a window that holds the keyboard for itself (a dialog open over
// the screen) stands in front of the box: the keyboard cannot reach it, so
// neither may the reader.
bool behind_a_modal_window(const QWidget* b) {
  const QWidget* modal = QApplication::activeModalWidget();
  return modal && b->window() != modal && !modal->isAncestorOf(b);
}

}  // namespace

void read_line_edits_whole() {
  static const bool installed = [] {
    QAccessible::installFactory(&reading_of);
    return true;
  }();
  (void)installed;
}

LineEditReading::LineEditReading(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {
  addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit* LineEditReading::box() const { return static_cast<QLineEdit*>(widget()); }

bool LineEditReading::shows_text() const { return box()->echoMode() == QLineEdit::Normal; }

QAccessible::State LineEditReading::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  if (kept_from_screen_reader(box())) {
    s.invisible = true;
    s.offscreen = true;
    s.focusable = false;
    s.focused = false;
    return s;
  }
  s.editable = !box()->isReadOnly();
  s.readOnly = box()->isReadOnly();
  if (!shows_text()) s.passwordEdit = true;
  s.selectableText = true;
  return s;
}

QString LineEditReading::text(QAccessible::Text t) const {
  if (kept_from_screen_reader(box())) return QString();
  QString s;
  if (t == QAccessible::Value) {
    if (shows_text()) s = box()->text();
    else if (box()->echoMode() != QLineEdit::NoEcho) s = QString(box()->text().size(), QLatin1Char('*'));
  }
  if (s.isEmpty()) s = QAccessibleWidget::text(t);
  if (s.isEmpty() && t == QAccessible::Description) s = box()->placeholderText();
  return s;
}

void LineEditReading::setText(QAccessible::Text t, const QString& text) {
  if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
  edit(0, characterCount(), text);
}

void* LineEditReading::interface_cast(QAccessible::InterfaceType t) {
  if (kept_from_screen_reader(box())) return nullptr;
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

void LineEditReading::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

// A box has no attributes: its whole text is one run.
QString LineEditReading::attributes(int offset, int* startOffset, int* endOffset) const {
  const int n = characterCount();
  *startOffset = offset < 0 || offset > n ? -1 : 0;
  *endOffset = offset < 0 || offset > n ? -1 : n;
  return QString();
}

int LineEditReading::cursorPosition() const { return box()->cursorPosition(); }

QRect LineEditReading::characterRect(int offset) const {
  const QString t = box()->displayText();
  if (offset < 0 || offset >= t.size()) return QRect();
  QStyleOptionFrame opcao;
  opcao.initFrom(box());
  const QRect area = box()->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, box());
  const QFontMetrics fm(box()->font());
  const int x = area.x() + fm.horizontalAdvance(t.left(offset));
  const QRect r(x, area.y(), fm.horizontalAdvance(t.at(offset)), area.height());
  return QRect(box()->mapToGlobal(r.topLeft()), r.size());
}

int LineEditReading::selectionCount() const { return box()->hasSelectedText() ? 1 : 0; }

int LineEditReading::offsetAtPoint(const QPoint& point) const {
  return box()->cursorPositionAt(box()->mapFromGlobal(point));
}

void LineEditReading::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0) return;
  *startOffset = box()->selectionStart();
  *endOffset = *startOffset + static_cast<int>(box()->selectedText().size());
}

QString LineEditReading::text(int startOffset, int endOffset) const {
  if (startOffset > endOffset || !shows_text()) return QString();
  return box()->text().mid(startOffset, endOffset - startOffset);
}

QString LineEditReading::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                          int* endOffset) const {
  if (!shows_text()) return *startOffset = *endOffset = -1, QString();
  if (offset == -2) offset = cursorPosition();
  return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditReading::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const {
  if (!shows_text()) return *startOffset = *endOffset = -1, QString();
  if (offset == -2) offset = cursorPosition();
  return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditReading::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                      int* endOffset) const {
  if (!shows_text()) return *startOffset = *endOffset = -1, QString();
  if (offset == -2) offset = cursorPosition();
  return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

void LineEditReading::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) box()->deselect();
}

void LineEditReading::setCursorPosition(int position) { box()->setCursorPosition(position); }

void LineEditReading::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) box()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditReading::characterCount() const { return static_cast<int>(box()->text().size()); }

void LineEditReading::scrollToSubstring(int startIndex, int endIndex) {
  box()->setCursorPosition(endIndex);
  box()->setCursorPosition(startIndex);
}

void LineEditReading::deleteText(int startOffset, int endOffset) { edit(startOffset, endOffset, QString()); }

void LineEditReading::insertText(int offset, const QString& text) { edit(offset, offset, text); }

void LineEditReading::replaceText(int startOffset, int endOffset, const QString& text) {
  edit(startOffset, endOffset, text);
}

// An edit from the reader is made as the keyboard makes it: nothing in a
// box that is read-only, disabled or behind a dialog; otherwise the span
// is selected and the text typed over it, so the box's own editing keeps
// its length limit (the text that does not fit is dropped), its validator
// (an edit it finds invalid is undone) and its input mask, and tells its
// handlers the text was edited.
void LineEditReading::edit(int startOffset, int endOffset, const QString& text) {
  QLineEdit* b = box();
  if (b->isReadOnly() || !b->isEnabled() || kept_from_screen_reader(b) || behind_a_modal_window(b)) return;
  const int n = characterCount();
  startOffset = std::clamp(startOffset, 0, n);
  endOffset = std::clamp(endOffset, startOffset, n);
  if (endOffset > startOffset) b->setSelection(startOffset, endOffset - startOffset);
  else b->setCursorPosition(startOffset);
  b->insert(text);
}

}  // namespace pelorn
