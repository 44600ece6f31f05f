// Texts that reach a box of the calculation screen without being typed
// into it: dropped from another program, inserted as a paste or the X
// selection's middle click does, set from outside or through the screen
// reader. Each is read again by the commands and refused as the same text
// typed is; a line is calculated and kept only from what the checks
// accepted.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/calc_screen/calc_file.h"
#include "program/calc_screen/calc_screen.h"
#include "program/line_rules/line_refusals.h"
#include "screen_fixture.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;
using test_support::kVias;
using test_support::Via;

constexpr const char* kTitulo = "Pelorn Vesto Dabril|";
const std::string kComoEscrever = "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.";

class TextosSemDigitarTest : public test_support::TelaCalculoTest {
 protected:
  void SetUp() override {
    prepara_sao_paulo_ate_dezembro();
    TelaCalculoTest::SetUp();
    digita(tela_->txtdtconsolidacao, "301026", tela_->txtreceita);
  }
  // PIS 8109 of the month, its one legal due date copied in; the period
  // left towards `proximo` (forward, the amount box takes the focus).
  void entra_pis(const char* pa, QWidget* proximo = nullptr) {
    auto& w = *tela_;
    digita(w.txtreceita, "8109", w.TxtPA);
    digita(w.TxtPA, pa, proximo ? proximo : w.txtAuxiliar);
    ASSERT_EQ(w.txtvcto->text().size(), 10);
  }
  void calcula_pis(const char* pa, const char* valor) {
    entra_pis(pa);
    digita(tela_->txtvalor, valor, tela_->cmdincluir);
    clica(tela_->cmdincluir);
  }
  void carrega_linha(int r) {
    auto& g = *tela_->gridmostra;
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualItemRect(g.item(r, 0)).center());
    processa();
  }
  std::string celula(QTableWidget* g, int r, int c) { return g->item(r, c)->text().toStdString(); }
  static std::vector<std::string>& mensagens() { return teste::PastaDeTrabalho::mensagens(); }
};

// The tester's walk: a refused amount dropped on the empty box of the next
// line, never entered, is refused by Calcular, not priced as another amount
// (1.000,05).
TEST_F(TextosSemDigitarTest, AnAmountDroppedOnTheNextLineIsRefusedByCalcular) {
  auto& w = *tela_;
  calcula_pis("012025", "10000");
  ASSERT_EQ(w.linha_aux(), 1);
  for (const Via& via : kVias) {
    SCOPED_TRACE(via.nome);
    entra_pis("022025", w.txtdtconsolidacao);
    mensagens().clear();
    via.poe(w.txtvalor, QStringLiteral("10.000,5"));
    clica(w.cmdincluir);
    EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + kComoEscrever});
    EXPECT_EQ(w.linha_aux(), 1);
    EXPECT_EQ(w.txtvalor->text(), "10.000,5");
    EXPECT_EQ(QApplication::focusWidget(), w.txtvalor);
    w.txtvalor->clear();
  }
  // Typed in a form of an amount, it is that amount.
  mensagens().clear();
  digita(w.txtvalor, "10000,5", w.cmdincluir);
  clica(w.cmdincluir);
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 2);
  EXPECT_EQ(celula(w.gridmostra, 1, kColValorOriginal), "10.000,50");
}

// A text added to an accepted amount makes it a text to read again: the
// accepted amount is not what Calcular prices then.
TEST_F(TextosSemDigitarTest, ATextAddedToAnAcceptedAmountIsReadAgain) {
  auto& w = *tela_;
  for (const Via& via : kVias) {
    SCOPED_TRACE(via.nome);
    entra_pis("012025");
    digita(w.txtvalor, "1000,5", w.TxtPA);
    ASSERT_EQ(w.txtvalor->text(), "1.000,50");
    mensagens().clear();
    via.poe(w.txtvalor, QStringLiteral("abc"));
    clica(w.cmdincluir);
    EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + kComoEscrever});
    EXPECT_EQ(w.linha_aux(), 0);
    EXPECT_EQ(w.txtvalor->text(), "1.000,50abc");
    w.txtvalor->clear();
  }
}

// On a line loaded from the grid and walked through with Tab, a digit
// dropped after its amount (1.000,005) is refused by Atualizar, not priced
// as 10.000,05; the line stays as it was.
TEST_F(TextosSemDigitarTest, ADigitAddedToALoadedAmountIsRefusedByAtualizar) {
  auto& w = *tela_;
  calcula_pis("012025", "1000");
  ASSERT_EQ(w.linha_aux(), 1);
  const std::string total = celula(w.Gridtotal, 0, kColTotal);
  for (const Via& via : kVias) {
    SCOPED_TRACE(via.nome);
    carrega_linha(0);
    ASSERT_EQ(QApplication::focusWidget(), w.TxtPA);
    QTest::keyClick(w.TxtPA, Qt::Key_Tab);  // to the amount, its one due date copied in
    processa();
    ASSERT_EQ(QApplication::focusWidget(), w.txtvalor);
    w.txtdtconsolidacao->setFocus();
    processa();
    ASSERT_EQ(w.txtvalor->text(), "1.000,00");
    mensagens().clear();
    via.poe(w.txtvalor, QStringLiteral("5"));
    clica(w.cmdatualizar);
    EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + kComoEscrever});
    EXPECT_EQ(celula(w.gridmostra, 0, kColValorOriginal), "1.000,00");
    EXPECT_EQ(celula(w.Gridtotal, 0, kColTotal), total);
    EXPECT_EQ(w.linhas()[0].tb_valor, "1.000,00");
    clica(w.cmdnovo);
  }
}

// Each box a command trusts once checked: its accepted text with a text
// added without typing is checked again by Calcular, with the message the
// same text typed gets, and no line is calculated.
TEST_F(TextosSemDigitarTest, EveryCheckedBoxIsReadAgainByCalcular) {
  auto& w = *tela_;
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_LANCAMENTO_OFIC = 1 WHERE CD_RECEITA = '0561';");
  // Lines ready for Calcular, every box accepted, the focus on the code.
  const auto pis = [&] {
    entra_pis("012025");
    digita(w.txtvalor, "10000", w.txtreceita);
  };
  const auto pis_com_vencimento_digitado = [&] {
    entra_pis("012025");
    w.cmbVcto->clear();
    w.cmbVcto->hide();
    w.txtvcto->show();
    digita(w.txtvcto, "250225", w.txtvalor);
    digita(w.txtvalor, "10000", w.txtreceita);
  };
  const auto irrf_com_multa = [&] {
    digita(w.txtreceita, "0561", w.TxtPA);
    digita(w.TxtPA, "0324", w.txtAuxiliar);
    digita(w.txtvalor, "1000", w.txtdtvctomulta);
    digita(w.txtdtvctomulta, "220424", w.txtpermultaof);
    digita(w.txtpermultaof, "75", w.txtreceita);
  };
  const auto ganho_de_capital = [&] {
    digita(w.txtreceita, "4600", w.TxtPA);
    digita(w.TxtPA, "112005", w.txtAuxiliar);
    digita(w.txtvalor, "1000", w.txtdtalienacao);
    digita(w.txtdtalienacao, "301105", w.txtreceita);
  };
  struct Caso {
    QLineEdit* caixa;
    std::function<void()> prepara;
    const char* aceito;  // the box's text once checked
    const char* acrescimo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {w.TxtPA, pis, "01/2025", "5", "Período de apuração inválido."},
      {w.txtvcto, pis_com_vencimento_digitado, "25/02/2025", "5", "Data de vencimento inválida."},
      {w.txtvalor, pis, "10.000,00", "5", kComoEscrever},
      {w.txtdtvctomulta, irrf_com_multa, "22/04/2024", "4", "Data multa de ofício inválida"},
      {w.txtpermultaof, irrf_com_multa, "75,0", "5", "Valor do percentual de Multa inválido."},
      {w.txtdtalienacao, ganho_de_capital, "30/11/2005", "5", "Data de alienação inválida."},
      {w.txtdtconsolidacao, pis, "30/10/2026", "5", "Data inválida."},
  };
  for (const Caso& c : casos) {
    for (const Via& via : kVias) {
      SCOPED_TRACE(::testing::Message() << c.caixa->objectName().toStdString() << ", " << via.nome);
      c.prepara();
      ASSERT_EQ(c.caixa->text().toStdString(), c.aceito);
      ASSERT_EQ(QApplication::focusWidget(), w.txtreceita);
      mensagens().clear();
      via.poe(c.caixa, QString::fromLatin1(c.acrescimo));
      const QString posto = c.caixa->text();
      clica(w.cmdincluir);
      EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + c.mensagem});
      EXPECT_EQ(w.linha_aux(), 0);
      EXPECT_EQ(c.caixa->text(), posto);
      clica(w.cmddesfazer);
      c.caixa->setText(QString::fromLatin1(c.aceito));  // the payment date is no entry of a line
      if (c.caixa == w.txtdtconsolidacao) digita(w.txtdtconsolidacao, "301026", w.txtreceita);
    }
  }
}

// A code changed after its check without typing (a blank or a digit
// dropped or pasted beside it, set from outside or through the screen
// reader) clears the revenue's name but leaves Calcular on, never a grey
// button that says nothing: Enter and Calcular check the code as leaving
// its box does. A blank beside the code is no part of it: the line is
// calculated with the code and the period and due date typed for it.
// Another text is refused with the code's message, the focus on the code
// and its text selected, and no line is calculated.
TEST_F(TextosSemDigitarTest, ACodeChangedWithoutTypingIsCheckedByEnterAndCalcular) {
  auto& w = *tela_;
  const std::pair<const char*, std::function<void()>> comandos[] = {
      {"Enter", [&] {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         processa();
       }},
      {"Calcular", [&] { clica(w.cmdincluir); }},
  };
  for (const auto& [nome, comando] : comandos) {
    for (const Via& via : kVias) {
      SCOPED_TRACE(::testing::Message() << nome << ", " << via.nome);
      const int linhas = w.linha_aux();
      entra_pis("012025");
      digita(w.txtvalor, "10000", w.txtdtconsolidacao);
      ASSERT_FALSE(w.txtdescricao->text().isEmpty());
      mensagens().clear();
      via.poe(w.txtreceita, QStringLiteral("5"));
      EXPECT_TRUE(w.txtdescricao->text().isEmpty());
      EXPECT_TRUE(w.cmdincluir->isEnabled());
      comando();
      EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + std::string(kReceitaInvalida)});
      EXPECT_EQ(QApplication::focusWidget(), w.txtreceita);
      EXPECT_EQ(w.txtreceita->selectedText(), "81095");
      EXPECT_EQ(w.linha_aux(), linhas);

      // Corrected to the code with a blank beside it.
      w.txtreceita->setText(QStringLiteral("8109"));
      w.txtdtconsolidacao->setFocus();
      processa();
      mensagens().clear();
      via.poe(w.txtreceita, QStringLiteral(" "));
      EXPECT_TRUE(w.cmdincluir->isEnabled());
      comando();
      EXPECT_EQ(mensagens(), std::vector<std::string>{});
      ASSERT_EQ(w.linha_aux(), linhas + 1);
      EXPECT_EQ(celula(w.gridmostra, linhas, kColReceita), "8109");
      EXPECT_EQ(w.linhas()[linhas].tb_pa, "01/2025");
      EXPECT_EQ(celula(w.gridmostra, linhas, kColValorOriginal), "10.000,00");
    }
  }
  // Another code put in its place is a new code: its name and
  // periodicities, the period typed for the other gone and asked for; no
  // line is priced with it.
  entra_pis("012025");
  digita(w.txtvalor, "10000", w.txtdtconsolidacao);
  const int linhas = w.linha_aux();
  mensagens().clear();
  w.txtreceita->setText(QStringLiteral("0561"));
  clica(w.cmdincluir);
  EXPECT_EQ(w.linha_aux(), linhas);
  EXPECT_FALSE(w.txtdescricao->text().isEmpty());
  EXPECT_EQ(w.TxtPA->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
  EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + std::string("Período de apuração inválido.")});
}

// A code or a percentage put in its box without typing is never cut at the
// length the box takes from the keyboard: a longer one stays whole and is
// refused with the box's message (81091 was read as the code 8109, 100,00
// as 100,0). Blanks around a code or a percentage pasted from a
// spreadsheet's cell are no part of it. Typing stops at the box's length,
// as before.
TEST_F(TextosSemDigitarTest, ALongerCodeOrPercentageIsRefusedWholeNotCut) {
  auto& w = *tela_;
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_LANCAMENTO_OFIC = 1 WHERE CD_RECEITA = '0561';");
  const auto irrf_com_multa = [&] {
    digita(w.txtreceita, "0561", w.TxtPA);
    digita(w.TxtPA, "0324", w.txtAuxiliar);
    digita(w.txtvalor, "1000", w.txtdtvctomulta);
    digita(w.txtdtvctomulta, "220424", w.txtreceita);
  };
  struct Caso {
    QLineEdit* caixa;
    QWidget* proximo;
    const char* posto;
    const char* fica;
    std::vector<std::string> mensagens;
  };
  const Caso casos[] = {
      {w.txtreceita, w.TxtPA, "81091", "81091", {kTitulo + std::string("Receita inválida.")}},
      {w.txtreceita, w.TxtPA, "8109 ", "8109", {}},
      {w.txtpermultaof, w.txtreceita, "100,00", "100,00",
       {kTitulo + std::string("Valor do percentual de Multa inválido.")}},
      {w.txtpermultaof, w.txtreceita, " 75,5 ", "75,5", {}},
  };
  for (const Caso& c : casos) {
    for (const Via& via : kVias) {
      SCOPED_TRACE(::testing::Message() << c.caixa->objectName().toStdString() << " " << c.posto << ", " << via.nome);
      clica(w.cmddesfazer);
      if (c.caixa == w.txtpermultaof) irrf_com_multa();
      c.caixa->setFocus();
      processa();
      c.caixa->clear();
      mensagens().clear();
      via.poe(c.caixa, QString::fromLatin1(c.posto));
      c.proximo->setFocus();
      processa();
      EXPECT_EQ(mensagens(), c.mensagens);
      EXPECT_EQ(c.caixa->text().toStdString(), c.fica);
      if (c.mensagens.empty()) continue;
      // Back in the box with the whole text selected: typed over, it goes.
      EXPECT_EQ(QApplication::focusWidget(), c.caixa);
      EXPECT_EQ(c.caixa->selectedText().toStdString(), c.fica);
    }
  }
  for (QLineEdit* caixa : {w.txtreceita, w.txtpermultaof}) {
    caixa->clear();
    caixa->setFocus();
    QTest::keyClicks(caixa, QStringLiteral("810,99"));
  }
  EXPECT_EQ(w.txtreceita->text().toStdString(), "810,");
  EXPECT_EQ(w.txtpermultaof->text().toStdString(), "810,9");
}

// The commands that read the payment date of the lines (Atualizar,
// Relatório, DARF) check one put in its box without typing first, as
// leaving the box does; the lines, the report and the slips keep the date
// they were calculated for.
TEST_F(TextosSemDigitarTest, APaymentDateNotCheckedIsCheckedByTheCommandsThatReadIt) {
  auto& w = *tela_;
  calcula_pis("012025", "10000");
  ASSERT_EQ(w.linha_aux(), 1);
  const std::string total = celula(w.Gridtotal, 0, kColTotal);
  int entregues = 0;
  define_entrega_darf([&](const TelaDarf&, VariaveisDarf&) { ++entregues; });
  const auto pdf = std::filesystem::temp_directory_path() / ("pelorn-relatorio-" + std::to_string(::getpid()) + ".pdf");
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  QPushButton* const comandos[] = {w.cmdatualizar, w.cmdRel, w.cmddarf};
  for (QPushButton* comando : comandos) {
    for (const Via& via : kVias) {
      SCOPED_TRACE(::testing::Message() << comando->objectName().toStdString() << ", " << via.nome);
      if (comando == w.cmdatualizar) carrega_linha(0);
      else w.txtreceita->setFocus();
      processa();
      mensagens().clear();
      via.poe(w.txtdtconsolidacao, QStringLiteral("5"));
      clica(comando);
      EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + std::string("Data inválida.")});
      EXPECT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);
      EXPECT_EQ(entregues, 0);
      EXPECT_FALSE(std::filesystem::exists(pdf));
      EXPECT_EQ(celula(w.Gridtotal, 0, kColTotal), total);
      digita(w.txtdtconsolidacao, "301026", w.Gridtotal);
      if (comando == w.cmdatualizar) clica(w.cmdnovo);
    }
  }
  ::unsetenv("PELORN_PRINT_PDF");
  std::filesystem::remove(pdf);
}

// A period pasted over a loaded line's period leaves the line's due date
// in place: Atualizar checks it for the new period rather than pricing the
// old date under it, and brings up the new period's legal date.
TEST_F(TextosSemDigitarTest, ALoadedLinesDueDateIsCheckedForAPeriodPutInItsBox) {
  auto& w = *tela_;
  calcula_pis("012025", "10000");
  const std::string total = celula(w.Gridtotal, 0, kColTotal);
  carrega_linha(0);
  ASSERT_EQ(QApplication::focusWidget(), w.TxtPA);
  mensagens().clear();
  w.TxtPA->selectAll();
  w.TxtPA->insert(QStringLiteral("03/2026"));
  ASSERT_EQ(w.txtvcto->text(), "25/02/2025");
  clica(w.cmdatualizar);
  EXPECT_EQ(mensagens(), std::vector<std::string>{kTitulo + std::string(kVencimentoForaDaLista) + "24/04/2026."});
  EXPECT_EQ(QApplication::focusWidget(), w.cmbVcto);
  EXPECT_EQ(w.cmbVcto->currentText(), "24/04/2026");
  EXPECT_EQ(celula(w.gridmostra, 0, kColVencimento), "25/02/2025");
  EXPECT_EQ(w.linhas()[0].tb_pa, "01/2025");
  EXPECT_EQ(celula(w.Gridtotal, 0, kColTotal), total);
}

// An alienation date put in its box without typing and left there when
// the code changes to one without alienation is no part of the line: the
// line is calculated and kept without it.
TEST_F(TextosSemDigitarTest, AnAlienationDateLeftBehindByAnotherCodeIsNoPartOfTheLine) {
  auto& w = *tela_;
  digita(w.txtreceita, "4600", w.TxtPA);
  ASSERT_TRUE(w.FrameAlienacao->isEnabled());
  test_support::solta(w.txtdtalienacao, QStringLiteral("30/11/20055"));
  entra_pis("012025");
  ASSERT_FALSE(w.FrameAlienacao->isEnabled());
  digita(w.txtvalor, "10000", w.cmdincluir);
  mensagens().clear();
  clica(w.cmdincluir);
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(w.linhas()[0].tb_dt_alienacao, "");
  EXPECT_EQ(celula(w.gridmostra, 0, kColTotal), "14.251,00");
}

// The tester's walk to its end: after the refused drops, the amounts typed
// instead are the lines, and the calculation saved reopens whole, each
// amount in the file the one accepted.
TEST_F(TextosSemDigitarTest, TheWalkIsSavedAndReopenedWhole) {
  auto& w = *tela_;
  calcula_pis("012025", "10000");
  entra_pis("022025", w.txtdtconsolidacao);
  test_support::solta(w.txtvalor, QStringLiteral("10.000,5"));
  clica(w.cmdincluir);
  digita(w.txtvalor, "10000,5", w.cmdincluir);
  clica(w.cmdincluir);
  entra_pis("032025");
  digita(w.txtvalor, "1000,5", w.txtdtconsolidacao);
  test_support::solta(w.txtvalor, QStringLiteral("abc"));
  clica(w.cmdincluir);
  digita(w.txtvalor, "1000,5", w.cmdincluir);
  clica(w.cmdincluir);
  carrega_linha(0);
  test_support::solta(w.txtvalor, QStringLiteral("5"));
  clica(w.cmdatualizar);
  clica(w.cmdnovo);
  ASSERT_EQ(mensagens().size(), 3u);
  ASSERT_EQ(w.linha_aux(), 3);
  std::vector<std::string> figuras;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < kColunas; ++c) figuras.push_back(celula(w.gridmostra, r, c));

  const auto arquivo = std::filesystem::temp_directory_path() / ("pelorn-caminhada-" + std::to_string(::getpid()) + ".pvdcalc");
  ASSERT_TRUE(w.salva_em(arquivo));
  const Leitura lida = le_arquivo_calculo(arquivo);
  ASSERT_EQ(lida.situacao, SituacaoLeitura::Lido);
  std::vector<std::string> valores;
  for (const auto& l : lida.arquivo.linhas) valores.push_back(l.valor);
  EXPECT_EQ(valores, (std::vector<std::string>{"10.000,00", "10.000,50", "1.000,50"}));

  mensagens().clear();
  tela_ = std::make_unique<TelaCalculoAutomatico>();
  tela_->show();
  ASSERT_TRUE(tela_->abre_de(arquivo));
  EXPECT_EQ(mensagens(), std::vector<std::string>{});
  ASSERT_EQ(tela_->linha_aux(), 3);
  std::vector<std::string> reabertas;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < kColunas; ++c) reabertas.push_back(celula(tela_->gridmostra, r, c));
  EXPECT_EQ(reabertas, figuras);
  std::filesystem::remove(arquivo);
}

}  // namespace
}  // namespace pelorn::calc
