// How the screen reader reads a box: its whole text, whatever part is
// selected and wherever the caret is, with the box's name and states as
// the toolkit gives them.
#include "platform/desktop/line_edit_reading.h"

#include "platform/desktop/screen_reader.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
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

// An edit through the reader holds to what the keyboard may do in the box:
// a read-only or disabled box keeps its text, the length limit drops what
// does not fit, and an edit the validator finds invalid is undone.
TEST(LineEditReading, EditsKeepToWhatTypingMayDo) {
  int argc = 1;
  char nome[] = "line_edit_reading_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  read_line_edits_whole();

  enum Caixa { kLivre, kSoLeitura, kDesabilitada, kLimite4, kSoDigitos, kPassagem };
  enum Edicao { kInsere, kSubstitui, kApaga, kValor };
  struct Caso {
    const char* descricao;
    Caixa caixa;
    const char* antes;
    Edicao edicao;
    int inicio, fim;  // the span edited (insertion: at inicio)
    const char* texto;
    const char* depois;
  };
  const Caso casos[] = {
      {"free box, insertion", kLivre, "1.000,00", kInsere, 0, 0, "2", "21.000,00"},
      {"free box, span past the end", kLivre, "12", kSubstitui, 1, 99, "9", "19"},
      // The figures of a DARF are read-only: nothing reaches them.
      {"read-only, insertion", kSoLeitura, "1.234,56", kInsere, 0, 0, "9", "1.234,56"},
      {"read-only, replacement", kSoLeitura, "1.234,56", kSubstitui, 0, 8, "0,01", "1.234,56"},
      {"read-only, deletion", kSoLeitura, "1.234,56", kApaga, 0, 8, "", "1.234,56"},
      {"read-only, value", kSoLeitura, "1.234,56", kValor, 0, 0, "0,01", "1.234,56"},
      {"disabled, value", kDesabilitada, "8109", kValor, 0, 0, "0000", "8109"},
      // The limit cuts the text inserted, not the text after it.
      {"limit, insertion at the start", kLimite4, "123", kInsere, 0, 0, "98", "9123"},
      {"limit, full box", kLimite4, "1234", kInsere, 2, 2, "5", "1234"},
      {"limit, replacement", kLimite4, "1234", kSubstitui, 1, 2, "abc", "1a34"},
      {"limit, value", kLimite4, "", kValor, 0, 0, "810900", "8109"},
      {"validator, invalid insertion", kSoDigitos, "12", kInsere, 1, 1, "x", "12"},
      {"validator, invalid value", kSoDigitos, "12", kValor, 0, 0, "1a", "12"},
      {"validator, valid value", kSoDigitos, "12", kValor, 0, 0, "345", "345"},
      {"validator, deletion", kSoDigitos, "123", kApaga, 0, 1, "", "23"},
      {"focus passage, value", kPassagem, "nota", kValor, 0, 0, "x", "nota"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    QLineEdit caixa;
    if (c.caixa == kSoLeitura) caixa.setReadOnly(true);
    if (c.caixa == kDesabilitada) caixa.setEnabled(false);
    if (c.caixa == kLimite4) caixa.setMaxLength(4);
    if (c.caixa == kPassagem) keep_from_screen_reader(&caixa);
    if (c.caixa == kSoDigitos)
      caixa.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &caixa));
    caixa.setText(QString::fromUtf8(c.antes));
    caixa.show();
    QSignalSpy editada(&caixa, &QLineEdit::textEdited);
    QAccessibleInterface* leitura = QAccessible::queryAccessibleInterface(&caixa);
    ASSERT_NE(leitura, nullptr);
    QAccessibleEditableTextInterface* edicao = leitura->editableTextInterface();
    ASSERT_EQ(edicao == nullptr, c.caixa == kPassagem);
    const QString texto = QString::fromUtf8(c.texto);
    if (!edicao) {
      ASSERT_EQ(c.edicao, kValor);
    }
    switch (c.edicao) {
      case kInsere: edicao->insertText(c.inicio, texto); break;
      case kSubstitui: edicao->replaceText(c.inicio, c.fim, texto); break;
      case kApaga: edicao->deleteText(c.inicio, c.fim); break;
      case kValor: leitura->setText(QAccessible::Value, texto); break;
    }
    EXPECT_EQ(caixa.text(), QString::fromUtf8(c.depois));
    // A change reaches the screen's handlers as typing does.
    EXPECT_EQ(editada.isEmpty(), caixa.text() == QString::fromUtf8(c.antes));
  }
}

// While a dialog holds the keyboard, the boxes of the screen behind it are
// out of the reader's reach too; the dialog's own are not.
TEST(LineEditReading, NoEditBehindAnOpenDialog) {
  int argc = 1;
  char nome[] = "line_edit_reading_test";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  read_line_edits_whole();

  QWidget tela;
  auto* atras = new QLineEdit(QStringLiteral("30/10/2026"), &tela);
  tela.show();
  QDialog dialogo(&tela);
  auto* no_dialogo = new QLineEdit(&dialogo);
  dialogo.setWindowModality(Qt::ApplicationModal);
  dialogo.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialogo);

  QAccessible::queryAccessibleInterface(atras)->setText(QAccessible::Value, QStringLiteral("666"));
  EXPECT_EQ(atras->text(), QStringLiteral("30/10/2026"));
  QAccessible::queryAccessibleInterface(no_dialogo)->setText(QAccessible::Value, QStringLiteral("8109"));
  EXPECT_EQ(no_dialogo->text(), QStringLiteral("8109"));

  dialogo.hide();
  QAccessible::queryAccessibleInterface(atras)->setText(QAccessible::Value, QStringLiteral("29/09/2026"));
  EXPECT_EQ(atras->text(), QStringLiteral("29/09/2026"));
}

}  // namespace
}  // namespace pelorn
