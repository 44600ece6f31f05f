// Dates and periods typed on the calculation screen as people type them:
// the year in full, with separators, or the short form, all giving the same
// date and the same calculation; other forms refused with the box's message
// and the focus kept, no digit ever dropped while typing.
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/calc_screen/calc_screen.h"
#include "program/texts/date_texts.h"
#include "program/data/state.h"
#include "screen_fixture.h"
#include "typed_marks.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

class DatasDigitadasTest : public test_support::TelaCalculoTest {
 protected:
  void SetUp() override {
    prepara_sao_paulo_ate_dezembro();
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
  // Pastes a text through the clipboard over the whole box, then leaves it.
  void cola(QLineEdit* campo, const char* texto, QWidget* proximo) {
    campo->setFocus();
    QApplication::processEvents();
    campo->selectAll();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(texto));
    QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
    proximo->setFocus();
    processa();
  }
  // One box's table: each text typed (where it has no tab, which the
  // keyboard would take as a move) and pasted, then the box left towards
  // `proximo`. Accepted texts show their display form without a word; the
  // others are refused with the box's message, the focus and the text kept
  // (a pasted tab shows as a blank). `prepara` brings the screen to the box.
  struct Entrada {
    const char* texto;
    const char* aceito;  // nullptr: refused
  };
  void confere(QLineEdit* caixa, QWidget* proximo, std::initializer_list<Entrada> entradas, const char* recusa,
               const std::function<void()>& prepara = {}) {
    for (const Entrada& e : entradas) {
      for (const bool colado : {false, true}) {
        const std::string texto(e.texto);
        if (!colado && texto.find('\t') != std::string::npos) continue;
        SCOPED_TRACE(::testing::Message() << caixa->objectName().toStdString() << " [" << texto << "]"
                                          << (colado ? " pasted" : " typed"));
        if (prepara) prepara();
        teste::PastaDeTrabalho::mensagens().clear();
        if (colado) cola(caixa, e.texto, proximo);
        else digita(caixa, e.texto, proximo);
        if (e.aceito) {
          EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
          EXPECT_EQ(caixa->text().toStdString(), e.aceito);
          continue;
        }
        EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
                  std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + recusa});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        EXPECT_EQ(caixa->text(), QString::fromUtf8(e.texto).replace(QLatin1Char('\t'), QLatin1Char(' ')));
        // The whole text selected: what the user types next replaces it all.
        EXPECT_EQ(caixa->selectedText(), caixa->text());
        caixa->clear();  // an empty box is left without a check
      }
    }
    teste::PastaDeTrabalho::mensagens().clear();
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

// Blanks and tabs around a date, as a date copied from a spreadsheet or a
// document comes, never make the box cut the year: the payment date typed
// with two blanks before it gives the report of that very date.
TEST_F(DatasDigitadasTest, BlanksAroundThePaymentDateAreDroppedNotTheYear) {
  auto& w = *tela_;
  confere(w.txtdtconsolidacao, w.txtreceita,
          {{"  30/10/2026", "30/10/2026"}, {"30/10/2026   ", "30/10/2026"}, {"\t30/10/2026\t", "30/10/2026"},
           {" 301026 ", "30/10/2026"}, {"  30102026", "30/10/2026"},
           {"  30/10/20266", nullptr}, {"30/10/2026 1", nullptr}, {"  3010202612", nullptr}},
          "Data inválida.");
  digita(w.txtdtconsolidacao, "010926", w.txtreceita);
  entra_pis("0125");
  digita(w.txtdtconsolidacao, "  30/10/2026", w.txtreceita);
  EXPECT_EQ(w.txtdtconsolidacao->text(), "30/10/2026");
  EXPECT_EQ(w.Gridtotal->item(0, 10)->text(), "14.251,00");
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
}

// The period in each periodicity, the due date, the ex officio fine's due
// date and the alienation date: the same.
TEST_F(DatasDigitadasTest, BlanksAroundAPeriodAreDroppedNotTheYear) {
  auto& w = *tela_;
  struct Periodo { const char* receita; const char* periodicidade; std::initializer_list<Entrada> entradas; };
  const Periodo periodos[] = {
      {"8109", "Mensal",
       {{"  01/2025", "01/2025"}, {"01/2025  ", "01/2025"}, {"\t012025\t", "01/2025"}, {" 0125 ", "01/2025"},
        {"  01/20255", nullptr}, {"0120255", nullptr}}},
      {"0211", "Exercício", {{"  2020", "2020"}, {"2020\t", "2020"}, {" 20 ", "2020"}, {"  20201", nullptr}}},
      {"0220", "Trimestral", {{"  01/2024", "01/2024"}, {"\t0124", "01/2024"}, {"  01/20244", nullptr}}},
      {"1150", "Decendial",
       {{"  01/02/2024", "01/02/2024"}, {"010224\t", "01/02/2024"}, {"  01/02/20244", nullptr}}},
  };
  for (const Periodo& p : periodos) {
    confere(w.TxtPA, w.txtAuxiliar, p.entradas, "Período de apuração inválido.", [&] {
      digita(w.txtreceita, p.receita, w.TxtPA);
      ASSERT_EQ(w.cmbtipoperiodo->currentText(), QString::fromUtf8(p.periodicidade));
    });
  }
}

TEST_F(DatasDigitadasTest, BlanksAroundTheOtherDatesAreDroppedNotTheYear) {
  auto& w = *tela_;
  // The due date typed where the period offers no list of legal dates.
  confere(w.txtvcto, w.txtvalor,
          {{"  25/02/2025", "25/02/2025"}, {"\t250225 ", "25/02/2025"}, {"  25/02/20255", nullptr}},
          "Data de vencimento inválida.", [&] {
            digita(w.txtreceita, "8109", w.TxtPA);
            digita(w.TxtPA, "0125", w.txtAuxiliar);
            w.cmbVcto->clear();
            w.cmbVcto->hide();
            w.txtvcto->show();
          });
  // The ex officio fine's due date, on a code assessed ex officio.
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_LANCAMENTO_OFIC = 1 WHERE CD_RECEITA = '0561';");
  digita(w.txtreceita, "0561", w.TxtPA);
  digita(w.TxtPA, "0324", w.txtAuxiliar);
  ASSERT_EQ(w.txtvcto->text(), "19/04/2024");
  ASSERT_TRUE(w.txtdtvctomulta->isEnabled());
  confere(w.txtdtvctomulta, w.txtpermultaof,
          {{"  22/04/2024", "22/04/2024"}, {"220424\t", "22/04/2024"}, {"  22/04/20244", nullptr}},
          "Data multa de ofício inválida");
  // The alienation date of revenue 4600.
  digita(w.txtreceita, "4600", w.TxtPA);
  digita(w.TxtPA, "112005", w.txtAuxiliar);
  confere(w.txtdtalienacao, w.txtvalor,
          {{"  30/11/2005", "30/11/2005"}, {"\t301105\t", "30/11/2005"}, {"  30/11/20055", nullptr}},
          "Data de alienação inválida.");
}

// A refused text stays as it was typed: never rewritten into another form
// of the same date or period.
TEST_F(DatasDigitadasTest, RefusedTextStaysAsTyped) {
  auto& w = *tela_;
  struct Caso { QLineEdit* caixa; QWidget* proximo; const char* texto; const char* mensagem; };
  const Caso casos[] = {
      {w.TxtPA, w.txtAuxiliar, "13/2025", "Período de apuração inválido."},
      {w.TxtPA, w.txtAuxiliar, "131/2025", "Período de apuração inválido."},
      {w.txtdtconsolidacao, w.txtreceita, "13/12/2025", "A data informada é sábado ou domingo."},
      {w.txtdtconsolidacao, w.txtreceita, "14.12.2025", "A data informada é sábado ou domingo."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    if (c.caixa == w.TxtPA) digita(w.txtreceita, "8109", w.TxtPA);
    teste::PastaDeTrabalho::mensagens().clear();
    digita(c.caixa, c.texto, c.proximo);
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
              std::vector<std::string>{std::string("Pelorn Vesto Dabril|") + c.mensagem});
    EXPECT_EQ(QApplication::focusWidget(), c.caixa);
    EXPECT_EQ(c.caixa->text().toStdString(), c.texto);
    c.caixa->clear();
  }
  // The fine's due date on a Saturday, typed in its display form.
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("UPDATE Receita SET IN_LANCAMENTO_OFIC = 1 WHERE CD_RECEITA = '0561';");
  digita(w.txtreceita, "0561", w.TxtPA);
  digita(w.TxtPA, "0324", w.txtAuxiliar);
  teste::PastaDeTrabalho::mensagens().clear();
  digita(w.txtdtvctomulta, "20/04/2024", w.txtpermultaof);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
            std::vector<std::string>{"Pelorn Vesto Dabril|A data de vencimento informada não é dia útil."});
  EXPECT_EQ(QApplication::focusWidget(), w.txtdtvctomulta);
  EXPECT_EQ(w.txtdtvctomulta->text(), "20/04/2024");
}

// A box counts as accepted only the text its check accepted, until any
// change: a text typed, or set from outside, is checked, also when it is
// the accepted text again.
TEST_F(DatasDigitadasTest, OnlyTheAcceptedTextCountsAsChecked) {
  QLineEdit caixa;
  acompanha_aceite(&caixa);
  caixa.show();
  QTest::keyClicks(&caixa, "13/12/2026");
  EXPECT_FALSE(aceito(&caixa));
  caixa.setText(QStringLiteral("14/12/2026"));
  EXPECT_FALSE(aceito(&caixa));
  marca_aceito(&caixa);
  EXPECT_TRUE(aceito(&caixa));
  caixa.setMaxLength(10);
  EXPECT_EQ(texto_aceito(&caixa), "14/12/2026");
  caixa.setText(QStringLiteral("15/12/2026"));
  EXPECT_FALSE(aceito(&caixa));
  caixa.setText(QStringLiteral("14/12/2026"));
  EXPECT_FALSE(aceito(&caixa));
  EXPECT_EQ(texto_aceito(&caixa), std::nullopt);
  caixa.clear();
  EXPECT_EQ(texto_aceito(&caixa), "");
}

}  // namespace
}  // namespace pelorn::calc
