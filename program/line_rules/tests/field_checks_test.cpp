/*
 * Tests the field checks of a calculation line by feeding in texts and dates and comparing the
 * numeric result code, and also the formatted text when the code is 0. Holiday calendars are
 * passed in as predicates on a Serial, so each test picks its own holidays; the SELIC limit and
 * the payment-date checks depend on them. Where the caller changes the outcome, the same texts are
 * checked under both callers.
 */
#include <gtest/gtest.h>

#include <string>

#include "program/line_rules/field_checks.h"

namespace pelorn::calc {
namespace {

// Only for valid dates, since it dereferences the optional that date_serial returns.
Serial d(int a, int m, int dia) { return *date_serial(a, m, dia); }

// The test requires both bounds to be accepted, and the day before primeiro and the day after
// ultimo to be refused.
struct CasoJanela {
  const char* periodicidade;
  const char* pa;
  Serial primeiro, ultimo;  // both inside; the days around them outside
  bool isolada;
};

TEST(FieldChecks, DueDateWindowsPerPeriodicity) {
  // For example, Mensal 01/2005 accepts from 01/01/2005 to 28/02/2006, and Semanal 01/03/2005
  // starts a month early, on 01/02/2005.
  const CasoJanela casos[] = {
      {"Exercício", "2000", d(2000, 1, 1), d(2004, 12, 31), false},
      {"Semestral", "02/2005", d(2005, 7, 1), d(2005, 12, 31), false},
      {"Trimestral", "03/2005", d(2005, 7, 1), d(2006, 2, 1), false},
      {"Mensal", "01/2005", d(2005, 1, 1), d(2006, 2, 28), false},
      {"Quinzenal", "01/03/2005", d(2005, 3, 1), d(2005, 6, 30), false},
      {"Quinzenal", "02/03/2005", d(2005, 3, 16), d(2005, 6, 30), false},
      {"Decendial", "02/03/2005", d(2005, 3, 11), d(2005, 6, 30), false},
      {"Semanal", "01/03/2005", d(2005, 2, 1), d(2005, 6, 30), false},
      {"Semanal", "01/01/2005", d(2004, 12, 1), d(2005, 4, 30), false},
      {"Diário", "31/12/2004", d(2004, 12, 31), d(2005, 3, 3), false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.periodicidade) + " " + c.pa);
    EXPECT_TRUE(data_dentro_do_periodo(c.periodicidade, c.pa, c.primeiro, c.isolada));
    EXPECT_TRUE(data_dentro_do_periodo(c.periodicidade, c.pa, c.ultimo, c.isolada));
    EXPECT_FALSE(data_dentro_do_periodo(c.periodicidade, c.pa, c.primeiro - 1, c.isolada));
    EXPECT_FALSE(data_dentro_do_periodo(c.periodicidade, c.pa, c.ultimo + 1, c.isolada));
  }
  // An isolated fine is tested against the start only, except yearly and
  // half-yearly periods.
  EXPECT_TRUE(data_dentro_do_periodo("Mensal", "01/2005", d(2010, 1, 1), true));
  EXPECT_FALSE(data_dentro_do_periodo("Exercício", "2000", d(2005, 1, 3), true));
  bool incompativel = false;
  // Quarter 05 does not fit Trimestral; besides the false result, the optional out flag reports
  // that mismatch.
  EXPECT_FALSE(data_dentro_do_periodo("Trimestral", "05/2005", d(2005, 7, 1), false, &incompativel));
  EXPECT_TRUE(incompativel);
  EXPECT_FALSE(data_dentro_do_periodo("Bimestral", "05/2005", d(2005, 7, 1), false));
}

struct CasoVcto {
  const char* vcto;
  const char* receita;
  const char* pa;
  int codigo;
};

// A date's parts are digits: what a number reader would also take (an
// exponent, a sign, blanks, a point) is no date, however large it reads.
TEST(FieldChecks, DateTextPartsAreDigitsOnly) {
  EXPECT_EQ(data_do_texto("25/02/2025"), d(2025, 2, 25));
  EXPECT_EQ(data_do_texto("25-02-2025"), d(2025, 2, 25));  // the separators are not looked at
  for (const char* t : {"01/01/3D10", "01/01/9e99", "01/01/1E10", "01/01/ 202", "01/01/-202", "01/01/+202",
                        "01/01/20.5", "1D/01/2025", "01/ 1/2025", "+1/01/2025", "01/01/0x10", "01/01/2025 "}) {
    EXPECT_EQ(data_do_texto(t), std::nullopt) << t;
  }
}

TEST(FieldChecks, DueDateCheck) {
  // Code 0 accepts, and each non-zero code is pinned case by case; for example, 1 covers both an
  // impossible date and a non-digit text.
  const CasoVcto casos[] = {
      {"311294", "0190", "12/1994", 2},
      {"020195", "0190", "01/1995", 0},   // a Monday inside January 1995's window
      {"070195", "0190", "01/1995", 3},   // a Saturday
      {"310295", "0190", "01/1995", 1},   // no such date
      {"150195", "019", "01/1995", 6},    // the revenue code first
      {"020195", "0190", "", 4},
      {"020194", "0190", "01/2005", 2},
      {"020195", "0190", "03/1995", 5},
      {"abc", "0190", "01/1995", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.vcto) + " " + c.pa);
    DadosVencimento e{c.vcto, c.receita, c.pa, "Mensal", "15/03/2024"};
    const auto r = critica_txtvcto(e);
    EXPECT_EQ(r.codigo, c.codigo);
  }
  // Two-digit years: 49 is 2049, 50 is 1950.
  DadosVencimento e{"050149", "0190", "12/2048", "Mensal", "15/03/2024"};
  auto r = critica_txtvcto(e);
  EXPECT_EQ(r.texto, "05/01/2049");
  EXPECT_EQ(r.multa, EstadoMulta::SoDesabilitaMulta);  // after today
  e.vcto = "050150";
  // 05/01/1950 lies far before the window of period 12/2048.
  EXPECT_EQ(critica_txtvcto(e).codigo, 2);
  // The ex officio fine follows the revenue; 4600 shows the alienation frame.
  DadosVencimento f{"020195", "4600", "01/1995", "Mensal", "15/03/2024"};
  r = critica_txtvcto(f);
  EXPECT_EQ(r.multa, EstadoMulta::DesabilitaMulta);
  EXPECT_TRUE(r.mostra_alienacao);
  f.receita = "0190";
  f.lancamento_oficio = true;
  EXPECT_EQ(critica_txtvcto(f).multa, EstadoMulta::HabilitaMulta);
}

TEST(FieldChecks, AmountPercentageAndFineDueDate) {
  // A 401-digit text: the check must give code 1, as 10000000 does, instead of failing on the
  // conversion.
  const std::string enorme = "1" + std::string(400, '0');  // past what a double holds
  struct {
    const char* valor;
    int codigo;
    const char* texto;
  } valores[] = {
      {"9999999,99", 0, "9.999.999,99"}, {"10000000", 1, ""}, {"9999999.5", 1, ""}, {"0", 2, ""},
      {"abc", 2, ""},                    {"-5", 2, ""},       {"1234", 0, "1.234,00"}, {"0,00", 2, ""},
      {"1234567890123456789", 1, ""},
      // One reading for the box, a saved calculation and a list: the forms
      // a person types and the grid's form, blanks around them dropped.
      {"10,5", 0, "10,50"}, {"10000,5", 0, "10.000,50"}, {"10000,50", 0, "10.000,50"}, {",5", 0, "0,50"},
      {"10.000,50", 0, "10.000,50"}, {"10.000,00 ", 0, "10.000,00"}, {" 1.234.567,89", 0, "1.234.567,89"},
      {"\t10000,5\r\n", 0, "10.000,50"}, {"\t10.000,00\t", 0, "10.000,00"},
      {"15.000", 2, ""}, {"1.000,5", 2, ""}, {"10,505", 2, ""}, {"1.0000,00", 2, ""}, {"1000.000,00", 2, ""},
      {"+5", 2, ""}, {"1 000", 2, ""}, {"10.000.000,00", 1, ""}, {"99.999.999,00", 1, ""},
      {enorme.c_str(), 1, ""}, {"0000009999999,99", 0, "9.999.999,99"},
      // A no-break space around the text is white space; inside it, it is
      // refused on its own, as a thousands separator this program does not read.
      {"\u00A010.000,50\u202F", 0, "10.000,50"}, {"10\u00A0000,50", 3, ""}, {"1\u202F234,56", 3, ""},
      {"99\u00A0999\u00A0999,00", 3, ""},
  };
  // Codes as pinned: 0 with the text regrouped with dots and two decimals (1234 gives 1.234,00), 1
  // for 10000000 and the longer texts, 2 for zero, signs and badly grouped texts, and 3 for a
  // no-break space among the digits.
  for (const auto& c : valores) {
    SCOPED_TRACE(c.valor);
    const auto r = critica_txtvalor(c.valor);
    EXPECT_EQ(r.codigo, c.codigo);
    if (c.codigo == 0) {
      EXPECT_EQ(r.texto, c.texto);
    }
  }
  // Percentage codes: 0 with one decimal (75 gives 75,0 and ,5 gives 0,5), 1 with no fine due
  // date, 2 with no percentage, 3 for letters, and 4 for zero, 1000, two decimals, a point or a
  // minus sign.
  struct {
    const char* pct;
    const char* dt;
    int codigo;
    const char* texto;
  } percentuais[] = {
      {"75", "15/03/2007", 0, "75,0"},   {"7,5", "15/03/2007", 0, "7,5"},  {",5", "15/03/2007", 0, "0,5"},
      {"150,", "15/03/2007", 0, "150,0"}, {"75", "", 1, ""},                {"", "15/03/2007", 2, ""},
      {"0", "15/03/2007", 4, ""},         {"1000", "15/03/2007", 4, ""},    {"10,55", "15/03/2007", 4, ""},
      {"7.5", "15/03/2007", 4, ""},       {"a", "15/03/2007", 3, ""},
      {"-5", "15/03/2007", 4, ""},  // a negative fine percentage
  };
  for (const auto& c : percentuais) {
    SCOPED_TRACE(c.pct);
    const auto r = critica_txtpermultaof(c.pct, c.dt);
    EXPECT_EQ(r.codigo, c.codigo);
    if (c.codigo == 0) {
      EXPECT_EQ(r.texto, c.texto);
    }
  }
  // Against reference 10/03/2007: 15/03 passes and is written in full, a Saturday (10/03 or 17/03)
  // gives 2, a date before the reference gives 4, an impossible date gives 1 and a missing
  // reference gives 3.
  EXPECT_EQ(critica_txtdtvctomulta("150307", "10/03/2007").codigo, 0);
  EXPECT_EQ(critica_txtdtvctomulta("150307", "10/03/2007").texto, "15/03/2007");
  EXPECT_EQ(critica_txtdtvctomulta("100307", "10/03/2007").codigo, 2);  // Saturday
  EXPECT_EQ(critica_txtdtvctomulta("170307", "10/03/2007").codigo, 2);
  EXPECT_EQ(critica_txtdtvctomulta("050307", "10/03/2007").codigo, 4);
  EXPECT_EQ(critica_txtdtvctomulta("311307", "10/03/2007").codigo, 1);
  EXPECT_EQ(critica_txtdtvctomulta("150307", "").codigo, 3);
  EXPECT_EQ(critica_txtdtvctomulta("120307", "12/03/2007").codigo, 0);
}

TEST(FieldChecks, SelicLimitWalksBackOverWeekendsAndHolidays) {
  // 15/03/2023: the candidate is Sunday 30/04/2023.
  auto sem_feriado = [](Serial) { return false; };
  auto l = ultima_data_selic(d(2023, 3, 15), sem_feriado);
  EXPECT_EQ(l.data, d(2023, 4, 28));
  // dia keeps the candidate's day, 30, not the day finally chosen.
  EXPECT_EQ(l.dia, "30");
  auto feriado_28 = [](Serial s) { return s == d(2023, 4, 28); };
  l = ultima_data_selic(d(2023, 3, 15), feriado_28);
  EXPECT_EQ(l.data, d(2023, 4, 27));
  EXPECT_EQ(l.amd(), 20230427);
  // A holiday on the tenth leaves the day text with two digits.
  auto feriados = [](Serial s) { return s == d(2023, 3, 10) || s == d(2023, 3, 31); };
  // The predicate makes every day from 10/03 to 31/03 a holiday, so the walk back from candidate
  // 31/03/2023 crosses weekends and holidays alike and stops on Thursday 09/03.
  l = ultima_data_selic(d(2023, 2, 10), [&](Serial s) { return feriados(s) || (s > d(2023, 3, 9) && s < d(2023, 4, 1)); });
  EXPECT_EQ(l.data, d(2023, 3, 9));
  EXPECT_EQ(l.amd(), 20230309);
}

// limite is the last accepted payment day as yyyymmdd and is inclusive: 30/04/2024 passes and
// 01/05/2024 gives 2. f marks Friday 29/03/2024 as a holiday.
TEST(FieldChecks, PaymentDateByCaller) {
  const auto f = [](Serial s) { return s == d(2024, 3, 29); };
  const std::int32_t limite = 20240430;
  struct {
    const char* texto;
    int saida, comando;
  } casos[] = {
      {"150324", 0, 0}, {"300224", 1, 1}, {"", 1, 1},      {"300424", 0, 0}, {"010524", 2, 2},
      {"160324", 3, 3}, {"311297", 4, 0}, {"020150", 4, 4}, {"010150", 3, 3}, {"300694", 4, 4},
      {"290324", 5, 0},
  };
  // The callers differ in two rows. 31/12/1997 gives 4 on leaving the field but passes on the
  // command, and the holiday 29/03/2024 gives 5 only on leaving the field.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(critica_dtconsolidacao(c.texto, limite, ChamadorData::SaidaDoCampo, f).codigo, c.saida);
    EXPECT_EQ(critica_dtconsolidacao(c.texto, limite, ChamadorData::Comando, f).codigo, c.comando);
  }
  EXPECT_EQ(critica_dtconsolidacao("150324", limite, ChamadorData::Comando, f).texto, "15/03/2024");
  // Saturday 16/03/2024 moves to Monday 18/03, and the holiday Friday 29/03 skips the weekend to
  // Monday 01/04. An impossible date gives no value.
  EXPECT_EQ(*formata_dt_consolidacao("160324", f), "18/03/2024");
  EXPECT_EQ(*formata_dt_consolidacao("290324", f), "01/04/2024");
  EXPECT_FALSE(formata_dt_consolidacao("300224", f));
  // The special condition holds from 20/06/2014 to 25/08/2014, both ends included.
  EXPECT_TRUE(condicao_especial_vale("20/06/2014"));
  EXPECT_TRUE(condicao_especial_vale("25/08/2014"));
  EXPECT_FALSE(condicao_especial_vale("19/06/2014"));
  EXPECT_FALSE(condicao_especial_vale("26/08/2014"));
}

}  // namespace
}  // namespace pelorn::calc
