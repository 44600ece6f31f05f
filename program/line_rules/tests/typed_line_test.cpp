// A debt line given as four texts, on a copy of the full reference
// database (São Paulo, payment on 30/10/2026, today 14/12/2026): what a
// refused line is told, the amounts and the due dates it may be given with.
#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/line_rules/typed_line.h"
#include "program/data/database_access.h"
#include "program/test_support/work_folder.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;

class LinhaDigitadaTest : public ::testing::Test {
 protected:
  LinhaDigitadaTest() : pasta_(teste::PastaDeTrabalho::base_completa()) {}
  ResultadoDigitada calcula(const LinhaDigitada& d) {
    ContextoLinhas c{shell::texto_conexao(), "14/12/2026", "30/10/2026", "7107", "SP", &objeto_, {}, {}};
    return calcula_linha_digitada(d, c);
  }
  teste::PastaDeTrabalho pasta_;
  clsVetrasco objeto_;
};

TEST_F(LinhaDigitadaTest, AmountsInTheFormsPeopleTypeAndTheGridShowsOthersRefusedByName) {
  struct Caso {
    const char* valor;
    const char* total;  // empty: refused with `erro`
    const char* erro;
  };
  const Caso casos[] = {
      {"10000,5", "14.251,71", ""},
      {"10.000,00 ", "14.251,00", ""},
      {" 10000", "14.251,00", ""},
      // A cell or a text copied from a spreadsheet brings tabs and line ends.
      {"\t10000,5\t", "14.251,71", ""},
      {"10.000,00\r\n", "14.251,00", ""},
      {"\t15.000\t", "", "Valor inválido: 15.000. Escreva o valor como 10000,50 ou 10.000,50."},
      // A long text is quoted cut short.
      {"12345678901234567890123456789012345678901234567890", "",
       "Valor excede o limite do Sistema: 1234567890123456789012345678901234567890…."},
      {"15.000", "", "Valor inválido: 15.000. Escreva o valor como 10000,50 ou 10.000,50."},
      {"10,505", "", "Valor inválido: 10,505. Escreva o valor como 10000,50 ou 10.000,50."},
      {"", "", "Valor inválido: vazio. Escreva o valor como 10000,50 ou 10.000,50."},
      {"99.999.999,00", "", "Valor excede o limite do Sistema: 99.999.999,00."},
      {"10\u00A0000,50", "",
       "Valor inválido: 10\u00A0000,50. O valor tem um espaço não separável entre os algarismos: apague-o e escreva "
       "o valor como 10000,50 ou 10.000,50."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    const auto r = calcula({"8109", "01/2025", "25/02/2025", c.valor, "", ""});
    EXPECT_EQ(r.ok, *c.total != '\0');
    EXPECT_EQ(r.erro, c.erro);
    if (r.ok) {
      EXPECT_EQ(r.linha.celulas[kColTotal], c.total);
    }
  }
}

// An empty due date is the period's one legal date when it has just one,
// as the screen fills it; otherwise it is asked for, with the legal dates.
TEST_F(LinhaDigitadaTest, AnEmptyDueDateIsTheOnlyLegalOneOrAskedFor) {
  const auto unica = calcula({"8109", "01/2025", "", "10000", "", ""});
  ASSERT_TRUE(unica.ok) << unica.erro;
  EXPECT_EQ(unica.linha.celulas[kColVencimento], "25/02/2025");
  EXPECT_EQ(unica.linha.celulas[kColTotal], "14.251,00");

  const auto varias = calcula({"6012", "01/2024", " ", "1000", "", ""});
  EXPECT_FALSE(varias.ok);
  EXPECT_EQ(varias.erro.rfind("Informe a data de vencimento. Vencimentos legais: ", 0), 0u) << varias.erro;
  EXPECT_NE(varias.erro.find("28/06/2024"), std::string::npos) << varias.erro;
}

// A due date in any form the date box takes is that date; a text that is
// no date is told so, not taken for a date outside the period.
TEST_F(LinhaDigitadaTest, DueDatesInTheFormsOfTheDateBox) {
  struct Caso {
    const char* vencimento;
    const char* erro;  // empty: calculated with 25/02/2025
  };
  const Caso casos[] = {
      {"250225", ""},
      {"25.02.2025", ""},
      {"\u00A025/02/25 ", ""},
      {"25022025", ""},
      {"25/2/2025", "Data de vencimento inválida."},
      {"abc", "Data de vencimento inválida."},
      {"31/02/2025", "Data de vencimento inválida."},
      {"260225", "Data de vencimento incompatível com período de apuração. Vencimento legal: 25/02/2025."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.vencimento);
    const auto r = calcula({"8109", "01/2025", c.vencimento, "10000", "", ""});
    EXPECT_EQ(r.erro, c.erro);
    if (r.ok) {
      EXPECT_EQ(r.linha.celulas[kColVencimento], "25/02/2025");
    }
  }
}

// A capital gain (4600) takes the date of the sale and the art. 39 answer
// where the screen asks them, checked as the screen checks them: a sale
// under art. 39 paid in time has no late-payment fine.
TEST_F(LinhaDigitadaTest, CapitalGainTakesTheSaleDateAndTheArt39Answer) {
  struct Caso {
    LinhaDigitada linha;
    const char* multa;  // late-payment fine; empty: refused with `erro`
    const char* total;
    const char* erro;
  };
  const Caso casos[] = {
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "15/05/2026", "sim"}, "0,00", "1.043,90", ""},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "150526", " SIM "}, "0,00", "1.043,90", ""},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "15/05/2026", "não"}, "200,00", "1.243,90", ""},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "15/05/2026", ""}, "200,00", "1.243,90", ""},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "", "sim"}, "", "", "Informe a data de alienação (coluna alienacao_data)."},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "31/05/26x", "sim"}, "", "", "Data de alienação inválida."},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "01/06/2026", ""}, "", "",
       "A Data de alienação é maior que o Período de apuração."},
      {{"4600", "05/2026", "30/06/2026", "1.000,00", "15/05/2026", "talvez"}, "", "",
       "Resposta do art. 39 inválida: talvez. Escreva sim ou não."},
      {{"4600", "10/2005", "", "1.000,00", "13/10/2005", "sim"}, "", "",
       "A vigência inicial do art. 39 da Lei 11.196/2005 é 14/10/2005."},
      {{"4600", "09/2005", "", "1.000,00", "13/09/2005", "sim"}, "", "",
       "A pergunta do art. 39 da Lei 11.196/2005 não se aplica a período de apuração anterior a 10/2005."},
      {{"8109", "01/2025", "25/02/2025", "10000", "", "não"}, "", "",
       "A data de alienação e a resposta do art. 39 só se informam para a receita 4600 sem multa de ofício."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linha.periodo + " " + c.linha.alienacao_data + " " + c.linha.alienacao_art39);
    const auto r = calcula(c.linha);
    EXPECT_EQ(r.erro, c.erro);
    EXPECT_EQ(r.ok, *c.multa != '\0');
    if (r.ok) {
      EXPECT_EQ(r.linha.celulas[kColMultaMora], c.multa);
      EXPECT_EQ(r.linha.celulas[kColTotal], c.total);
      EXPECT_EQ(r.linha.tb_dt_alienacao, "15/05/2026");
    }
  }
}

// A code paid with the manual DARF is told so, as a saved calculation
// tells it.
TEST_F(LinhaDigitadaTest, ACodeOfTheManualDarfIsSentThere) {
  EXPECT_EQ(calcula({"0013", "01/2025", "25/02/2025", "100", "", ""}).erro, kReceitaDoDarfManual);
}

// A daily period is checked against the calendar of the municipality; a
// calendar that cannot be read is told (the service's number and text),
// never taken for a holiday ("não é dia útil") or a business day.
TEST_F(LinhaDigitadaTest, ACalendarThatCannotBeReadForADailyPeriodIsTold) {
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Receita_Vencimento (CD_RECEITA, IN_PERIODICIDADE, Periodo_Inicial, Periodo_Final, "
                      "CD_TIPO_VCTO) VALUES ('8109', 'DI', NULL, NULL, '04');"
                      "DROP TABLE Dias_Inuteis_Nacional_Fixos;");
  const auto r = calcula({"8109", "15/01/2025", "", "100", "", ""});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.erro.rfind("30004 - ", 0), 0u) << r.erro;
}

}  // namespace
}  // namespace pelorn::calc
