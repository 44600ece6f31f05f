// The business taxes of the automatic calculation, through the screen as a
// user goes (offscreen, full reference database, São Paulo): code, the
// periodicity the screen offers, period, legal due date, amount, Calcular,
// then the DARF slips that the lines hand over.
//
// Every expected fine and interest below is worked out by hand from the
// law, for a payment on 15/10/2024 of R$ 1.000,00:
//   fine (Lei 9.430/1996 art. 61): 0,33 % a day from the day after the due
//     date up to the payment day, at most 20 %;
//   interest (art. 61 § 3 with art. 5 § 3): the monthly SELIC from the month
//     after the due date up to the month before the payment, plus 1 % for
//     the payment month. The SELIC months used (% a.m.): 2023: 02 0,92;
//     03 1,17; 04 0,92; 05 1,12; 06 1,07; 07 1,07; 08 1,14; 09 0,97; 10 1,00;
//     11 0,92; 12 0,89; 2024: 01 0,97; 02 0,80; 03 0,83; 04 0,89; 05 0,83;
//     06 0,79; 07 0,91; 08 0,87; 09 0,84.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program/calc_screen/calc_screen.h"
#include "screen_fixture.h"
#include "program/test_support/modal_boxes.h"
#include "program/test_support/work_folder.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

struct Debito {
  const char* receita;
  const char* periodicidade;  // the item the screen shows
  const char* pa_digitado;
  int vencimento_escolhido;   // item of the due-date list
  const char* vencimento;
  const char* pa_darf;        // the period date on the slip
  const char* pe_multa;
  const char* multa;
  const char* pe_juros;
  const char* juros;
  const char* total;
  const char* conta;
};

const Debito kDebitos[] = {
    {"0561", "Mensal", "0324", 0, "19/04/2024", "31/03/2024", "20", "200,00", "5,24", "52,40", "1.252,40",
     "IRRF 03/2024, due 19/04/2024: 179 days late, fine capped at 20 %; SELIC 05 to 09/2024 = 4,24 + 1"},
    {"8109", "Mensal", "0824", 0, "25/09/2024", "31/08/2024", "6,6", "66,00", "1", "10,00", "1.076,00",
     "PIS 08/2024, due Wednesday 25/09/2024: 26/09 to 15/10 = 20 days x 0,33 %; no SELIC month, 1 %"},
    {"0676", "Mensal", "1223", 0, "24/01/2024", "31/12/2023", "20", "200,00", "7,76", "77,60", "1.277,60",
     "IPI 12/2023, due 24/01/2024 (25/01 is the city's holiday); SELIC 02 to 09/2024 = 6,76 + 1"},
    {"2089", "Trimestral", "0422", 0, "31/01/2023", "31/12/2022", "20", "200,00", "19,92", "199,20", "1.399,20",
     "IRPJ 4th quarter 2022, single quota 31/01/2023; SELIC 02/2023 to 09/2024 = 18,92 + 1"},
    {"6012", "Trimestral", "0124", 2, "28/06/2024", "31/03/2024", "20", "200,00", "5,24", "52,40", "1.252,40",
     "CSLL 1st quarter 2024, third quota of the tax, due 28/06/2024 (30/06 a Sunday); the quotas bear interest "
     "from the second month after the quarter (art. 5 § 3 with art. 28): SELIC 05 to 09/2024 = 4,24 + 1"},
    {"2484", "Mensal", "1123", 0, "28/12/2023", "30/11/2023", "20", "200,00", "8,73", "87,30", "1.287,30",
     "CSLL estimate 11/2023, due 28/12/2023 (31/12 a Sunday, and the banks closed on Friday 29/12, the year's "
     "last business day); SELIC 01 to 09/2024 = 7,73 + 1"},
    {"2430", "Exercício", "23", 0, "31/03/2023", "31/12/2022", "20", "200,00", "19,92", "199,20", "1.399,20",
     "IRPJ balance of 2022 (exercise 2023), due 31/03/2023; interest from 1 February 2023 (art. 6 § 2): "
     "SELIC 02/2023 to 09/2024 = 18,92 + 1"},
    {"1150", "Decendial", "010124", 0, "15/01/2024", "10/01/2024", "20", "200,00", "7,76", "77,60", "1.277,60",
     "IOF first ten days of 01/2024, due 15/01/2024; SELIC 02 to 09/2024 = 6,76 + 1"},
};

class ReceitasAutomaticasTest : public test_support::TelaCalculoSaoPauloTest {
 protected:
  std::string celula(int r, int c) { return tela_->gridmostra->item(r, c)->text().toStdString(); }
};

TEST_F(ReceitasAutomaticasTest, OneDebtPerFamilyCalculatedAndHandedOver) {
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, "151024", w.txtreceita);
  int linha = 0;
  for (const Debito& d : kDebitos) {
    SCOPED_TRACE(d.conta);
    digita(w.txtreceita, d.receita, w.TxtPA);
    EXPECT_EQ(w.cmbtipoperiodo->currentText().toStdString(), d.periodicidade);
    digita(w.TxtPA, d.pa_digitado, w.txtAuxiliar);
    ASSERT_GT(w.cmbVcto->count(), d.vencimento_escolhido);
    w.cmbVcto->setCurrentIndex(d.vencimento_escolhido);
    digita(w.txtvalor, "1000", w.cmdincluir);
    EXPECT_EQ(w.txtvcto->text().toStdString(), d.vencimento);
    clica(w.cmdincluir);
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
    teste::PastaDeTrabalho::mensagens().clear();
    ASSERT_EQ(w.linha_aux(), linha + 1);
    EXPECT_EQ(celula(linha, 0), d.receita);
    EXPECT_EQ(celula(linha, 1), d.vencimento);
    EXPECT_EQ(celula(linha, 2), "1.000,00");
    EXPECT_EQ(celula(linha, 5), d.pe_multa);
    EXPECT_EQ(celula(linha, 6), d.multa);
    EXPECT_EQ(celula(linha, 7), d.pe_juros);
    EXPECT_EQ(celula(linha, 9), d.juros);
    EXPECT_EQ(celula(linha, 10), d.total);
    ++linha;
  }

  // One slip per line, each with the line's code, period and due date
  // (slips go to a PDF file in place of a printer).
  const auto pdf = std::filesystem::temp_directory_path() / ("pelorn-receitas-" + std::to_string(::getpid()) + ".pdf");
  ::setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  std::vector<TelaDarf> entregues;
  define_entrega_darf([&](const TelaDarf& d, VariaveisDarf&) { entregues.push_back(d); });
  clica(w.cmddarf);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(entregues.size(), std::size(kDebitos));
  for (std::size_t i = 0; i < entregues.size(); ++i) {
    SCOPED_TRACE(kDebitos[i].conta);
    EXPECT_EQ(entregues[i].cod_rec, kDebitos[i].receita);
    EXPECT_EQ(entregues[i].pa, kDebitos[i].pa_darf);
    EXPECT_EQ(entregues[i].dt_vcto, kDebitos[i].vencimento);
    EXPECT_EQ(entregues[i].val_receita, "1.000,00");
    EXPECT_EQ(entregues[i].val_multa, kDebitos[i].multa);
    EXPECT_EQ(entregues[i].val_juros, kDebitos[i].juros);
    EXPECT_FALSE(entregues[i].simples);
  }
  ::unsetenv("PELORN_PRINT_PDF");
  std::filesystem::remove(pdf);
}

// The periodicity of every code of the business-tax families: the only one
// the code has, so the list is shown and closed.
TEST_F(ReceitasAutomaticasTest, EachCodeOffersItsPeriodicity) {
  struct Caso {
    const char* periodicidade;
    std::vector<const char*> receitas;
  };
  const Caso casos[] = {
      {"Mensal", {"0561", "0588", "1708", "2063", "3208", "3280", "8045",  // IRRF
                  "8109", "6912", "8301", "4574", "2172", "5856", "7987",  // PIS/COFINS
                  "0676", "0668", "1097", "1020",                          // IPI
                  "2362", "5993", "2319", "2484", "2469"}},                // IRPJ/CSLL estimates
      {"Trimestral", {"2089", "0220", "3373", "1599", "2372", "6012", "2030"}},
      {"Exercício", {"2430", "2456", "2390", "6773"}},
      {"Decendial", {"1150", "7893", "3467", "5220", "6854"}},
  };
  auto& w = *tela_;
  for (const Caso& c : casos) {
    for (const char* receita : c.receitas) {
      SCOPED_TRACE(receita);
      digita(w.txtreceita, receita, w.TxtPA);
      EXPECT_EQ(w.txtreceita->text().toStdString(), receita) << "not kept for the automatic calculation";
      EXPECT_EQ(w.cmbtipoperiodo->currentText().toStdString(), c.periodicidade);
      EXPECT_EQ(w.cmbtipoperiodo->count(), 1);
      EXPECT_FALSE(w.cmbtipoperiodo->isEnabled());
    }
  }
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
}

// A period outside the code's rule windows has no legal due date here: the
// screen refuses it with its message (the debt goes to the manual DARF).
TEST_F(ReceitasAutomaticasTest, PeriodsBeforeTheFirstWindowAreRefused) {
  struct Caso {
    const char* receita;
    const char* pa;
    const char* porque;
  };
  const Caso casos[] = {
      {"0561", "0908", "monthly IRRF from 10/2008"},
      {"2172", "0908", "Cofins from 10/2008"},
      {"2089", "0496", "quarterly IRPJ from 1997"},
      {"6773", "97", "annual CSLL balance from the exercise 1998"},
      {"1150", "031207", "IOF from 01/2008"},
      {"1020", "0409", "IPI on cigarettes monthly from 05/2009"},
      {"0211", "08", "IRPF quotas from the exercise 2009"},
  };
  auto& w = *tela_;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.porque);
    w.TxtPA->clear();  // the refused period of the case before
    teste::PastaDeTrabalho::mensagens().clear();
    digita(w.txtreceita, c.receita, w.TxtPA);
    digita(w.TxtPA, c.pa, w.txtAuxiliar);
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(),
              std::vector<std::string>{
                  "Pelorn Vesto Dabril|Período de apuração inexistente para o Código de Receita informado."});
    EXPECT_EQ(w.cmbVcto->count(), 0);
  }
}

// The IRPF quotas (0211) of published figures, each on a screen of its own
// since the payment dates differ: R$ 1.000,00, the quota picked from the
// list the screen offers for the exercise.
struct QuotaIrpf {
  const char* pagamento;
  const char* exercicio;
  int quota;  // item of the due-date list
  const char* vencimento;
  const char* pe_juros;
  const char* juros;
  const char* conta;
};

class QuotasIrpfTest : public ReceitasAutomaticasTest, public ::testing::WithParamInterface<QuotaIrpf> {};

TEST_P(QuotasIrpfTest, PublishedInterestThroughTheScreen) {
  const QuotaIrpf& q = GetParam();
  SCOPED_TRACE(q.conta);
  auto& w = *tela_;
  digita(w.txtdtconsolidacao, q.pagamento, w.txtreceita);
  digita(w.txtreceita, "0211", w.TxtPA);
  EXPECT_EQ(w.cmbtipoperiodo->currentText().toStdString(), "Exercício");
  digita(w.TxtPA, q.exercicio, w.txtAuxiliar);
  ASSERT_EQ(w.cmbVcto->count(), 8);
  w.cmbVcto->setCurrentIndex(q.quota);
  digita(w.txtvalor, "1000", w.cmdincluir);
  EXPECT_EQ(w.txtvcto->text().toStdString(), q.vencimento);
  clica(w.cmdincluir);
  EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  ASSERT_EQ(w.linha_aux(), 1);
  EXPECT_EQ(celula(0, 1), q.vencimento);
  EXPECT_EQ(celula(0, 7), q.pe_juros);
  EXPECT_EQ(celula(0, 9), q.juros);
}

INSTANTIATE_TEST_SUITE_P(
    PublishedFigures, QuotasIrpfTest,
    ::testing::Values(
        QuotaIrpf{"311024", "24", 5, "31/10/2024", "4,41", "44,10", "2024, 6th quota on its day: SELIC 06 to 09/2024 + 1"},
        QuotaIrpf{"310524", "24", 0, "31/05/2024", "0", "0,00", "2024, 1st quota on its day: no interest"},
        QuotaIrpf{"020625", "25", 0, "30/05/2025", "1", "10,00", "2025, 1st quota paid 02/06/2025: 1 % in June"},
        QuotaIrpf{"291021", "21", 5, "29/10/2021", "2,54", "25,40", "2021, 6th quota on its day: SELIC 06 to 09/2021 + 1"},
        QuotaIrpf{"301026", "26", 5, "30/10/2026", "5,51", "55,10", "2026, 6th quota on its day: SELIC 06 to 09/2026 + 1"}));

}  // namespace
}  // namespace pelorn::calc
