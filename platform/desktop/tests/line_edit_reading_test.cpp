// How the screen reader reads a box: its whole text, whatever part is
// selected and wherever the caret is, with the box's name and states as
// the toolkit gives them.
#include "platform/desktop/line_edit_reading.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace pelorn {
namespace {

// The reader's walk over a box's attribute runs: each run from where the
// last stopped, at least one character on; the runs of the same
// attributes joined into one, whose end is where it stops reading.
int end_of_the_joined_runs(QAccessibleTextInterface* texto) {
  int fim = 0;
  for (int offset = 0; offset < texto->characterCount();) {
    int inicio = 0;
    int fim_run = 0;
    texto->attributes(offset, &inicio, &fim_run);
    fim = fim_run;
    offset = std::max(fim_run, offset + 1);
  }
  return fim;
}

TEST(LineEditReading, TheWholeTextIsReadWithTheBoxsNameAndStates) {
  int argc = 1;
  char nome[] = "line_edit_reading_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  read_line_edits_whole();
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* rotulo = new QLabel(QStringLiteral("07 - Valor do Principal"));
  auto* caixa = new QLineEdit;
  auto* fixa = new QLineEdit;
  layout->addWidget(rotulo);
  layout->addWidget(caixa);
  layout->addWidget(fixa);
  rotulo->setBuddy(caixa);
  fixa->setReadOnly(true);
  janela.show();

  struct Caso {
    const char* texto;
    int selecao_inicio, selecao_tamanho;  // the caret ends the selection
  };
  const Caso casos[] = {{"10.000,00", 0, 9}, {"31/01/2025", 0, 10}, {"301026", 0, 6}, {"8109", 2, 0}, {"1", 0, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    caixa->setText(QString::fromLatin1(c.texto));
    caixa->setSelection(c.selecao_inicio, c.selecao_tamanho);
    QAccessibleInterface* leitura = QAccessible::queryAccessibleInterface(caixa);
    ASSERT_NE(leitura, nullptr);
    QAccessibleTextInterface* texto = leitura->textInterface();
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(end_of_the_joined_runs(texto), static_cast<int>(std::strlen(c.texto)));
    int inicio = -1;
    int fim = -1;
    EXPECT_EQ(texto->textAtOffset(texto->characterCount() - 1, QAccessible::LineBoundary, &inicio, &fim),
              QString::fromLatin1(c.texto));
    texto->selection(0, &inicio, &fim);
    EXPECT_EQ(fim - inicio, c.selecao_tamanho);
    EXPECT_EQ(texto->cursorPosition(), c.selecao_inicio + c.selecao_tamanho);
  }
  QAccessibleInterface* leitura = QAccessible::queryAccessibleInterface(caixa);
  EXPECT_EQ(leitura->role(), QAccessible::EditableText);
  EXPECT_EQ(leitura->text(QAccessible::Name), QStringLiteral("07 - Valor do Principal"));
  EXPECT_EQ(leitura->text(QAccessible::Value), caixa->text());
  EXPECT_TRUE(leitura->state().editable);
  EXPECT_FALSE(leitura->state().readOnly);
  EXPECT_NE(leitura->editableTextInterface(), nullptr);
  QAccessibleInterface* so_leitura = QAccessible::queryAccessibleInterface(fixa);
  EXPECT_TRUE(so_leitura->state().readOnly);
  EXPECT_FALSE(so_leitura->state().editable);
  // Typing through the reader reaches the box.
  leitura->editableTextInterface()->replaceText(0, caixa->text().size(), QStringLiteral("300,00"));
  EXPECT_EQ(caixa->text(), QStringLiteral("300,00"));
}

}  // namespace
}  // namespace pelorn
