// The screen driven through its widgets (offscreen): a line entered field
// by field, calculated and totalled, loaded back and deleted, handed over
// as slips, and the report printed to PDF.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

#include "program/texts/date_texts.h"
#include "platform/testing/save_pdf_answer.h"
#include "program/test_support/spoken_focus.h"
#include "platform/desktop/printer_setup_dialog.h"
#include "platform/testing/lock_elsewhere.h"
#include "program/calc_screen/calc_screen.h"
#include "program/selic/selic_update.h"
#include "screen_fixture.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/printed_sheets.h"
#include "program/test_support/work_folder.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

using pelorn::test_support::palavras_fora_da_folha;
using pelorn::test_support::saida_de;
using pelorn::test_support::nome_ouvido;

class TelaTest : public test_support::TelaCalculoTest {
 protected:
  // One ordinary monthly line of revenue 0190.
  void entra_linha(const char* pa, const char* valor) {
    auto& w = *tela_;
    digita(w.txtreceita, "0190", w.TxtPA);
    digita(w.TxtPA, pa, w.txtAuxiliar);
    digita(w.txtvalor, valor, w.cmdincluir);
    clica(w.cmdincluir);
  }
  std::string celula(QTableWidget* g, int r, int c) { return g->item(r, c)->text().toStdString(); }
};

TEST_F(TelaTest, EnterCalculateAndTotal) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  EXPECT_EQ(w.txtdtconsolidacao->text(), "15/03/2021");

  digita(w.txtreceita, "0190", w.TxtPA);
  EXPECT_EQ(w.cmbtipoperiodo->currentText(), "Mensal");
  EXPECT_FALSE(w.cmbtipoperiodo->isEnabled());  // the only periodicity of the code
  EXPECT_FALSE(w.txtdescricao->text().isEmpty());

  // Leaving the PA forward: its one legal due date goes into the due date.
  digita(w.TxtPA, "1219", w.txtAuxiliar);
  EXPECT_EQ(w.TxtPA->text(), "12/2019");
  ASSERT_EQ(w.cmbVcto->count(), 1);
  EXPECT_EQ(w.txtvcto->text(), w.cmbVcto->itemText(0));
  EXPECT_EQ(w.txtvcto->text().size(), 10);

  digita(w.txtvalor, "1000", w.cmdincluir);
  clica(w.cmdincluir);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(celula(w.gridmostra, 0, 0), "0190");
  EXPECT_EQ(celula(w.gridmostra, 0, 2), "1.000,00");
  EXPECT_EQ(celula(w.gridmostra, 0, 3), "0");
  EXPECT_EQ(celula(w.gridmostra, 0, 4), "0,00");
  EXPECT_EQ(celula(w.gridmostra, 0, 5), "20");
  EXPECT_EQ(celula(w.gridmostra, 0, 6), "200,00");
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "1.000,00");
  EXPECT_EQ(celula(w.Gridtotal, 0, 10), celula(w.gridmostra, 0, 10));
  // Ready for the next line.
  EXPECT_TRUE(w.txtreceita->text().isEmpty());
  EXPECT_TRUE(w.cmdRel->isEnabled());
  EXPECT_TRUE(w.cmddarf->isEnabled());

  // Enter in a field runs the default command, Calcular.
  digita(w.txtreceita, "0190", w.TxtPA);
  digita(w.TxtPA, "1119", w.txtAuxiliar);
  w.txtvalor->setFocus();
  QTest::keyClicks(w.txtvalor, "10");
  QTest::keyClick(w.txtvalor, Qt::Key_Return);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  ASSERT_EQ(w.linha_aux(), 2);
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "1.010,00");
}

// A revenue name wider than its box shows its beginning, when the code is
// left and when a line is loaded.
TEST_F(TelaTest, LongRevenueNameShowsItsStart) {
  auto& w = *tela_;
  const std::string nome(120, 'X');
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET nm_receita = 'Imposto sobre a renda " + nome + " fim' WHERE CD_RECEITA = '0190';");
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  digita(w.txtreceita, "0190", w.TxtPA);
  ASSERT_GT(w.txtdescricao->fontMetrics().horizontalAdvance(w.txtdescricao->text()), w.txtdescricao->width());
  EXPECT_EQ(w.txtdescricao->cursorPosition(), 0);
  digita(w.TxtPA, "1219", w.txtAuxiliar);
  digita(w.txtvalor, "1000", w.cmdincluir);
  clica(w.cmdincluir);
  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {}, w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  QApplication::processEvents();
  EXPECT_TRUE(w.txtdescricao->text().startsWith("Imposto sobre a renda"));
  EXPECT_EQ(w.txtdescricao->cursorPosition(), 0);
}

// A screen reader reads a cell of the lines and of the totals with the
// heading of its column, which the result grid shows as its header.
TEST_F(TelaTest, CellsAreReadWithTheirColumnHeading) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_TRUE(w.gridcabec->isVisible());
  const char* cabecalhos[kColunas] = {"Cód. Rec.",     "Data Vcto.",       "Valor Original", "%Multa Ofício",
                                      "Valor Multa de Ofício", "%Mul. Mora", "Valor Multa Mora", "%Juros Rec.",
                                      "%Juros M.Of.", "Valor Juros Rec+M.Of.", "Totais"};
  for (QTableWidget* g : {w.gridmostra, w.Gridtotal}) {
    QAccessibleInterface* grade = QAccessible::queryAccessibleInterface(g);
    ASSERT_NE(grade->tableInterface(), nullptr);
    EXPECT_FALSE(grade->text(QAccessible::Name).isEmpty());
    for (int c = 0; c < kColunas; ++c) {
      SCOPED_TRACE(::testing::Message() << g->objectName().toStdString() << " column " << c);
      QAccessibleInterface* celula = grade->tableInterface()->cellAt(0, c);
      ASSERT_NE(celula, nullptr);
      EXPECT_EQ(celula->text(QAccessible::Name), g->item(0, c)->text());
      const auto cabecalho = celula->tableCellInterface()->columnHeaderCells();
      ASSERT_EQ(cabecalho.size(), 1);
      EXPECT_EQ(cabecalho[0]->text(QAccessible::Name).toStdString(), cabecalhos[c]);
    }
  }
  // Tab goes on from the lines to the totals, on the sum of the original
  // amounts: the reader says it with its heading.
  w.gridmostra->setFocus();
  QTest::keyClick(w.gridmostra, Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), w.Gridtotal);
  QAccessibleInterface* na_soma = QAccessible::queryAccessibleInterface(w.Gridtotal)->focusChild();
  ASSERT_NE(na_soma, nullptr);
  EXPECT_EQ(na_soma->text(QAccessible::Name), "1.000,00");
  EXPECT_EQ(na_soma->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name), "Valor Original");
  // The header shows the headings as the heading row did, two lines high.
  EXPECT_EQ(w.gridcabec->model()->headerData(kColVencimento, Qt::Horizontal).toString(), "   Data      Vcto.");
  EXPECT_GE(w.gridcabec->height(), 2 * w.fontMetrics().height());
}

// The widest amounts: the largest amount the screen accepts, with the
// fine and the interest of the earliest period, fit the designed column
// widths of the lines and of the totals, and the amount box, without being
// cut short.
TEST_F(TelaTest, WidestAmountsFitTheColumns) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  for (int i = 0; i < 6; ++i) {
    digita(w.txtreceita, "0190", w.TxtPA);
    digita(w.TxtPA, "0195", w.txtAuxiliar);
    digita(w.txtvalor, "9999999,99", w.cmdincluir);
    if (i == 0) {
      EXPECT_EQ(w.txtvalor->text(), "9.999.999,99");
      EXPECT_LE(w.txtvalor->fontMetrics().horizontalAdvance(w.txtvalor->text()) + 8, w.txtvalor->width());
    }
    clica(w.cmdincluir);
  }
  ASSERT_EQ(w.linha_aux(), 6);
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  for (QTableWidget* g : {w.gridmostra, w.Gridtotal})
    for (int c : kColunasDinheiro) {
      SCOPED_TRACE(::testing::Message() << g->objectName().toStdString() << " column " << c << ": "
                                        << celula(g, 0, c));
      EXPECT_LE(static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c), g->columnWidth(c));
    }
}

TEST_F(TelaTest, RefusalsKeepTheFieldAndTheLines) {
  auto& w = *tela_;
  digita(w.txtreceita, "12A4", w.TxtPA);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Receita inválida."});
  EXPECT_EQ(w.txtreceita->text(), "12A4");
  teste::PastaDeTrabalho::mensagens().clear();

  digita(w.txtreceita, "0190", w.TxtPA);
  digita(w.TxtPA, "0194", w.txtAuxiliar);
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|Este aplicativo só permite a inclusão de Receitas com Período de apuração a "
            "partir de 01/01/1995 ou de Exercício a partir de 1996.");
  teste::PastaDeTrabalho::mensagens().clear();

  digita(w.TxtPA, "1219", w.txtAuxiliar);
  digita(w.txtvalor, "abc", w.cmdnovo);  // towards "&Novo": no check
  EXPECT_TRUE(teste::PastaDeTrabalho::mensagens().empty());
  digita(w.txtvalor, "abc", w.cmdincluir);
  clica(w.cmdincluir);
  ASSERT_FALSE(teste::PastaDeTrabalho::mensagens().empty());
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens()[0], "Pelorn Vesto Dabril|Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.");
  EXPECT_EQ(w.linha_aux(), 0);
}

// The working copy locked by another program past the wait, or cut short:
// the revenue code's lookup shows the database's message and nothing more.
// "Calcular" ends with the focus on the code and no line calculated;
// leaving the code keeps it as typed, and the focus goes on.
TEST_F(TelaTest, ADatabaseFailureInTheRevenueLookupIsItsOnlyMessage) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  digita(w.txtreceita, "0190", w.TxtPA);
  digita(w.TxtPA, "1219", w.txtAuxiliar);
  digita(w.txtvalor, "1000", w.cmdincluir);
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  // Message boxes as modal windows, the screen active again after them.
  const auto com_caixas = [&](const std::function<void()>& acao) {
    teste::PastaDeTrabalho::mensagens().clear();
    {
      teste::CaixasNaTela caixas;
      acao();
    }
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  const auto tenta = [&](const std::string& mensagem) {
    com_caixas([&] { clica(w.cmdincluir); });
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{mensagem});
    EXPECT_EQ(QApplication::focusWidget(), w.txtreceita);
    EXPECT_EQ(w.linha_aux(), 0);
    com_caixas([&] { digita(w.txtreceita, "0190", w.TxtPA); });
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{mensagem});
    EXPECT_EQ(w.txtreceita->text(), "0190");
    EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
    // The period's own lookup, on leaving it: the same.
    com_caixas([&] { digita(w.TxtPA, "1219", w.txtAuxiliar); });
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{mensagem});
    EXPECT_EQ(w.TxtPA->text(), "1219");
  };
  {
    SCOPED_TRACE("locked");
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta_.banco());
    tenta("Pelorn Vesto Dabril|30002 - O banco de dados está em uso por outro programa");
  }
  // The line entered again on the sound copy, for "Calcular".
  digita(w.txtreceita, "0190", w.TxtPA);
  digita(w.TxtPA, "1219", w.txtAuxiliar);
  digita(w.txtvalor, "1000", w.cmdincluir);
  SCOPED_TRACE("cut short");
  std::filesystem::resize_file(pasta_.banco(), 16384);
  tenta("Pelorn Vesto Dabril|30001 - O banco de dados está danificado ou não é um banco de dados");
}

// A code whose reading failed was never accepted: once the database is
// free again, leaving the period checks the code first, and the period
// typed meanwhile is judged by the code's own periodicity.
TEST_F(TelaTest, AfterAFailedCodeLookupThePeriodIsJudgedOnlyOnceTheCodeIsAccepted) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  ASSERT_EQ(w.linha_aux(), 1);
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  {
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta_.banco());
    teste::CaixasNaTela caixas;
    digita(w.txtreceita, "2089", w.TxtPA);
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{
                "Pelorn Vesto Dabril|30002 - O banco de dados está em uso por outro programa"});
  tela_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
  processa();
  teste::PastaDeTrabalho::mensagens().clear();
  {
    teste::CaixasNaTela caixas;
    digita(w.TxtPA, "0420", w.txtAuxiliar);
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_EQ(w.cmbtipoperiodo->currentText(), "Trimestral");
  EXPECT_EQ(w.lblpa->text(), "TTAA");
  EXPECT_EQ(w.TxtPA->text(), "04/2020");
}

// What a screen reader says of the boxes as the focus reaches them: each
// by its name, the period with its form as its description, the due-date
// list with the date chosen.
TEST_F(TelaTest, EachBoxIsHeardByItsNameAndTheListWithItsDate) {
  auto& w = *tela_;
  EXPECT_EQ(nome_ouvido(w.txtdtconsolidacao), "Cálculo para pagamento em");
  digita(w.txtreceita, "2089", w.TxtPA);
  EXPECT_EQ(nome_ouvido(w.TxtPA), "Período de apuração");
  EXPECT_EQ(w.TxtPA->accessibleDescription(), "TTAA");
  digita(w.TxtPA, "0125", w.txtAuxiliar);
  processa();
  ASSERT_TRUE(w.cmbVcto->isVisible());
  const int escolhida = w.cmbVcto->findText("30/06/2025");
  ASSERT_GE(escolhida, 0);
  w.cmbVcto->setCurrentIndex(escolhida);
  EXPECT_EQ(nome_ouvido(w.cmbVcto), "Vencimento, 30/06/2025");
  EXPECT_EQ(nome_ouvido(w.txtvcto), "Vencimento");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
}

// What the reader finds of the slip options and of the two boxes that
// only pass the focus on: the list of lines says the line chosen, and a
// new one as the arrows choose it; the two boxes are hidden from it, and
// nothing in the screen reads out the note they hold.
void colhe_textos(QAccessibleInterface* i, QStringList& textos) {
  if (!i || !i->isValid()) return;
  for (QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
    textos << i->text(t);
  if (QAccessibleTextInterface* texto = i->textInterface()) textos << texto->text(0, texto->characterCount());
  for (int c = 0; c < i->childCount(); ++c) colhe_textos(i->child(c), textos);
}

TEST_F(TelaTest, TheReaderHearsTheLineChosenAndNotTheFocusPassages) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  entra_linha("1119", "1000");
  ASSERT_EQ(w.linha_aux(), 2);
  w.optctn->click();
  QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(w.cmbnct);
  EXPECT_EQ(lista->text(QAccessible::Name), "Número da receita do DARF, 01");
  w.cmbnct->setFocus();
  QTest::keyClick(w.cmbnct, Qt::Key_Down);
  EXPECT_EQ(w.cmbnct->currentText(), "02");
  EXPECT_EQ(lista->text(QAccessible::Name), "Número da receita do DARF, 02");
  ASSERT_NE(lista->valueInterface(), nullptr);
  EXPECT_EQ(lista->valueInterface()->currentValue().toInt(), 2);

  for (QLineEdit* passagem : {w.txtAuxiliar, w.txtAuxiliar2}) {
    SCOPED_TRACE(passagem->objectName().toStdString());
    ASSERT_FALSE(passagem->text().isEmpty());  // the note is still there
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(passagem);
    EXPECT_TRUE(i->state().invisible);
    EXPECT_FALSE(i->state().focusable);
    EXPECT_TRUE(i->text(QAccessible::Name).isEmpty());
    EXPECT_TRUE(i->text(QAccessible::Value).isEmpty());
    EXPECT_EQ(i->textInterface(), nullptr);
  }
  QStringList textos;
  colhe_textos(QAccessible::queryAccessibleInterface(&w), textos);
  for (const QString& t : textos) EXPECT_FALSE(t.contains("textbox", Qt::CaseInsensitive)) << t.toStdString();
}

// The same lock when the payment date is left: the database's message
// once, not again from the calculation service behind the holiday test.
TEST_F(TelaTest, ADatabaseFailureInThePaymentDatesCheckIsSaidOnce) {
  auto& w = *tela_;
  const pelorn::testing::LockHeldElsewhere bloqueio(pasta_.banco());
  teste::PastaDeTrabalho::mensagens().clear();
  {
    teste::CaixasNaTela caixas;
    digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|30002 - O banco de dados está em uso por outro programa"});
}

// A period refused after its year was written out in four digits comes
// back as the digits typed, never cut into the digits of another period.
TEST_F(TelaTest, RefusedPeriodComesBackAsTyped) {
  auto& w = *tela_;
  digita(w.txtreceita, "0211", w.TxtPA);
  digita(w.TxtPA, "08", w.txtAuxiliar);  // 2008: before the revenue's only rule
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{
                "Pelorn Vesto Dabril|Período de apuração inexistente para o Código de Receita informado."});
  EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
  EXPECT_EQ(w.TxtPA->text(), "08");
  EXPECT_EQ(w.TxtPA->maxLength(), shell::kCaixaDataSemLimite);  // nothing typed is cut
}

// A line whose periodicity is not the first one of its revenue loads with
// the typing mask of its own periodicity.
TEST_F(TelaTest, LoadedLineShowsTheMaskOfItsPeriodicity) {
  auto& w = *tela_;
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Receita_Vencimento VALUES ('0190', 'AN', '1995', NULL, '01');");
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  digita(w.txtreceita, "0190", w.TxtPA);
  ASSERT_EQ(w.cmbtipoperiodo->count(), 2);
  ASSERT_EQ(w.cmbtipoperiodo->currentText(), QString::fromUtf8("Exercício"));
  w.cmbtipoperiodo->setCurrentIndex(1);
  emit w.cmbtipoperiodo->activated(1);
  EXPECT_EQ(w.lblpa->text(), "MMAA");
  digita(w.TxtPA, "1219", w.txtAuxiliar);
  digita(w.txtvalor, "1000", w.cmdincluir);
  clica(w.cmdincluir);
  ASSERT_EQ(w.linha_aux(), 1);

  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {}, w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  QApplication::processEvents();
  EXPECT_EQ(w.cmbtipoperiodo->currentText(), "Mensal");
  EXPECT_EQ(w.lblpa->text(), "MMAA");
  EXPECT_EQ(w.TxtPA->text(), "12/2019");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
}

// Loading a line, and reloading it on undo, runs the revenue code's whole
// leave handling: a code extinguished since the line was calculated is
// reported.
TEST_F(TelaTest, LoadingALineRunsTheCodesLeaveHandling) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  ASSERT_EQ(w.linha_aux(), 1);
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET DT_EXTIN_RECEITA = '2001-01-01' WHERE CD_RECEITA = '0190';");
  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {}, w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  QApplication::processEvents();
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Código de receita extinto."});
  EXPECT_EQ(w.txtvalor->text(), "1.000,00");
  EXPECT_TRUE(w.cmdatualizar->isEnabled());
  teste::PastaDeTrabalho::mensagens().clear();
  ASSERT_EQ(QApplication::focusWidget(), w.TxtPA);
  QTest::keyClicks(w.TxtPA, "1119");  // an edit, undone at once
  ASSERT_TRUE(w.cmddesfazer->isEnabled());
  clica(w.cmddesfazer);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Código de receita extinto."});
  EXPECT_TRUE(w.txtreceita->isEnabled());  // editing ended
}

TEST_F(TelaTest, LoadDeleteAndClear) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  entra_linha("1119", "10");
  ASSERT_EQ(w.linha_aux(), 2);

  // Pressing on the first row loads it for editing.
  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {}, w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  QApplication::processEvents();
  EXPECT_EQ(w.txtreceita->text(), "0190");
  EXPECT_EQ(w.TxtPA->text(), "1219");  // the PA has the focus: typing form
  EXPECT_EQ(w.txtvalor->text(), "1.000,00");
  EXPECT_FALSE(w.txtreceita->isEnabled());
  EXPECT_TRUE(w.cmdexcluir->isEnabled());

  // "A&tualizar" recalculates the line in its own row.
  digita(w.txtvalor, "2000", w.cmdatualizar);
  clica(w.cmdatualizar);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 2);
  EXPECT_EQ(celula(w.gridmostra, 0, 2), "2.000,00");
  EXPECT_EQ(w.linhas()[0].tb_pa, "12/2019");
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "2.010,00");
  EXPECT_TRUE(w.txtreceita->isEnabled());  // ready for a new line

  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {}, w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  QApplication::processEvents();

  teste::PastaDeTrabalho::responde({MsgAnswer::Ok});
  clica(w.cmdexcluir);
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(celula(w.gridmostra, 0, 2), "10,00");
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "10,00");
  EXPECT_TRUE(w.txtreceita->isEnabled());

  teste::PastaDeTrabalho::responde({MsgAnswer::Cancel});
  clica(w.CmdLimpar);
  EXPECT_EQ(w.linha_aux(), 1);
  teste::PastaDeTrabalho::responde({MsgAnswer::No});  // not saved
  clica(w.CmdLimpar);
  EXPECT_EQ(w.linha_aux(), 0);
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "");
  EXPECT_FALSE(w.cmdRel->isEnabled());
}

TEST_F(TelaTest, SlipsAndReport) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  entra_linha("1119", "10");
  ASSERT_EQ(w.linha_aux(), 2);
  const auto pasta = std::filesystem::temp_directory_path() / ("pelorn-calc-pdf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  const auto pdf = pasta / "relatorio.pdf";
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);

  // One slip per line; "&Cancelar" on the first ends the batch.
  std::vector<TelaDarf> entregues;
  define_entrega_darf([&](const TelaDarf& d, VariaveisDarf& v) {
    entregues.push_back(d);
    v.pnome_darf = "Fulano";
  });
  clica(w.cmddarf);
  ASSERT_EQ(entregues.size(), 2u);
  EXPECT_EQ(entregues[0].cod_rec, "0190");
  EXPECT_EQ(entregues[0].val_receita, "1.000,00");
  EXPECT_TRUE(entregues[0].proximo);
  EXPECT_FALSE(entregues[1].proximo);
  EXPECT_EQ(entregues[1].nome, "Fulano");  // carried from slip to slip
  entregues.clear();
  define_entrega_darf([&](const TelaDarf& d, VariaveisDarf& v) {
    entregues.push_back(d);
    v.pcancel_darf = "1";
  });
  clica(w.cmddarf);
  EXPECT_EQ(entregues.size(), 1u);
  EXPECT_EQ(w.variaveis_darf().pcancel_darf, "");

  // Grouped by code: one slip with both lines added up.
  entregues.clear();
  define_entrega_darf([&](const TelaDarf& d, VariaveisDarf&) { entregues.push_back(d); });
  QTest::mouseClick(w.opttodoscts, Qt::LeftButton);
  clica(w.cmddarf);
  ASSERT_EQ(entregues.size(), 1u);
  EXPECT_EQ(entregues[0].val_receita, "1.010,00");

  teste::PastaDeTrabalho::mensagens().clear();
  clica(w.cmdRel);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Relatório enviado à impressora."});
  const std::string texto = saida_de("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(texto.find("RELACAO DAS RECEITAS CALCULADAS"), std::string::npos);
  EXPECT_NE(texto.find("CALCULO PARA PAGAMENTO EM :15/03/2021"), std::string::npos);
  EXPECT_NE(texto.find("12/2019"), std::string::npos);
  EXPECT_NE(texto.find("TOTAL GERAL:"), std::string::npos);
  EXPECT_NE(texto.find("1.010,00"), std::string::npos);
  // The remarks at the right end of the lines fit on the paper.
  EXPECT_NE(texto.find("Condição de pagamento utilizada: Normal, sem regras especiais."), std::string::npos);
  ::unsetenv("PELORN_PRINT_PDF");
  std::filesystem::remove_all(pasta);
}

// Without a printer the report is saved through "Salvar como PDF", which
// offers its payment date in the name; cancelled, nothing is said; saved,
// the message says where it went, not that a printer got it.
TEST_F(TelaTest, ReportSavedAsPdfWithoutAPrinter) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  ASSERT_EQ(w.linha_aux(), 1);
  ::unsetenv("PELORN_PRINT_PDF");
  set_current_printer_setup(  // also on a machine with printers
      PrinterSetup{QString::fromLatin1(kSalvarComoPdf), QPageSize(QPageSize::A4), QPageLayout::Portrait});
  const auto pasta = std::filesystem::temp_directory_path() / ("pelorn-calc-salvar-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  const auto pdf = pasta / "calculo.pdf";
  testing_support::SaveDialogSeen visto;
  teste::PastaDeTrabalho::mensagens().clear();
  testing_support::answer_save_pdf(QString(), &visto);
  clica(w.cmdRel);
  EXPECT_EQ(visto.offered, "Calculo para pagamento em 15-03-2021.pdf");
  EXPECT_TRUE(teste::PastaDeTrabalho::mensagens().empty());
  testing_support::answer_save_pdf(QString::fromStdString(pdf.string()), &visto);
  clica(w.cmdRel);
  set_current_printer_setup(std::nullopt);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Relatório salvo em \"" + pdf.string() + "\"."});
  const std::string texto = saida_de("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
  EXPECT_NE(texto.find("1.000,00"), std::string::npos) << texto;
  std::filesystem::remove_all(pasta);
}

// The report printed on the paper and orientation of the set-up: each text
// page on one sheet, every word on it, its page number its last line.
TEST_F(TelaTest, ReportPagesFitTheSheetOfThePrinterSetUp) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  const auto pdf = std::filesystem::temp_directory_path() / ("pelorn-calc-folha-" + std::to_string(::getpid()) + ".pdf");
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  const auto configura = [](QPageSize::PageSizeId papel, bool paisagem) {
    PrinterSetupDialog d;
    for (int i = 0; i < d.paper_box->count(); ++i)
      if (d.paper_box->itemData(i).value<QPageSize>().id() == papel) d.paper_box->setCurrentIndex(i);
    (paisagem ? d.landscape_button : d.portrait_button)->setChecked(true);
    d.accept();
  };
  // The sheets of the PDF, each checked for its size, its words and its
  // page number.
  const auto confere = [&pdf](const char* tamanho, int folhas) {
    const std::string info = saida_de("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    EXPECT_NE(info.find(tamanho), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           " + std::to_string(folhas) + "\n"), std::string::npos) << info;
    for (int f = 1; f <= folhas; ++f) {
      const std::string folha = std::to_string(f);
      std::string texto = saida_de("pdftotext -layout -f " + folha + " -l " + folha + " '" + pdf.string() + "' -");
      while (!texto.empty() && std::isspace(static_cast<unsigned char>(texto.back()))) texto.pop_back();
      const std::string ultima = texto.substr(texto.rfind('\n') + 1);
      EXPECT_EQ(ultima.substr(ultima.find_first_not_of(' ')), "Pág.: " + folha) << "sheet " << f << ":\n" << texto;
      EXPECT_EQ(palavras_fora_da_folha(pdf, f), "") << "sheet " << f;
    }
  };
  const struct {
    QPageSize::PageSizeId papel;
    bool paisagem;
    const char* tamanho;
  } casos[] = {{QPageSize::A4, false, "595 x 842 pts (A4)"},
               {QPageSize::A4, true, "842 x 595 pts (A4)"},
               {QPageSize::A5, false, "420 x 595 pts (A5)"},
               {QPageSize::A5, true, "595 x 420 pts (A5)"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tamanho);
    configura(c.papel, c.paisagem);
    clica(w.cmdRel);
    confere(c.tamanho, 1);
  }
  // Seven lines: six on the first page, the seventh and the totals on the
  // second; twelve: the totals open a third page.
  for (const char* pa : {"1119", "1019", "0919", "0819", "0719", "0619"}) entra_linha(pa, "1000");
  ASSERT_EQ(w.linha_aux(), 7);
  configura(QPageSize::A5, true);
  clica(w.cmdRel);
  confere("595 x 420 pts (A5)", 2);
  for (const char* pa : {"0519", "0419", "0319", "0219", "0119"}) entra_linha(pa, "1000");
  ASSERT_EQ(w.linha_aux(), 12);
  configura(QPageSize::A4, false);
  clica(w.cmdRel);
  confere("595 x 842 pts (A4)", 3);
  set_current_printer_setup(std::nullopt);
  ::unsetenv("PELORN_PRINT_PDF");
  std::filesystem::remove(pdf);
}

TEST_F(TelaTest, NewPaymentDateRecalculatesEveryLine) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  entra_linha("1119", "1000");
  ASSERT_EQ(w.linha_aux(), 2);
  const std::string juros_antes = celula(w.gridmostra, 0, 9);
  const std::string total_antes = celula(w.Gridtotal, 0, 10);

  digita(w.txtdtconsolidacao, "150322", w.txtreceita);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_NE(celula(w.gridmostra, 0, 9), juros_antes);
  EXPECT_NE(celula(w.Gridtotal, 0, 10), total_antes);
  // The line keeps the payment date of its own calculation.
  EXPECT_EQ(w.linhas()[0].tb_dt_consolidacao, "15/03/2021");
  EXPECT_EQ(w.linhas()[0].tb_dt_limite, "31/03/2022");
  // The amounts stay right-aligned, like those of the totals row, and the
  // rates centred, as before the recalculation.
  for (int r = 0; r < 2; ++r)
    for (int c = kColValorOriginal; c < kColunas; ++c) {
      SCOPED_TRACE(::testing::Message() << "row " << r << " column " << c);
      const auto alinhamento = Qt::Alignment(w.gridmostra->item(r, c)->textAlignment());
      const bool dinheiro = std::find(kColunasDinheiro.begin(), kColunasDinheiro.end(), c) != kColunasDinheiro.end();
      EXPECT_EQ(alinhamento, dinheiro ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter));
      if (dinheiro) {
        EXPECT_EQ(alinhamento, Qt::Alignment(w.Gridtotal->item(0, c)->textAlignment()));
      }
    }
  const std::string juros_depois = celula(w.gridmostra, 0, 9);
  // Leaving the field again with the same date recalculates nothing.
  digita(w.txtdtconsolidacao, "150322", w.txtreceita);
  EXPECT_EQ(celula(w.gridmostra, 0, 9), juros_depois);
  // Weekend and too late: refused with the field's own messages.
  digita(w.txtdtconsolidacao, "130322", w.txtreceita);
  digita(w.txtdtconsolidacao, "010130", w.txtreceita);
  const auto& m = teste::PastaDeTrabalho::mensagens();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], "Pelorn Vesto Dabril|A data informada é sábado ou domingo.");
  EXPECT_NE(m[1].find("Só é possível efetuar cálculos para pagamento até o último dia útil"), std::string::npos);
}

// A line typed, the payment date changed and the command given at once (a
// click on it, or Enter in the date): every line is calculated for the new
// date and the typed line is added, with no message.
TEST_F(TelaTest, ANewPaymentDateAndCalcularAtOnceAddTheTypedLine) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  const struct {
    const char* nome;
    const char* data;
    const char* limite;  // the last day the amounts of that payment date hold
    std::function<void()> comando;
  } casos[] = {
      {"click", "150322", "31/03/2022", [&] { clica(w.cmdincluir); }},
      {"Enter", "150622", "30/06/2022",
       [&] {
         QTest::keyClick(w.txtdtconsolidacao, Qt::Key_Return);
         processa();
       }},
  };
  int linhas = 1;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    digita(w.txtreceita, "0190", w.TxtPA);
    digita(w.TxtPA, "1119", w.txtAuxiliar);
    digita(w.txtvalor, "500", w.txtdtconsolidacao);
    w.txtdtconsolidacao->selectAll();
    QTest::keyClicks(w.txtdtconsolidacao, QString::fromLatin1(c.data));
    teste::PastaDeTrabalho::mensagens().clear();
    c.comando();
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
    ASSERT_EQ(w.linha_aux(), ++linhas);
    const Linha& nova = w.linhas()[linhas - 1];
    EXPECT_EQ(nova.celulas[kColValorOriginal], "500,00");
    EXPECT_EQ(nova.tb_dt_consolidacao, w.txtdtconsolidacao->text().toStdString());
    for (int i = 0; i < linhas; ++i) EXPECT_EQ(w.linhas()[i].tb_dt_limite, c.limite) << "line " << i;
    EXPECT_TRUE(w.txtreceita->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.txtreceita);
  }
}

// The same for an edit: a line loaded, its amount changed, the payment date
// changed and "Atualizar" clicked at once store the edit for the new date.
TEST_F(TelaTest, ANewPaymentDateAndAtualizarAtOnceStoreTheEdit) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  entra_linha("1119", "10");
  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {},
                    w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  processa();
  digita(w.txtvalor, "2000", w.txtdtconsolidacao);
  w.txtdtconsolidacao->selectAll();
  QTest::keyClicks(w.txtdtconsolidacao, "150322");
  teste::PastaDeTrabalho::mensagens().clear();
  clica(w.cmdatualizar);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 2);
  EXPECT_EQ(celula(w.gridmostra, 0, 2), "2.000,00");
  EXPECT_EQ(w.linhas()[0].tb_dt_consolidacao, "15/03/2022");
  EXPECT_EQ(w.linhas()[1].tb_dt_limite, "31/03/2022");
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "2.010,00");
  EXPECT_TRUE(w.txtreceita->isEnabled());  // ready for a new line
}

// The installation's municipality changed by the personalisation, as the
// main window then tells the screen: Rio de Janeiro (6001) or São Paulo
// (7107), each with its own holidays.
class DomicilioTest : public TelaTest {
 protected:
  void SetUp() override {
    auto& e = shell::estado();
    guardado_ = {e.cd_municipio, e.cd_municipio_fixo, e.sg_uf_fixo};
    instala("6001", "RJ");
    TelaTest::SetUp();
  }
  void TearDown() override {
    auto& e = shell::estado();
    e.cd_municipio = guardado_[0];
    e.cd_municipio_fixo = guardado_[1];
    e.sg_uf_fixo = guardado_[2];
    TelaTest::TearDown();
  }
  void instala(const std::string& municipio, const std::string& uf) {
    Connection(pasta_.conexao(), OpenMode::ReadWrite)
        .execute_script("UPDATE Personalizacao SET cd_mun = '" + municipio + "';");
    auto& e = shell::estado();
    e.cd_municipio = e.cd_municipio_fixo = municipio;
    e.sg_uf_fixo = uf;
  }
  void muda_para(const std::string& municipio, const std::string& uf) {
    const auto& e = shell::estado();
    const std::string antes = e.cd_municipio_fixo, uf_antes = e.sg_uf_fixo;
    instala(municipio, uf);
    teste::PastaDeTrabalho::mensagens().clear();
    tela_->muda_domicilio(antes, uf_antes);
    processa();
  }
  // Revenue 1708, PA 12/2025, 1.000,00: its one legal due date taken.
  void linha_1708() {
    auto& w = *tela_;
    digita(w.txtreceita, "1708", w.TxtPA);
    digita(w.TxtPA, "1225", w.txtAuxiliar);
    digita(w.txtvalor, "1000", w.cmdincluir);
    clica(w.cmdincluir);
  }
  std::array<std::string, 3> guardado_;
};

// 20/01/2026 is a holiday in Rio, not in São Paulo: the line carried over
// gets São Paulo's due date and fine, as the same debt typed there does,
// and the message names it.
TEST_F(DomicilioTest, LinesCarriedToTheNewMunicipalityTakeItsDueDates) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "270226", w.txtreceita);
  linha_1708();
  ASSERT_EQ(w.linha_aux(), 1);
  ASSERT_EQ(celula(w.gridmostra, 0, kColVencimento), "19/01/2026");
  ASSERT_EQ(celula(w.gridmostra, 0, kColMultaMora), "125,40");

  muda_para("7107", "SP");
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "20/01/2026");
  EXPECT_EQ(celula(w.gridmostra, 0, kColMultaMora), "125,40");
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|As linhas da tela de cálculo foram recalculadas para o novo município de domicílio "
            "tributário, São Paulo - SP.\n\nLinhas alteradas:\nLinha 1 (1708, PA 12/2025): vencimento de 19/01/2026 "
            "para 20/01/2026.");

  linha_1708();
  ASSERT_EQ(w.linha_aux(), 2);
  for (const int c : {int(kColVencimento), 2, 4, 6, 9, 10}) {
    SCOPED_TRACE(::testing::Message() << "column " << c);
    EXPECT_EQ(w.linhas()[0].celulas[static_cast<std::size_t>(c)], w.linhas()[1].celulas[static_cast<std::size_t>(c)]);
  }
}

// With no line calculated yet, an entry typed in São Paulo holds that
// calendar's due date (20/01/2026, a holiday in Rio): after the move it
// goes as it does beside calculated lines, and the debt typed again takes
// Rio's date.
TEST_F(DomicilioTest, AnEntryTypedBeforeTheMoveDoesNotKeepTheOldDueDate) {
  auto& w = *tela_;
  instala("7107", "SP");
  digita(w.txtdtconsolidacao, "270226", w.txtreceita);
  digita(w.txtreceita, "1708", w.TxtPA);
  digita(w.TxtPA, "1225", w.txtAuxiliar);
  ASSERT_EQ(w.txtvcto->text(), "20/01/2026");
  ASSERT_EQ(w.linha_aux(), 0);

  muda_para("6001", "RJ");
  EXPECT_TRUE(w.txtvcto->text().isEmpty());
  EXPECT_TRUE(w.txtreceita->text().isEmpty());
  // Cleared, but not without a word.
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|A linha que estava sendo digitada (receita 1708) foi limpa, "
                                     "pois o seu vencimento era o do município anterior: digite-a de novo."});
  linha_1708();
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "19/01/2026");
}

// A code alone in the entry (as the manual DARF screen hands one over) has
// no due date of the old calendar yet: it stays while the lines are
// carried over.
TEST_F(DomicilioTest, ACodeTypedAloneStaysWhileTheLinesAreCarriedOver) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "270226", w.txtreceita);
  linha_1708();
  ASSERT_EQ(w.linha_aux(), 1);
  w.txtreceita->setFocus();
  processa();
  QTest::keyClicks(w.txtreceita, "8109");

  muda_para("7107", "SP");
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "20/01/2026");
  EXPECT_EQ(w.txtreceita->text(), "8109");
  EXPECT_TRUE(w.txtreceita->isEnabled());
}

// Changed while another screen is current (this one hidden): the lines are
// brought under the new municipality once the screen is shown again.
TEST_F(DomicilioTest, AScreenHiddenMeanwhileCarriesItsLinesOverWhenShown) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "270226", w.txtreceita);
  linha_1708();
  ASSERT_EQ(w.linha_aux(), 1);
  w.hide();
  processa();
  muda_para("7107", "SP");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "19/01/2026");

  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  processa();
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "20/01/2026");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
}

// 23/04/2026 is a state holiday in Rio: after the move there the payment
// date is refused with its reason and the focus put in its box.
TEST_F(DomicilioTest, APaymentDateOnAHolidayOfTheNewMunicipalityIsTold) {
  auto& w = *tela_;
  instala("7107", "SP");
  digita(w.txtdtconsolidacao, "230426", w.txtreceita);
  ASSERT_EQ(w.txtdtconsolidacao->text(), "23/04/2026");
  linha_1708();
  ASSERT_EQ(w.linha_aux(), 1);

  muda_para("6001", "RJ");
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "19/01/2026");
  const auto& m = teste::PastaDeTrabalho::mensagens();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NE(m[0].find("Rio de Janeiro - RJ.\n\nLinhas alteradas:\nLinha 1 (1708, PA 12/2025): vencimento de "
                      "20/01/2026 para 19/01/2026"),
            std::string::npos)
      << m[0];
  EXPECT_EQ(m[1],
            "Pelorn Vesto Dabril|A data de pagamento não é dia útil no novo município de domicílio tributário, "
            "Rio de Janeiro - RJ. Informe outra data.");
  EXPECT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);

  // Back in São Paulo, the date box still holding the focus (the date in
  // its typing form), the lines are calculated for the accepted date and
  // nothing more is said of it.
  muda_para("7107", "SP");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u) << ::testing::PrintToString(teste::PastaDeTrabalho::mensagens());
}

TEST_F(TelaTest, PaymentDateUpToTheLastBusinessDayAfterTheSelicMonth) {
  auto& w = *tela_;
  // The series ends in September 2026: payments up to Friday 30/10/2026
  // (31/10 a Saturday; 02/11 a holiday, so the next business day is 03/11).
  if (QDate::currentDate() > QDate(2026, 10, 30)) {
    EXPECT_EQ(w.txtdtconsolidacao->text(), "30/10/2026");
  }
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  EXPECT_EQ(w.txtdtconsolidacao->text(), "30/10/2026");
  EXPECT_TRUE(teste::PastaDeTrabalho::mensagens().empty());
  digita(w.txtdtconsolidacao, "031126", w.txtreceita);
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_NE(teste::PastaDeTrabalho::mensagens()[0].find("Só é possível efetuar cálculos"), std::string::npos);
  EXPECT_EQ(w.txtdtconsolidacao->maxLength(), shell::kCaixaDataSemLimite);  // nothing typed is cut
}

// SELIC months added while the screen is open move its limit when the main
// window tells it, with no reopening.
TEST_F(TelaTest, SelicMonthsAddedMoveTheLimitOfTheOpenScreen) {
  auto& w = *tela_;
  Connection cn(pasta_.conexao(), OpenMode::ReadWrite);
  cn.execute_script("DELETE FROM Historico_Indices WHERE SG_INDICE = 'SELIC' AND DT_INDICE > '2026-09-01';");
  w.atualiza_limite_selic();
  digita(w.txtdtconsolidacao, "011226", w.txtreceita);
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|Só é possível efetuar cálculos para pagamento até o último dia útil do mês "
            "subseqüente ao da última Selic cadastrada. Para atualizá-la, use o menu Utilitários, Atualizar taxa "
            "SELIC..., ou o comando PelornVD --atualizar-selic.");

  // Test figures for 10/2026 and 11/2026, not published rates.
  ASSERT_EQ(shell::selic::grava(cn, {{202610, 107, "Linha 1"}, {202611, 102, "Linha 2"}}, *date_serial(2026, 12, 14))
                .novos.size(),
            2u);
  w.atualiza_limite_selic();
  teste::PastaDeTrabalho::mensagens().clear();
  digita(w.txtdtconsolidacao, "011226", w.txtreceita);
  EXPECT_TRUE(teste::PastaDeTrabalho::mensagens().empty());
  EXPECT_EQ(w.txtdtconsolidacao->text(), "01/12/2026");
}

// The focus given to a field while a message box has the activation
// reaches the field only when the screen is activated again. The field is
// still entered (the payment date in its typing form) and left (back in
// its display form) as with any other focus change.
TEST_F(TelaTest, FocusGivenWhileAMessageBoxIsOpen) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  entra_linha("1219", "1000");
  ASSERT_EQ(w.linha_aux(), 1);
  const auto pdf = std::filesystem::temp_directory_path() / ("pelorn-calc-foco-" + std::to_string(::getpid()) + ".pdf");
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  std::vector<std::string> datas;
  define_entrega_darf([&](const TelaDarf&, VariaveisDarf& v) { datas.push_back(v.pdtvaldarf); });
  const auto reativa = [&] {
    tela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela_.get()));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };

  // "Relatório": after its box the focus goes to the payment date.
  teste::PastaDeTrabalho::mensagens().clear();
  {
    teste::CaixasNaTela caixas;
    clica(w.cmdRel);
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Relatório enviado à impressora."});
  reativa();
  ASSERT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);
  EXPECT_EQ(w.txtdtconsolidacao->text(), "150321");
  EXPECT_EQ(w.txtdtconsolidacao->maxLength(), shell::kCaixaDataSemLimite);

  // "DARF": the date is left and checked; the slip is valid to the end of
  // the payment's month.
  teste::PastaDeTrabalho::mensagens().clear();
  clica(w.cmddarf);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_EQ(w.txtdtconsolidacao->text(), "15/03/2021");
  EXPECT_EQ(datas, std::vector<std::string>{"31/03/2021"});

  // A refused amount: its box closes before the focus goes back to it. The
  // payment date, entered on the way, is left again and checked.
  teste::PastaDeTrabalho::mensagens().clear();
  {
    teste::CaixasNaTela caixas;
    digita(w.txtvalor, "abc", w.txtdtconsolidacao);
    reativa();
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Valor inválido. Escreva o valor como 10000,50 ou 10.000,50."});
  EXPECT_EQ(QApplication::focusWidget(), w.txtvalor);
  EXPECT_EQ(w.txtdtconsolidacao->text(), "15/03/2021");

  // "Relatório" pressed from the keyboard and its PDF refused (the folder
  // is gone): after the box the focus is back on the command, to choose
  // another folder and try again, not on the payment date.
  const auto sem_pasta = pdf.parent_path() / ("pelorn-calc-sem-pasta-" + std::to_string(::getpid())) / "r.pdf";
  ::setenv("PELORN_PRINT_PDF", sem_pasta.c_str(), 1);
  w.cmdRel->setFocus(Qt::TabFocusReason);
  teste::PastaDeTrabalho::mensagens().clear();
  {
    teste::CaixasNaTela caixas;
    QTest::keyClick(w.cmdRel, Qt::Key_Space);
    processa();
  }
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_TRUE(teste::PastaDeTrabalho::mensagens()[0].starts_with("Salvar como PDF|Não foi possível salvar o arquivo"))
      << teste::PastaDeTrabalho::mensagens()[0];
  reativa();
  EXPECT_EQ(QApplication::focusWidget(), w.cmdRel);
  ::unsetenv("PELORN_PRINT_PDF");
  std::filesystem::remove(pdf);
}

TEST_F(TelaTest, CodeOfTheManualDarfIsHandedOver) {
  auto& w = *tela_;
  QPointer<QWidget> manual;
  shell::registra_tela(shell::Tela::Frm_darf, [&] {
    manual = new QWidget();
    auto* campo = new QLineEdit(manual);
    campo->setObjectName(QStringLiteral("TxtCodRec"));
    return manual.data();
  });
  digita(w.txtreceita, "6106", w.TxtPA);
  EXPECT_TRUE(teste::PastaDeTrabalho::mensagens().empty());
  ASSERT_TRUE(manual);
  EXPECT_EQ(manual->findChild<QLineEdit*>(QStringLiteral("TxtCodRec"))->text(), "6106");
  EXPECT_TRUE(w.txtreceita->text().isEmpty());
  EXPECT_EQ(shell::estado().tela_atual, 1);
  shell::registra_tela(shell::Tela::Frm_darf, {});
  delete manual.data();
}

// The keyboard alone: Tab walks the fields in their order, and each field
// it leaves is checked and shown in its display form.
TEST_F(TelaTest, TabWalksTheFieldsAndChecksThem) {
  auto& w = *tela_;
  const auto tab = [] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return QApplication::focusWidget();
  };
  w.txtreceita->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(w.txtreceita, "0190");
  EXPECT_EQ(tab(), w.TxtPA);
  QTest::keyClicks(w.TxtPA, "1219");
  EXPECT_EQ(tab(), w.txtvalor);  // the period's one due date is taken
  QTest::keyClicks(w.txtvalor, "1000");
  EXPECT_EQ(tab(), w.txtdtconsolidacao);
  EXPECT_EQ(w.txtvalor->text(), "1.000,00");
  EXPECT_EQ(tab(), w.cmdincluir);

  // Revenue 4600: the art. 39 answer and the sale date lie on the way.
  w.txtreceita->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(w.txtreceita, "4600");
  EXPECT_EQ(tab(), w.TxtPA);
  QTest::keyClicks(w.TxtPA, "1105");
  EXPECT_EQ(tab(), w.txtvalor);
  QTest::keyClicks(w.txtvalor, "1000");
  QWidget* opcao = tab();
  EXPECT_TRUE(opcao == w.optaliesim || opcao == w.optalienao);
  EXPECT_EQ(w.txtvalor->text(), "1.000,00");
  EXPECT_EQ(tab(), w.txtdtalienacao);
  QTest::keyClicks(w.txtdtalienacao, "011105");
  EXPECT_EQ(tab(), w.txtdtconsolidacao);
  EXPECT_EQ(w.txtdtalienacao->text(), "01/11/2005");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
}

// A command started by its access key handles the field left first, as a
// click does: "&Desfazer" checks the revenue code, and a refused code keeps
// the focus, so the command does not act.
TEST_F(TelaTest, AccessKeyRunsTheLeaveCheckFirst) {
  auto& w = *tela_;
  w.txtreceita->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(w.txtreceita, "12A4");
  ASSERT_TRUE(w.cmddesfazer->isEnabled());
  QTest::keyClick(w.txtreceita, Qt::Key_D, Qt::AltModifier);
  QTest::qWait(150);  // the access key's animated click
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Receita inválida."});
  EXPECT_EQ(w.txtreceita->text(), "12A4");
  EXPECT_EQ(QApplication::focusWidget(), w.txtreceita);
}

TEST_F(TelaTest, AlienationOfProperty) {
  auto& w = *tela_;
  digita(w.txtreceita, "4600", w.TxtPA);
  EXPECT_FALSE(w.FrameAlienacao->isHidden());
  EXPECT_TRUE(w.optalienao->isChecked());
  digita(w.TxtPA, "0905", w.txtAuxiliar);
  EXPECT_FALSE(w.optaliesim->isEnabled());  // the period's month ends before 01/10/2005
  digita(w.TxtPA, "1105", w.txtAuxiliar);
  EXPECT_TRUE(w.optaliesim->isEnabled());
  teste::PastaDeTrabalho::mensagens().clear();
  teste::PastaDeTrabalho::responde({MsgAnswer::No});
  QTest::mouseClick(w.optaliesim, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_TRUE(w.optalienao->isChecked());  // answered No
  teste::PastaDeTrabalho::responde({MsgAnswer::Yes});
  QTest::mouseClick(w.optaliesim, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(w.optaliesim->isChecked());
  teste::PastaDeTrabalho::mensagens().clear();
  digita(w.txtdtalienacao, "131005", w.txtvalor);  // before art. 39 took effect
  ASSERT_EQ(teste::PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|A vigência inicial do art. 39 da Lei 11.196/2005 é 14/10/2005.");
  EXPECT_TRUE(w.optalienao->isChecked());
  digita(w.txtdtalienacao, "011205", w.txtvalor);  // after the period's month
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens().back(),
            "Pelorn Vesto Dabril|A Data de alienação é maior que o Período de apuração.");
  digita(w.txtdtalienacao, "301105", w.txtvalor);
  EXPECT_EQ(w.txtdtalienacao->text(), "30/11/2005");
}

// From the sixth line on the result grid scrolls; its scroll bar covers
// none of the eleven columns, whose right edges stay in line with the
// headings and the totals.
TEST_F(TelaTest, ScrollBarCoversNoColumn) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  const auto colunas_visiveis = [&] {
    const int fim = w.gridmostra->columnViewportPosition(kColTotal) + w.gridmostra->columnWidth(kColTotal);
    EXPECT_LE(fim, w.gridmostra->viewport()->width());
    EXPECT_EQ(w.gridmostra->viewport()->mapTo(&w, QPoint(fim, 0)).x(),
              w.gridcabec->viewport()->mapTo(&w, QPoint(w.gridcabec->sectionViewportPosition(kColTotal) +
                                                            w.gridcabec->sectionSize(kColTotal), 0)).x());
    EXPECT_LE(w.gridmostra->geometry().right(), w.width());
  };
  for (int i = 0; i < 6; ++i) {
    entra_linha("1219", "10");
    SCOPED_TRACE(::testing::Message() << w.linha_aux() << " lines");
    EXPECT_EQ(w.gridmostra->verticalScrollBar()->isVisible(), w.linha_aux() > 5);
    colunas_visiveis();
  }
}

TEST_F(TelaTest, ThirtyLinesFillTheScreen) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "150321", w.txtreceita);
  for (int i = 0; i < kMaxLinhas; ++i) entra_linha("1219", "10");
  ASSERT_EQ(w.linha_aux(), kMaxLinhas);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  EXPECT_FALSE(w.cmdincluir->isEnabled());
  EXPECT_FALSE(w.cmdatualizar->isEnabled());
  EXPECT_FALSE(w.txtreceita->isEnabled());
  EXPECT_FALSE(w.txtvalor->isEnabled());
  EXPECT_EQ(celula(w.Gridtotal, 0, 2), "300,00");
  EXPECT_EQ(w.gridmostra->rowCount(), kMaxLinhas);
  teste::PastaDeTrabalho::responde({MsgAnswer::No});  // not saved
  clica(w.CmdLimpar);
  EXPECT_EQ(w.linha_aux(), 0);
  EXPECT_TRUE(w.txtreceita->isEnabled());
  EXPECT_TRUE(w.txtvalor->isEnabled());
  EXPECT_EQ(w.gridmostra->rowCount(), 6);
  // The emptied grid shows its first row whole, from the top.
  EXPECT_EQ(w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).top(), 0);
}

}  // namespace
}  // namespace pelorn::calc
