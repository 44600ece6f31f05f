// A debt line given as four texts, on a copy of the full reference
// database (São Paulo, payment on 30/10/2026, today 14/12/2026): what a
// refused line is told, the amounts and the due dates it may be given with.
#include <gtest/gtest.h>

#include "platform/database.h"
#include "program/calc_screen/typed_line.h"
#include "program/shell/database_access.h"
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
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    const auto r = calcula({"8109", "01/2025", "25/02/2025", c.valor});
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
  const auto unica = calcula({"8109", "01/2025", "", "10000"});
  ASSERT_TRUE(unica.ok) << unica.erro;
  EXPECT_EQ(unica.linha.celulas[kColVencimento], "25/02/2025");
  EXPECT_EQ(unica.linha.celulas[kColTotal], "14.251,00");

  const auto varias = calcula({"6012", "01/2024", " ", "1000"});
  EXPECT_FALSE(varias.ok);
  EXPECT_EQ(varias.erro.rfind("Informe a data de vencimento. Vencimentos legais: ", 0), 0u) << varias.erro;
  EXPECT_NE(varias.erro.find("28/06/2024"), std::string::npos) << varias.erro;
}

// A code paid with the manual DARF is told so, as a saved calculation
// tells it.
TEST_F(LinhaDigitadaTest, ACodeOfTheManualDarfIsSentThere) {
  EXPECT_EQ(calcula({"0013", "01/2025", "25/02/2025", "100"}).erro, kReceitaDoDarfManual);
}

// A daily period is checked against the calendar of the municipality; a
// calendar that cannot be read is told (the service's number and text),
// never taken for a holiday ("não é dia útil") or a business day.
TEST_F(LinhaDigitadaTest, ACalendarThatCannotBeReadForADailyPeriodIsTold) {
  Connection(pasta_.banco().string(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Receita_Vencimento (CD_RECEITA, IN_PERIODICIDADE, Periodo_Inicial, Periodo_Final, "
                      "CD_TIPO_VCTO) VALUES ('8109', 'DI', NULL, NULL, '04');"
                      "DROP TABLE Dias_Inuteis_Nacional_Fixos;");
  const auto r = calcula({"8109", "15/01/2025", "", "100"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.erro.rfind("30004 - ", 0), 0u) << r.erro;
}

}  // namespace
}  // namespace pelorn::calc
