// Dates and periods typed on the calculation screen as people type them:
// the year in full, with separators, or the short form, all giving the same
// date and the same calculation; other forms refused with the box's message
// and the focus kept, no digit ever dropped while typing.
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/calc_screen/calc_screen.h"
#include "program/shell/state.h"
#include "screen_fixture.h"
#include "typed_marks.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

class DatasDigitadasTest : public test_support::TelaCalculoTest {
 protected:
  void SetUp() override {
    // Two SELIC months past the shipped series, so that December 2026 can
    // be paid; and the installation's place for the holiday tests.
    Connection(pasta_.banco().string(), OpenMode::ReadWrite)
        .execute_script("INSERT INTO Historico_Indices VALUES ('SELIC', '2026-10-01', 1.0105);"
                        "INSERT INTO Historico_Indices VALUES ('SELIC', '2026-11-01', 1.0100);");
    auto& e = shell::estado();
    e.cd_municipio = e.cd_municipio_fixo = "7107";
    e.sg_uf_fixo = "SP";
    TelaCalculoTest::SetUp();
  }
  // The line the acceptance names: PIS 8109 of 01/2025, due 25/02/2025,
  // R$ 10.000,00, with the period typed as given.
  void entra_pis(const char* pa) {
    auto& w = *tela_;
    digita(w.txtreceita, "8109", w.TxtPA);
    digita(w.TxtPA, pa, w.txtAuxiliar);
    EXPECT_EQ(w.TxtPA->text(), "01/2025");
    ASSERT_GT(w.cmbVcto->count(), 0);
    digita(w.txtvalor, "10000", w.cmdincluir);
    EXPECT_EQ(w.txtvcto->text(), "25/02/2025");
    clica(w.cmdincluir);
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  }
  // Every cell of the line and of the totals.
  std::vector<std::string> valores() {
    std::vector<std::string> v;
    for (QTableWidget* g : {tela_->gridmostra, tela_->Gridtotal})
      for (int c = 0; c < g->columnCount(); ++c)
        if (const auto* item = g->item(0, c)) v.push_back(item->text().toStdString());
    return v;
  }
};

TEST_F(DatasDigitadasTest, PaymentDateInEveryFormPeopleType) {
  auto& w = *tela_;
  struct Caso { const char* digitado; const char* mostrado; };
  const Caso casos[] = {
      {"141226", "14/12/2026"},     {"14122026", "14/12/2026"},  {"14/12/26", "14/12/2026"},
      {"14/12/2026", "14/12/2026"}, {"14.12.2026", "14/12/2026"}, {"14-12-2026", "14/12/2026"},
      // Refused with the box's message, the focus and the whole text kept.
      {"1412026", nullptr},         {"141220266", nullptr},      {"14/12/202", nullptr},
      {"14/1226", nullptr},         {"31/11/2026", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    teste::PastaDeTrabalho::mensagens().clear();
    digita(w.txtdtconsolidacao, c.digitado, w.txtreceita);
    if (c.mostrado) {
      EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
      EXPECT_EQ(w.txtdtconsolidacao->text().toStdString(), c.mostrado);
    } else {
      EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{"Pelorn Vesto Dabril|Data inválida."});
      EXPECT_EQ(QApplication::focusWidget(), w.txtdtconsolidacao);
      EXPECT_EQ(w.txtdtconsolidacao->text().toStdString(), c.digitado);
      digita(w.txtdtconsolidacao, "141226", w.txtreceita);
    }
  }
}

// The same payment date typed short or in full gives the same calculation,
// within the shipped SELIC series and past it.
TEST_F(DatasDigitadasTest, FullYearCalculatesAsTheShortForm) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "30102026", w.txtreceita);
  entra_pis("012025");
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(w.Gridtotal->item(0, 10)->text(), "14.251,00");
  const auto em_outubro = valores();

  struct Par { const char* curto; const char* inteiro; const char* mostrado; };
  const Par pares[] = {{"301026", "30/10/2026", "30/10/2026"}, {"141226", "14122026", "14/12/2026"}};
  for (const Par& p : pares) {
    SCOPED_TRACE(p.inteiro);
    digita(w.txtdtconsolidacao, "010926", w.txtreceita);  // another date in between: a recalculation
    digita(w.txtdtconsolidacao, p.curto, w.txtreceita);
    const auto curto = valores();
    digita(w.txtdtconsolidacao, "010926", w.txtreceita);
    digita(w.txtdtconsolidacao, p.inteiro, w.txtreceita);
    EXPECT_EQ(w.txtdtconsolidacao->text().toStdString(), p.mostrado);
    EXPECT_EQ(valores(), curto);
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  }
  // December: two more months of interest than October.
  EXPECT_NE(valores(), em_outubro);
}

TEST_F(DatasDigitadasTest, PeriodTypedInFullOrWithItsSlash) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  entra_pis("01/2025");
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(w.Gridtotal->item(0, 10)->text(), "14.251,00");
  // A form of no period is refused with the box's message, the focus and
  // every typed character kept.
  digita(w.txtreceita, "8109", w.TxtPA);
  digita(w.TxtPA, "1/2025", w.txtAuxiliar);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Período de apuração inválido."});
  EXPECT_EQ(QApplication::focusWidget(), w.TxtPA);
  EXPECT_EQ(w.TxtPA->text(), "1/2025");
}

// The alienation date (revenue 4600) takes the same forms; a form of no
// date is refused with the box's own message.
TEST_F(DatasDigitadasTest, AlienationDateInEveryForm) {
  auto& w = *tela_;
  digita(w.txtreceita, "4600", w.TxtPA);
  digita(w.TxtPA, "112005", w.txtAuxiliar);
  EXPECT_EQ(w.TxtPA->text(), "11/2005");
  teste::PastaDeTrabalho::mensagens().clear();
  for (const char* digitado : {"30112005", "30/11/05", "30.11.2005"}) {
    SCOPED_TRACE(digitado);
    digita(w.txtdtalienacao, digitado, w.txtvalor);
    EXPECT_EQ(w.txtdtalienacao->text(), "30/11/2005");
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  digita(w.txtdtalienacao, "3011205", w.txtvalor);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|Data de alienação inválida."});
  EXPECT_EQ(QApplication::focusWidget(), w.txtdtalienacao);
  EXPECT_EQ(w.txtdtalienacao->text(), "3011205");
}

// A box tells a text the user typed from one the program wrote, also after
// its maximum length changed (which clears the toolkit's own mark): a
// typed "dd/mm/aaaa" is checked, a written one counts as accepted.
TEST_F(DatasDigitadasTest, TypedTextIsToldFromTheProgramsText) {
  QLineEdit caixa;
  acompanha_digitacao(&caixa);
  caixa.show();
  QTest::keyClicks(&caixa, "13/12/2026");
  caixa.setMaxLength(10);
  EXPECT_TRUE(digitado(&caixa));
  EXPECT_FALSE(escrita_pelo_programa(&caixa));
  caixa.setText(QStringLiteral("14/12/2026"));
  EXPECT_FALSE(digitado(&caixa));
  EXPECT_TRUE(escrita_pelo_programa(&caixa));
}

}  // namespace
}  // namespace pelorn::calc
