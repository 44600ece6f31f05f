// Shared checking and formatting routines: date texts, check digits and
// money texts, each as a table of cases.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program/texts/check_digits.h"
#include "program/texts/command_name.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"

namespace pelorn::shell {
namespace {

// ---- date texts ----------------------------------------------------------

TEST(DateTexts, RegionalDateSplitByFormat) {
  struct Case { const char* formato; const char* data; const char* dia; const char* mes; const char* ano; };
  const Case cases[] = {
      {"dd/MM/yyyy", "05/03/2024", "05", "03", "2024"},
      {"M/d/yyyy", "3/5/2024", "05", "03", "2024"},
      {"dd/MM/yy", "05/03/63", "05", "03", "2063"},  // pivot 64
      {"dd/MM/yy", "05/03/64", "05", "03", "1964"},
      {"yyyy-MM-dd", "2024-03-05", "05", "03", "2024"},
      {"d.M.yy", "5.3.99", "05", "03", "1999"},
      {"dd/yyyy/MM", "05/2024/03", "05", "03", "2024"},
      {"dd/yy/MM", "05/24/03", "05", "03", "2024"},
      {"M/yyyy/d", "3/2024/5", "05", "03", "2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.formato << " " << c.data);
    const DataRegional r = converte_data_regional(c.data, c.formato);
    EXPECT_EQ(r.dia, c.dia);
    EXPECT_EQ(r.mes, c.mes);
    EXPECT_EQ(r.ano, c.ano);
    EXPECT_EQ(r.data, std::string(c.dia) + "/" + c.mes + "/" + c.ano);
  }
}

TEST(DateTexts, ShortDateFormatNeedsTwoYearDigits) {
  EXPECT_EQ(ajusta_formato_data("dd/MM/yyyy"), "dd/MM/yyyy");
  EXPECT_EQ(ajusta_formato_data("M/d/yy"), "M/d/yy    ");
  EXPECT_EQ(ajusta_formato_data("dddd, d 'de' MMMM"), "dddd, d 'd");
  EXPECT_TRUE(formato_ano_valido("dd/MM/yy"));
  EXPECT_FALSE(formato_ano_valido("d/M/y"));
  EXPECT_FALSE(formato_ano_valido("dd/MM/YYYY"));  // only lower-case y counts
}

TEST(DateTexts, EditingTextAndBack) {
  EXPECT_EQ(edita_data("05/03/2024"), "050324");
  struct Case { const char* digitado; const char* esperado; };
  const Case cases[] = {
      {"050349", "05/03/2049"}, {"050350", "05/03/1950"}, {"290223", nullptr},  // no 29/02/2023
      {"290224", "29/02/2024"}, {"05034", nullptr},   {"051324", nullptr},         // month 13
      {"000124", nullptr},      {"05a324", nullptr},  {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digitado);
    EXPECT_EQ(formata_data(c.digitado), c.esperado ? std::optional<std::string>(c.esperado) : std::nullopt);
  }
}

// A date box, as a person types the date: short or with the year in full,
// with or without separators. Anything else is refused, never cut.
TEST(DateTexts, DateBoxTakesTheFormsPeopleType) {
  struct Case { const char* digitado; const char* mostrado; };
  const Case cases[] = {
      {"141226", "14/12/2026"},     {"14122026", "14/12/2026"},  {"14/12/26", "14/12/2026"},
      {"14/12/2026", "14/12/2026"}, {"14.12.2026", "14/12/2026"}, {"14-12-26", "14/12/2026"},
      {" 14/12/2026 ", "14/12/2026"}, {"  14/12/2026", "14/12/2026"}, {"\t14122026\t", "14/12/2026"},
      {"\t 141226\r\n", "14/12/2026"},
      // A two-digit year keeps its pivot; four digits are taken as typed.
      {"311249", "31/12/2049"},     {"010150", "01/01/1950"},    {"01/01/50", "01/01/1950"},
      {"01012050", "01/01/2050"},   {"01011949", "01/01/1949"},  {"29/02/2024", "29/02/2024"},
      // Refused: other lengths and forms, no date.
      {"1412026", nullptr},    {"141220261", nullptr},  {"14/12/202", nullptr}, {"14/1226", nullptr},
      {"14/12.2026", nullptr}, {"1/12/2026", nullptr},  {"14//12/26", nullptr}, {"14 12 2026", nullptr},
      {"14/12/2026/", nullptr}, {"29022023", nullptr},  {"31/04/2026", nullptr}, {"00122026", nullptr},
      {"14132026", nullptr},   {"01010999", nullptr},   {"14a22026", nullptr},  {"", nullptr},
      {"  14/12/20266", nullptr}, {"\t1412202611", nullptr}, {" \t ", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digitado);
    EXPECT_EQ(formata_data(c.digitado), c.mostrado ? std::optional<std::string>(c.mostrado) : std::nullopt);
  }
}

// The leading pairs and the year of a period box: a month, quarter or half
// (one pair), a year alone (none), a sub-period with its month (two).
TEST(DateTexts, PeriodBoxesTakeTheFormsPeopleType) {
  struct Case { int pares; const char* digitado; const char* pares_lidos; const char* ano; };
  const Case cases[] = {
      {1, "0125", "01", "25"},     {1, "012025", "01", "2025"}, {1, "01/2025", "01", "2025"},
      {1, "01/25", "01", "25"},    {1, "01.2025", "01", "2025"}, {1, "01-25", "01", "25"},
      {1, "125", nullptr, nullptr},     {1, "1/2025", nullptr, nullptr},  {1, "01/202", nullptr, nullptr},
      {1, "0120255", nullptr, nullptr}, {1, "01/2025/", nullptr, nullptr}, {1, "01//2025", nullptr, nullptr},
      {0, "25", "", "25"},         {0, "2025", "", "2025"},
      {0, "5", nullptr, nullptr},  {0, "202", nullptr, nullptr},  {0, "20255", nullptr, nullptr},
      {0, "/2025", nullptr, nullptr},
      {1, "  01/2025", "01", "2025"}, {1, "\t0125 ", "01", "25"}, {0, " 2025\t", "", "2025"},
      {1, "  01/20255", nullptr, nullptr}, {0, "\t20255", nullptr, nullptr},
      {2, "020125", "0201", "25"}, {2, "02/01/2025", "0201", "2025"}, {2, "0201202", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pares << " " << c.digitado);
    const auto d = le_digitado(c.digitado, c.pares);
    ASSERT_EQ(d.has_value(), c.pares_lidos != nullptr);
    if (!d) continue;
    EXPECT_EQ(d->pares, c.pares_lidos);
    EXPECT_EQ(d->ano, c.ano);
  }
  EXPECT_EQ(le_digitado("01/2025", 1)->curto(), "0125");
  // Room for the longest form while typing.
  EXPECT_EQ(tamanho_digitado(2), 10);
  EXPECT_EQ(tamanho_digitado(1), 7);
  EXPECT_EQ(tamanho_digitado(0), 4);
}

// Entering a date box shows its date for typing, in six digits when they
// read back as the same date.
TEST(DateTexts, DateForTypingReadsBackAsTheSameDate) {
  struct Case { const char* texto; const char* digitar; };
  const Case cases[] = {
      {"14/12/2026", "141226"},   {"31/12/2049", "311249"}, {"01/01/1950", "010150"},
      {"01/01/1949", "01011949"}, {"01/01/2050", "01012050"},
      // Texts that are no accepted date stay as they are.
      {"141226", "141226"}, {"14.12.2026", "14.12.2026"}, {"31/02/2026", "31/02/2026"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(data_para_digitar(c.texto), c.digitar);
  }
}

TEST(DateTexts, CenturyAndCompactPeriod) {
  EXPECT_EQ(seculo_do_ano("63"), 20);
  EXPECT_EQ(seculo_do_ano("64"), 19);
  EXPECT_EQ(seculo_do_ano("00"), 20);
  struct Case { const char* pa; const char* compacto; };
  const Case cases[] = {
      {"03/2024", "0324"}, {"2024", "24"}, {"15/03/2024", "150324"},
      {"1/03/2024", "1032024"},  // other lengths only lose their slashes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pa);
    EXPECT_EQ(compacta_pa(c.pa), c.compacto);
  }
}

TEST(DateTexts, SelicLimitMovesOffWeekends) {
  struct Case { Ymd ultima; const char* limite; };
  const Case cases[] = {
      {{2024, 5, 1}, "28/06/2024"},   // 30/06/2024 is a Sunday
      {{2024, 7, 1}, "30/08/2024"},   // 31/08/2024 is a Saturday
      {{2025, 5, 1}, "30/06/2025"},
      {{2024, 12, 1}, "31/01/2025"},  // across the year
      {{2023, 12, 15}, "31/01/2024"}, // any day of the month counts as its month
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limite);
    const Serial s = *date_serial(c.ultima.year, c.ultima.month, c.ultima.day);
    EXPECT_EQ(format_ddmmyyyy(limite_selic_de(s)), c.limite);
  }
}

// ---- check digits --------------------------------------------------------

TEST(CheckDigits, Cpf) {
  struct Case { const char* cpf; bool esperado; };
  const Case cases[] = {
      {"52998224725", true},  {"52998224752", false},  // digits swapped
      {"10000003700", true},                            // both digits 0 (remainder 0)
      {"10000004600", true},  {"10000004601", false},  // both digits 0 by the 10-becomes-0 rule
      {"11111111111", true},                            // repeated digits pass the rule itself
      {"00000000191", true},  {"12345678909", true},   {"12345678900", false},
      {"1234567890", false},                            // too short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cpf);
    EXPECT_EQ(valida_cpf(c.cpf), c.esperado);
  }
}

TEST(CheckDigits, Cnpj) {
  EXPECT_TRUE(valida_cnpj("11222333000181"));   // head office, branch 0001
  EXPECT_FALSE(valida_cnpj("11222333000118"));  // check digits swapped
  EXPECT_TRUE(valida_cnpj("00000000000191"));
  EXPECT_FALSE(valida_cnpj("1122233300018"));
}

TEST(CheckDigits, ReferenceNumber) {
  struct Case { const char* referencia; bool esperado; };
  const Case cases[] = {
      {"12345678901234565", true},   // first scheme
      {"10000000000000315", true},   // second scheme, s1 mod 11 = 0 -> first check digit 1
      {"10000000000000901", true},   // second scheme, s1 mod 11 = 1 -> first check digit 0
      {"10000000000000305", false},  // wrong first check digit of the second scheme
      {"12345678901234566", false},
      {"1234567890123456", false},   // 16 characters
      {"00000000000000000", false},  // body of zeros
      {"1234567890123456X", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.referencia);
    EXPECT_EQ(valida_referencia(c.referencia), c.esperado);
  }
  EXPECT_TRUE(dv2_referencia("10000000000000315"));
  EXPECT_FALSE(dv1_referencia("10000000000000315"));
}

// ---- money texts ---------------------------------------------------------

TEST(MoneyTexts, NormalisedAmount) {
  struct Case { const char* digitado; const char* esperado; const char* completado; };
  const Case cases[] = {
      {"5", "500", "5,00"},       {",5", "0,50", "0,50"},     {"5,", "500", "5,00"},
      {"1234,5", "123450", "1234,5"}, {"0", "0,00", "0,00"},  {"", "0,00", ""},
      {"1.234,56", nullptr, "1.234,56"},                      {"12,345", nullptr, "12,345"},
      {".", nullptr, "."},        {"1,2,3", nullptr, "1,2,3"},
      {"12", "1200", "12,00"},    {",05", "0,05", "0,05"},    {"007,10", "710", "007,10"},
      {"123", "12300", "123,00"}, {"1234", "123400", "1234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digitado);
    EXPECT_EQ(normaliza_valor(c.digitado), c.esperado ? std::optional<std::string>(c.esperado) : std::nullopt);
    EXPECT_EQ(completa_valor(c.digitado), c.completado);
  }
  EXPECT_FALSE(valor_verdadeiro("Falso"));
  EXPECT_FALSE(valor_verdadeiro("0,00"));
  EXPECT_TRUE(valor_verdadeiro("0,05"));
  EXPECT_TRUE(valor_verdadeiro("1.234,56"));
}

TEST(MoneyTexts, ThousandsAndEditing) {
  struct Case { const char* texto; const char* milhar; };
  const Case cases[] = {
      {"5", "0,05"}, {"123", "1,23"}, {"123456", "1.234,56"},
      {"12345678901234", "123.456.789.012,34"}, {"123456789012345", ""}, {"", ""}, {"1.234,56", "1.234,56"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(formata_valor_milhar(c.texto), c.milhar);
  }
  struct Ed { const char* texto; const char* editado; };
  const Ed eds[] = {{"1.234,56", "1234,56"}, {"1.234,00", "1234"}, {"0,05", "0,05"}, {"10,50", "10,50"}};
  for (const auto& c : eds) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(edita_valor(c.texto), c.editado);
  }
}

TEST(MoneyTexts, Percentage) {
  struct Case { const char* texto; const char* esperado; };
  const Case cases[] = {
      {"5", "5,0"},     {",5", "0,5"},    {"100,5", "100,5"}, {"1,25", nullptr}, {"1000", nullptr},
      {"0", nullptr},   {"1.5", nullptr}, {"5,", "5,0"},      {"20", "20,0"},    {"1,5", "1,5"},
      {"100", "100,0"}, {"10,5", "10,5"}, {"100,", "100,0"},  {"1,2,3", nullptr}, {",", nullptr},
      {"100,55", nullptr}, {"-5", nullptr}, {"-5,5", nullptr}, {"+5", nullptr},  // no signed percentage
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(critica_percentual(c.texto), c.esperado ? std::optional<std::string>(c.esperado) : std::nullopt);
  }
}

TEST(MoneyTexts, ValueBoxes) {
  // depois: the accepted money text (nullptr: refused); tamanho: the box's
  // new maximum length (-1: left alone).
  struct Case { const char* texto; int tipo; const char* depois; int tamanho; };
  const Case cases[] = {
      {"1234,56", 1, "1.234,56", 8}, {"5", 2, "5,00", 4},      {"0,5", 4, "0,50", 4},
      {"-5", 1, nullptr, -1},        {"-0,5", 2, nullptr, -1},  // negative below one real
      {"abc", 1, nullptr, -1},       {"0", 1, nullptr, -1},
      {"1.234,56", 1, nullptr, -1},  // thousands points are not typed
      {"123456789012345", 1, nullptr, -1},
      {"7", 5, "7,00", -1},          // other kinds leave the box length alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    const auto v = critica_valor_campo(c.texto, c.tipo);
    ASSERT_EQ(v.has_value(), c.depois != nullptr);
    if (!v) continue;
    EXPECT_EQ(v->texto, c.depois);
    EXPECT_EQ(v->tamanho_maximo.value_or(-1), c.tamanho);
  }
  using S = SituacaoValor;
  struct Max { const char* texto; S esperado; };
  const Max maxs[] = {{"1000000000", S::AcimaDoMaximo}, {"0", S::Invalido}, {"0,00", S::Invalido},
                      {"999999999", S::Valido}, {"abc", S::Invalido}};
  for (const auto& c : maxs) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(critica_valor_maximo(c.texto, 1).situacao, c.esperado);
  }
  EXPECT_EQ(critica_valor_maximo("999999999", 1).tamanho_maximo, 14);  // "999.999.999,00"
}

TEST(MoneyTexts, DigitsAndQuotes) {
  EXPECT_TRUE(so_digitos(""));
  EXPECT_TRUE(so_digitos("0123"));
  EXPECT_FALSE(so_digitos("1 2"));
  EXPECT_FALSE(so_digitos("1.2"));
  EXPECT_FALSE(so_digitos("-1"));
  EXPECT_EQ(tira_aspas("a \"b\" c"), "a b c");
}

// ---- the command named in the texts ---------------------------------------

TEST(CommandName, LauncherNameElseOwnFileName) {
  struct Case { const char* lancador; const char* argv0; const char* nome; };
  const Case cases[] = {
      {"pelorn-vesto-dabril", "/usr/lib/pelorn-vesto-dabril/PelornVD", "pelorn-vesto-dabril"},
      {nullptr, "/home/u/build/PelornVD/PelornVD", "PelornVD"},
      {nullptr, "./PelornVD", "PelornVD"},
      {"", "PelornVD", "PelornVD"},
      {"a b; rm -rf ~", "/x/PelornVD", "PelornVD"},    // not a command name: the program's own
      {"\x1b[31mx", nullptr, "PelornVD"},
      {"--help", "/x/y/", "PelornVD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.lancador ? c.lancador : "(none)") << " " << (c.argv0 ? c.argv0 : "(none)"));
    if (c.lancador) setenv(kVariavelComando, c.lancador, 1); else unsetenv(kVariavelComando);
    registra_comando(c.argv0);
    EXPECT_EQ(nome_do_comando(), c.nome);
  }
  unsetenv(kVariavelComando);
  registra_comando(kComandoPrograma);
}

}  // namespace
}  // namespace pelorn::shell
