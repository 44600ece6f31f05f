/*
 * Tests the text helpers for a period of assessment. formata_pa checks an expanded period text
 * against its periodicity. edita_pa and edita_pa_envertida give the slashed form and a year-first
 * key. em_digitacao, expande_pa and expande_digitado turn typed short forms into expanded ones.
 * partes_do_pa splits a period into year, month and day, and lookups map period-type items to
 * codes and masks. Each table-driven test calls SCOPED_TRACE, so a failing row names its
 * periodicity and text.
 */
#include <gtest/gtest.h>

#include <string>

#include "program/line_rules/period_forms.h"

namespace pelorn::calc {
namespace {

// One row for formata_pa: the period-type item, the expanded digits (no slashes), the result
// passed in, and the result expected. The rows show 1 on refusal. A valid text returns the result
// passed in unchanged (14 stays 14), and so does a periodicity the function does not check
// (Bimestral, 7 stays 7).
struct CasoPa {
  const char* periodicidade;
  const char* expandido;
  int retorno_entrada;
  int esperado;
};

TEST(PeriodForms, FinalValidityTestOfTheExpandedText) {
  const CasoPa casos[] = {
      // Weekly: five Saturdays in January and July 2005, four in February.
      {"Semanal", "05012005", 0, 0},
      {"Semanal", "05072005", 0, 0},
      {"Semanal", "05022005", 0, 1},
      {"Semanal", "04022005", 0, 0},
      {"Semanal", "05022009", 0, 1},
      {"Semanal", "06012005", 0, 1},
      // Sub-period limits; the quarter number only meets the month rule.
      {"Trimestral", "052005", 0, 0},
      {"Trimestral", "122005", 0, 0},
      {"Trimestral", "132005", 0, 1},
      {"Semestral", "032005", 0, 1},
      {"Quinzenal", "03032005", 0, 1},
      {"Decendial", "04032005", 0, 1},
      {"Decendial", "03032005", 0, 0},
      // A valid month never resets an earlier result.
      {"Mensal", "072005", 14, 14},
      {"Mensal", "132005", 14, 1},
      {"Mensal", "002005", 0, 1},
      // Daily: a real calendar date.
      {"Diário", "31022005", 0, 1},
      {"Diário", "29022004", 0, 0},
      // Yearly: not before 1994; the length must fit.
      {"Exercício", "1993", 0, 1},
      {"Exercício", "1994", 0, 0},
      {"Exercício", "94", 0, 1},
      // Another text leaves the result alone.
      {"Bimestral", "052005", 7, 7},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.periodicidade) + " " + c.expandido);
    std::string pa = c.expandido;
    EXPECT_EQ(formata_pa(c.periodicidade, pa, c.retorno_entrada), c.esperado);
  }
}

TEST(PeriodForms, EditedFormAndKey) {
  // edita_pa chooses slashes by length: six digits give mm/yyyy, eight give dd/mm/yyyy, and four
  // come back unchanged.
  EXPECT_EQ(edita_pa("032005"), "03/2005");
  EXPECT_EQ(edita_pa("15032005"), "15/03/2005");
  EXPECT_EQ(edita_pa("2005"), "2005");
  EXPECT_EQ(tamanho_edita_pa("15032005"), 10);
  // The year-first key sorts periods by date: "01102008" gives "20081001". A length with no known
  // form, such as seven digits, comes back as it is.
  EXPECT_EQ(edita_pa_envertida("032005"), "200503");
  EXPECT_EQ(edita_pa_envertida("01102008"), "20081001");
  EXPECT_EQ(edita_pa_envertida("2005"), "2005");
  EXPECT_EQ(edita_pa_envertida("1234567"), "1234567");
}

TEST(PeriodForms, TypingFormAndItsExpansion) {
  struct Caso {
    const char* periodicidade;
    const char* texto;
    bool digitacao;
    const char* editado;  // edita_pa(expande_pa(texto)) of a typing form
  };
  // Two-digit years take a century from their value: 25 gives 2025 and 63 gives 2063, but 64 gives
  // 1964. The split therefore lies between 63 and 64.
  const Caso casos[] = {
      {"Exercício", "25", true, "2025"},
      {"Mensal", "0125", true, "01/2025"},
      {"Trimestral", "0463", true, "04/2063"},
      {"Semestral", "0264", true, "02/1964"},
      {"Diário", "240225", true, "24/02/2025"},
      {"Semanal", "050105", true, "05/01/2005"},
      // Already written out, cut short, not digits, or no periodicity.
      {"Mensal", "01/2025", false, ""},
      {"Mensal", "012", false, ""},
      {"Mensal", "01a5", false, ""},
      {"Exercício", "2025", false, ""},
      {"Bimestral", "0125", false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.periodicidade) + " " + c.texto);
    EXPECT_EQ(em_digitacao(c.periodicidade, c.texto), c.digitacao);
    if (c.digitacao) {
      EXPECT_EQ(edita_pa(expande_pa(c.texto)), c.editado);
    }
  }
}

// Each kind of period box, typed as people type it: the period it shows
// once written out, or a refusal (none).
TEST(PeriodForms, TypedPeriodsInEveryForm) {
  struct Caso { const char* periodicidade; const char* digitado; const char* mostrado; };
  // The typed form accepts '/', '.' or '-' as separators and a two- or four-digit year, but it
  // needs two-digit day and month parts, so "1/2025" is refused.
  const Caso casos[] = {
      {"Exercício", "25", "2025"},  {"Exercício", "2025", "2025"},  {"Exercício", "1964", "1964"},
      {"Exercício", "5", nullptr},  {"Exercício", "202", nullptr},  {"Exercício", "20255", nullptr},
      {"Mensal", "0125", "01/2025"}, {"Mensal", "012025", "01/2025"}, {"Mensal", "01/25", "01/2025"},
      {"Mensal", "01/2025", "01/2025"}, {"Mensal", "01.2025", "01/2025"}, {"Mensal", "01-25", "01/2025"},
      {"Mensal", "1/2025", nullptr}, {"Mensal", "01/202", nullptr}, {"Mensal", "01202", nullptr},
      {"Trimestral", "032025", "03/2025"}, {"Semestral", "02/2024", "02/2024"},
      {"Diário", "240225", "24/02/2025"}, {"Diário", "24022025", "24/02/2025"},
      {"Diário", "24/02/2025", "24/02/2025"},
      {"Quinzenal", "02/03/2005", "02/03/2005"}, {"Decendial", "03.01.2009", "03/01/2009"},
      {"Semanal", "0501200", nullptr}, {"Semanal", "05/01/205", nullptr},
      {"Bimestral", "0125", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.periodicidade) + " " + c.digitado);
    const auto expandido = expande_digitado(c.periodicidade, c.digitado);
    ASSERT_EQ(expandido.has_value(), c.mostrado != nullptr);
    if (expandido) {
      EXPECT_EQ(edita_pa(*expandido), c.mostrado);
    }
  }
  // The maximum typed lengths match the full slashed forms: 4 for yyyy, 7 for mm/yyyy and 10 for
  // dd/mm/yyyy.
  EXPECT_EQ(tamanho_maximo_digitado("Exercício"), 4);
  EXPECT_EQ(tamanho_maximo_digitado("Mensal"), 7);
  EXPECT_EQ(tamanho_maximo_digitado("Semanal"), 10);
}

TEST(PeriodForms, PeriodPartsByLengthAndByPeriodicity) {
  PartesPeriodo p;
  ASSERT_TRUE(partes_do_pa("15/03/2005", p));
  // Parts that are missing are filled with zeros: "03/2005" gives year 2005, month 03 and day 00.
  // A five-character text has no known form and is refused.
  EXPECT_EQ(p.ano + p.mes + p.dia, "20050315");
  ASSERT_TRUE(partes_do_pa("03/2005", p));
  EXPECT_EQ(p.ano + p.mes + p.dia, "20050300");
  ASSERT_TRUE(partes_do_pa("2004", p));
  EXPECT_EQ(p.ano + p.mes + p.dia, "20040000");
  EXPECT_FALSE(partes_do_pa("03051", p));
  ASSERT_TRUE(partes_por_periodicidade("Diário", "15/03/2005", p));
  EXPECT_EQ(p.ano + "|" + p.mes + "|" + p.dia, "2005|03|15");
  ASSERT_TRUE(partes_por_periodicidade("Exercício", "2004", p));
  EXPECT_EQ(p.ano + "|" + p.mes + "|" + p.dia, "2004|00|00");
}

TEST(PeriodForms, PeriodicityTexts) {
  EXPECT_EQ(codigo_periodicidade("Diário"), "DI");
  // The match is on the exact text: without the accent, "Diario" has no code.
  EXPECT_EQ(codigo_periodicidade("Diario"), "");
  EXPECT_EQ(item_da_periodicidade("AN"), "Exercício");
  // SE is a known code with no item, so it maps to an empty text.
  EXPECT_EQ(item_da_periodicidade("SE"), "");
  ASSERT_NE(periodicidade("Quinzenal"), nullptr);
  EXPECT_STREQ(periodicidade("Quinzenal")->mascara, "QQMMAA");
}

TEST(PeriodForms, PeriodTypeListOfARevenueCode) {
  // In the order read; a code without item (SE) or unknown is left out.
  EXPECT_EQ(itens_de_periodicidade({"ME", "SE", "XX", "AN"}), (std::vector<std::string>{"Mensal", "Exercício"}));
  EXPECT_TRUE(itens_de_periodicidade({"SE"}).empty());
}

}  // namespace
}  // namespace pelorn::calc
