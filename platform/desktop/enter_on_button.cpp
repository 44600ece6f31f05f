#include "platform/desktop/enter_on_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace pelorn {
namespace {

class PressOnEnter : public QObject {
 public:
  explicit PressOnEnter(QPushButton* button) : QObject(button) { button->installEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto* button = static_cast<QPushButton*>(object);
    if (button->isEnabled()) button->click();
    return true;
  }
};

}  // namespace

void press_on_enter(QPushButton* button) { new PressOnEnter(button); }

}  // namespace pelorn
