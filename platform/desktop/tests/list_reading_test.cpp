// How the screen reader reads a list box: its name with the line chosen,
// the line's place as its value, and a change of the line told as a
// change of that value.
//
// What the desktop's reader says was heard with it: "Número da receita
// do DARF, 02 combo box collapsed" as the arrow moves to the second line.
#include "platform/desktop/list_reading.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>


namespace pelorn {
namespace {

TEST(ListReading, SaysTheLineChosenAndItsChange) {
  int argc = 1;
  char nome[] = "list_reading_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  read_lists_with_choice();
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* nomeada = new QComboBox;  // a name of its own, beside an option
  nomeada->setAccessibleName(QStringLiteral("Número da receita do DARF"));
  nomeada->addItems({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")});
  auto* rotulo = new QLabel(QStringLiteral("&Tipo de Período"));
  auto* rotulada = new QComboBox;  // named by its label
  rotulada->addItems({QStringLiteral("Mensal"), QStringLiteral("Trimestral")});
  rotulo->setBuddy(rotulada);
  auto* vazia = new QComboBox;
  vazia->setAccessibleName(QStringLiteral("Código da receita do DARF"));
  for (QWidget* w : {static_cast<QWidget*>(nomeada), static_cast<QWidget*>(rotulo), static_cast<QWidget*>(rotulada),
                     static_cast<QWidget*>(vazia)})
    layout->addWidget(w);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));

  QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(nomeada);
  ASSERT_NE(lista, nullptr);
  EXPECT_EQ(lista->role(), QAccessible::ComboBox);
  EXPECT_EQ(lista->text(QAccessible::Name), QStringLiteral("Número da receita do DARF, 01"));
  EXPECT_EQ(lista->text(QAccessible::Value), QStringLiteral("01"));
  ASSERT_NE(lista->valueInterface(), nullptr);
  EXPECT_EQ(lista->valueInterface()->currentValue().toInt(), 1);
  EXPECT_EQ(lista->valueInterface()->maximumValue().toInt(), 3);
  EXPECT_EQ(lista->childCount(), 1);  // the lines, as the toolkit hangs them

  // The label is said within the name, not in place of it.
  QAccessibleInterface* outra = QAccessible::queryAccessibleInterface(rotulada);
  EXPECT_EQ(outra->text(QAccessible::Name), QStringLiteral("Tipo de Período, Mensal"));
  EXPECT_TRUE(outra->relations(QAccessible::Label).isEmpty());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(vazia)->text(QAccessible::Name),
            QStringLiteral("Código da receita do DARF"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(vazia)->valueInterface()->currentValue().toInt(), 0);

  // The arrows change the line. The toolkit tells the reader of a change
  // of the list's value (the reader says the list again, with the new
  // line in its name) only of a list that has a value.
  nomeada->setFocus();
  QTest::keyClick(nomeada, Qt::Key_Down);
  EXPECT_EQ(nomeada->currentIndex(), 1);
  EXPECT_EQ(lista->text(QAccessible::Name), QStringLiteral("Número da receita do DARF, 02"));
  EXPECT_EQ(lista->valueInterface()->currentValue().toInt(), 2);

  // A line chosen through the reader: only a place in the list, only in a
  // list that is enabled.
  struct Caso {
    const char* descricao;
    QVariant valor;
    bool habilitada;
    int linha;  // the line chosen after it
  };
  const Caso casos[] = {{"the third line", 3, true, 2},  {"past the end", 4, true, 1}, {"before the first", 0, true, 1},
                        {"not a number", QStringLiteral("x"), true, 1}, {"disabled", 1, false, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    nomeada->setCurrentIndex(1);
    nomeada->setEnabled(c.habilitada);
    lista->valueInterface()->setCurrentValue(c.valor);
    EXPECT_EQ(nomeada->currentIndex(), c.linha);
  }
}

}  // namespace
}  // namespace pelorn
