// Texts that reach a box of the calculation screen without being typed
// into it: dropped from another program, inserted as a paste or the X
// selection's middle click does, set from outside, undone. Each is read
// again by the commands and refused as the same text typed is; a line is
// calculated and kept only from what the checks accepted.
#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/calc_screen/calc_screen.h"
#include "screen_fixture.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

constexpr const char* kTitulo = "Pelorn Vesto Dabril|";
const std::string kComoEscrever = "Valor inválido. Escreva o valor como 10000,50 ou 10.000,50.";

// A text dragged from another program and let go over the box, at its
// end: the box takes it without taking the focus.
void solta(QLineEdit* caixa, const QString& texto) {
  QMimeData dados;
  dados.setText(texto);
  const QPoint fim(caixa->width() - 2, caixa->height() / 2);
  QDragEnterEvent entrada(fim, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(caixa, &entrada);
  QDropEvent soltura(fim, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(caixa, &soltura);
  ASSERT_FALSE(caixa->hasFocus());
}

// The ways a text reaches a box without typing, each at the end of what
// the box holds.
struct Via {
  const char* nome;
  std::function<void(QLineEdit*, const QString&)> poe;
};
const Via kVias[] = {
    {"soltura", solta},
    {"insercao", [](QLineEdit* c, const QString& t) {
       c->end(false);
       c->insert(t);
     }},
    {"texto posto de fora", [](QLineEdit* c, const QString& t) { c->setText(c->text() + t); }},
};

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

}  // namespace
}  // namespace pelorn::calc
