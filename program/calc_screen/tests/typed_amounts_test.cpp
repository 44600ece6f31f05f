// The amount box of the calculation screen as people type and paste into
// it: a refused text stays exactly as typed, selected in its box, and every
// later key (Tab, "Calcular", "Atualizar") reads it again and refuses it
// again; a pasted text is never cut at a length.
#include <QClipboard>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/calc_screen/calc_screen.h"
#include "program/texts/money_texts.h"
#include "program/data/state.h"
#include "screen_fixture.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

constexpr const char* kTitulo = "Pelorn Vesto Dabril|";
constexpr const char* kComoEscrever = "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.";

class ValoresDigitadosTest : public test_support::TelaCalculoTest {
 protected:
  void SetUp() override {
    prepara_sao_paulo_ate_dezembro();
    TelaCalculoTest::SetUp();
    auto& w = *tela_;
    digita(w.txtdtconsolidacao, "301026", w.txtreceita);
    entra_pis();
  }
  // PIS 8109 of 01/2025: its due date comes from the period's list.
  void entra_pis() {
    auto& w = *tela_;
    digita(w.txtreceita, "8109", w.TxtPA);
    digita(w.TxtPA, "012025", w.txtAuxiliar);
    ASSERT_EQ(w.TxtPA->text(), "01/2025");
    teste::PastaDeTrabalho::mensagens().clear();
  }
  void cola(QLineEdit* campo, const char* texto) {
    campo->setFocus();
    QApplication::processEvents();
    campo->selectAll();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(texto));
    QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
  }
  // The box's refusal, the n-th message: the focus back in the box, its
  // text as typed and selected whole.
  void recusado(std::size_t n, const QString& digitado, const std::string& mensagem = kComoEscrever) {
    auto& w = *tela_;
    const auto& m = teste::PastaDeTrabalho::mensagens();
    ASSERT_EQ(m.size(), n);
    EXPECT_EQ(m.back(), kTitulo + mensagem);
    EXPECT_EQ(QApplication::focusWidget(), w.txtvalor);
    EXPECT_EQ(w.txtvalor->text(), digitado);
    EXPECT_EQ(w.txtvalor->selectedText(), digitado);
  }
  std::string celula(QTableWidget* g, int r, int c) { return g->item(r, c)->text().toStdString(); }
};

TEST_F(ValoresDigitadosTest, RefusedAmountIsKeptThroughTabAndCalcular) {
  auto& w = *tela_;
  for (const char* texto : {"10.000", "15.000", "1.234,5", "10.000,5", "1500.5", "150.75", "10,505", "-5", "+5",
                            "1 000", "R$ 1.234,56"}) {
    SCOPED_TRACE(texto);
    const QString digitado = QString::fromUtf8(texto);
    teste::PastaDeTrabalho::mensagens().clear();
    w.txtvalor->setFocus();
    QApplication::processEvents();
    w.txtvalor->selectAll();
    QTest::keyClicks(w.txtvalor, digitado);
    QTest::keyClick(w.txtvalor, Qt::Key_Tab);
    processa();
    recusado(1, digitado);
    QTest::keyClick(w.txtvalor, Qt::Key_Tab);
    processa();
    recusado(2, digitado);
    clica(w.cmdincluir);
    recusado(3, digitado);
    QTest::keyClick(w.txtvalor, Qt::Key_Return);  // Enter: "Calcular", the default command
    processa();
    recusado(4, digitado);
    EXPECT_EQ(w.linha_aux(), 0);
  }
  // An amount of zero is written right: the refusal says no more.
  teste::PastaDeTrabalho::mensagens().clear();
  digita(w.txtvalor, "0,00", w.cmdincluir);
  recusado(1, "0,00", "Valor inválido.");
  // Typed again in a form of an amount, it is the amount calculated.
  teste::PastaDeTrabalho::mensagens().clear();
  digita(w.txtvalor, "10000,5", w.cmdincluir);
  EXPECT_EQ(w.txtvalor->text(), "10.000,50");
  clica(w.cmdincluir);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(celula(w.gridmostra, 0, 2), "10.000,50");
  EXPECT_EQ(celula(w.Gridtotal, 0, 10), "14.251,71");
}

// Over a line of the grid, "Atualizar" refuses the kept text and leaves the
// line as it was; the amount the program wrote is shown in its typing form
// when the box is entered.
TEST_F(ValoresDigitadosTest, UpdateOfALineRefusesTheKeptText) {
  auto& w = *tela_;
  digita(w.txtvalor, "10000", w.cmdincluir);
  clica(w.cmdincluir);
  ASSERT_EQ(w.linha_aux(), 1);
  QTest::mouseClick(w.gridmostra->viewport(), Qt::LeftButton, {},
                    w.gridmostra->visualItemRect(w.gridmostra->item(0, 0)).center());
  processa();
  teste::PastaDeTrabalho::mensagens().clear();
  EXPECT_EQ(w.txtvalor->text(), "10.000,00");
  w.txtvalor->setFocus();
  processa();
  EXPECT_EQ(w.txtvalor->text(), "10000");
  EXPECT_EQ(w.txtvalor->selectedText(), "10000");
  QTest::keyClicks(w.txtvalor, "10.000,5");
  clica(w.cmdatualizar);
  recusado(1, "10.000,5");
  clica(w.cmdatualizar);
  recusado(2, "10.000,5");
  EXPECT_EQ(celula(w.gridmostra, 0, 2), "10.000,00");
  EXPECT_EQ(celula(w.Gridtotal, 0, 10), "14.251,00");
  EXPECT_EQ(w.linhas()[0].tb_valor, "10.000,00");
}

// A pasted amount is read whole, the white space around it dropped, at any
// length; a text too long for an amount is refused and kept.
TEST_F(ValoresDigitadosTest, PastedAmountsAreReadWhole) {
  auto& w = *tela_;
  struct Caso { const char* colado; const char* aceito; const char* mensagem; };
  const Caso casos[] = {
      {"          10000,50", "10.000,50", nullptr},
      {"\t10.000,50\r\n", "10.000,50", nullptr},
      {"\u00A0\u00A010.000,50\u202F", "10.000,50", nullptr},
      {"            0000000000010000,5", "10.000,50", nullptr},
      {"     1234567890123,45", nullptr, "Valor excede o limite do Sistema."},
      {"10\u00A0000,50", nullptr, shell::kValorComEspacoRigido.c_str()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.colado);
    teste::PastaDeTrabalho::mensagens().clear();
    cola(w.txtvalor, c.colado);
    const QString colado = w.txtvalor->text();
    QTest::keyClick(w.txtvalor, Qt::Key_Tab);
    processa();
    if (c.aceito) {
      EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
      EXPECT_EQ(w.txtvalor->text().toStdString(), c.aceito);
    } else {
      recusado(1, colado, c.mensagem);
      w.txtvalor->clear();
    }
  }
}

}  // namespace
}  // namespace pelorn::calc
