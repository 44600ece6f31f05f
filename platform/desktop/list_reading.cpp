#include "platform/desktop/list_reading.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

namespace pelorn {
namespace {

QAccessibleInterface* reading_of(const QString& class_name, QObject* object) {
  if (class_name != QLatin1String("QComboBox")) return nullptr;
  auto* list = qobject_cast<QComboBox*>(object);
  // A list one types into is read through its box.
  return list && !list->isEditable() ? new ListReading(list) : nullptr;
}

}  // namespace

void read_lists_with_choice() {
  static const bool installed = [] {
    QAccessible::installFactory(&reading_of);
    return true;
  }();
  (void)installed;
}

ListReading::ListReading(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* ListReading::list() const { return static_cast<QComboBox*>(widget()); }

// The list's own name, else the caption of the label tied to it.
QString ListReading::own_name() const {
  if (!list()->accessibleName().isEmpty()) return list()->accessibleName();
  for (const auto& [label, relation] : QAccessibleWidget::relations(QAccessible::Label))
    if (label && qobject_cast<QLabel*>(label->object())) return label->text(QAccessible::Name);
  return QString();
}

// The lines hang below the list, as in the toolkit's own reading.
int ListReading::childCount() const { return list()->view() ? 1 : 0; }

QAccessibleInterface* ListReading::child(int index) const {
  return index == 0 && list()->view() ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
}

int ListReading::indexOfChild(const QAccessibleInterface* child) const {
  return child && list()->view() && child->object() == list()->view() ? 0 : -1;
}

QAccessible::State ListReading::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.expandable = true;
  s.expanded = list()->view() && list()->view()->isVisible();
  s.collapsed = !s.expanded;
  return s;
}

QString ListReading::text(QAccessible::Text t) const {
  const QString chosen = list()->currentText();
  if (t == QAccessible::Value) return chosen;
  if (t != QAccessible::Name) return QAccessibleWidget::text(t);
  const QString name = own_name();
  if (name.isEmpty()) return chosen;
  return chosen.isEmpty() ? name : name + QStringLiteral(", ") + chosen;
}

// The label is said within the name: the reader, told of a label, would
// say it in place of the name and leave the line out.
QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> ListReading::relations(
    QAccessible::Relation match) const {
  auto all = QAccessibleWidget::relations(match);
  all.removeIf([](const auto& r) { return r.second & QAccessible::Label; });
  return all;
}

void* ListReading::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QStringList ListReading::actionNames() const {
  return QStringList{QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::pressAction()} +
         QAccessibleWidget::actionNames();
}

void ListReading::doAction(const QString& actionName) {
  if (actionName == QAccessibleActionInterface::showMenuAction() ||
      actionName == QAccessibleActionInterface::pressAction()) {
    if (list()->view() && list()->view()->isVisible()) list()->hidePopup();
    else list()->showPopup();
    return;
  }
  QAccessibleWidget::doAction(actionName);
}

QVariant ListReading::currentValue() const { return list()->currentIndex() + 1; }

// A place outside the list, or a list that is disabled, changes nothing.
void ListReading::setCurrentValue(const QVariant& value) {
  bool ok = false;
  const int place = value.toInt(&ok);
  if (!ok || !list()->isEnabled() || place < 1 || place > list()->count()) return;
  list()->setCurrentIndex(place - 1);
}

QVariant ListReading::maximumValue() const { return list()->count(); }
QVariant ListReading::minimumValue() const { return list()->count() > 0 ? 1 : 0; }
QVariant ListReading::minimumStepSize() const { return 1; }

}  // namespace pelorn
