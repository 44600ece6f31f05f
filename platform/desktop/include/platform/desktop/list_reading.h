// How the screen reader reads a list box (a closed drop-down list). The
// toolkit gives such a list no value the desktop's reader says: it names
// the list by the label tied to it and says nothing of the line chosen,
// and when the arrows change the line it tells the reader of a change
// that the reader passes over. The lists are read here with the line
// chosen in their name ("Vencimento, 30/06/2025"), in place of the label,
// and with the line's place as their value, so that a change of the line
// is said as it happens.
#pragma once

#include <QAccessibleInterface>
#include <QAccessibleWidget>

class QComboBox;

namespace pelorn {

// Installs the reading for every list box created after it (once; later
// calls do nothing).
void read_lists_with_choice();

class ListReading : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit ListReading(QComboBox* list);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text t) const override;
  QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match = QAccessible::AllRelations) const override;
  void* interface_cast(QAccessible::InterfaceType t) override;

  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

  // The value: the place of the line chosen, 1 for the first; 0 when the
  // list is empty.
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 private:
  QComboBox* list() const;
  QString own_name() const;
};

}  // namespace pelorn
