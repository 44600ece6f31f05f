// How the screen reader reads a one-line box. The toolkit's own reading of
// a box tells its text as runs of attributes of no length; the desktop's
// reader joins those runs into one that stops a character short, and says
// the text it holds without its last character ("10.000,0" for 10.000,00,
// "31/01/202" for 31/01/2025). The boxes are read here with their whole
// text as one run, and otherwise as the toolkit reads them. What the
// reader writes into a box is written as typing writes it: never into a
// read-only or disabled box, and within the box's limit and validator.
#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>

class QLineEdit;

namespace pelorn {

// Installs the reading for every one-line box created after it (once;
// later calls do nothing).
void read_line_edits_whole();

class LineEditReading : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit LineEditReading(QLineEdit* box);

  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text t, const QString& text) override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  void addSelection(int startOffset, int endOffset) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;
  int cursorPosition() const override;
  QRect characterRect(int offset) const override;
  int selectionCount() const override;
  int offsetAtPoint(const QPoint& point) const override;
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  void removeSelection(int selectionIndex) override;
  void setCursorPosition(int position) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int characterCount() const override;
  void scrollToSubstring(int startIndex, int endIndex) override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  QLineEdit* box() const;
  void edit(int startOffset, int endOffset, const QString& text);
  bool shows_text() const;
};

}  // namespace pelorn
