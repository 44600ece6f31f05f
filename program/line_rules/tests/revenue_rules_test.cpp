// The decisions the screens make on a revenue code's row.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "program/line_rules/revenue_rules.h"

namespace pelorn::shell {
namespace {

// The use flag decides the route for each screen. An absent flag allows automatic calculation but
// not the manual DARF. 0 allows neither, 1 routes both to automatic calculation, 2 routes both to
// the manual DARF, and 3 routes the calculation to the DARF and the DARF screen to calculation.
TEST(RevenueRules, WhichScreenPaysTheCode) {
  struct Caso {
    std::optional<int> uso;
    DestinoReceita calculo, darf_manual;
  };
  using D = DestinoReceita;
  const Caso casos[] = {
      {std::nullopt, D::CalculoAutomatico, D::NaoPermitida},
      {0, D::NaoPermitida, D::NaoPermitida},
      {1, D::CalculoAutomatico, D::CalculoAutomatico},
      {2, D::DarfManual, D::DarfManual},
      {3, D::DarfManual, D::CalculoAutomatico},
  };
  for (const Caso& c : casos) {
    // -1 marks the absent flag in the trace.
    SCOPED_TRACE(c.uso.value_or(-1));
    EXPECT_EQ(destino_no_calculo(c.uso), c.calculo);
    EXPECT_EQ(destino_no_darf_manual(c.uso), c.darf_manual);
  }
}

TEST(RevenueRules, ExtinctOnlyAfterItsDate) {
  const Serial dia = *date_serial(2024, 5, 10);
  EXPECT_FALSE(receita_extinta(std::nullopt, dia));
  // A code is extinct only after its extinction date. On the date itself it is still in force, and
  // with no date it is never extinct.
  EXPECT_FALSE(receita_extinta(dia, dia));
  EXPECT_TRUE(receita_extinta(dia - 1, dia));
}

// Whether the automatic calculation has a rule for the period a slip's PA
// date falls in, by the rule's periodicity and window.
TEST(RevenueRules, CalculationTakesThePeriodOfAPaDateInsideARuleWindow) {
  // An open window has no end. A closed one carries its end as text, and the "blank end" row shows
  // that a blank end text does not make the window open.
  const auto aberta = [](const char* per, const char* inicio) { return JanelaRegra{per, inicio, std::nullopt}; };
  const auto fechada = [](const char* per, const char* inicio, const char* fim) {
    return JanelaRegra{per, inicio, std::string(fim)};
  };
  struct Caso {
    const char* nome;
    std::vector<JanelaRegra> regras;
    int a, m, d;
    bool itr;
    bool aceita;
  };
  // For yearly rules the exercise is the year after the PA's year: a PA in 1997 passes a rule
  // starting at 1998. With itr set, the exercise is the PA's own year instead, so 1997 passes the
  // 1997–1997 window and 1998 falls between the two windows. Quarterly and ten-day starts are
  // written as part number and period, as in "1/1997" and "1/01/2008".
  const Caso casos[] = {
      {"monthly, month before the first", {aberta("ME", "10/2008")}, 2008, 9, 30, false, false},
      {"monthly, first month", {aberta("ME", "10/2008")}, 2008, 10, 31, false, true},
      {"monthly, after a closed window", {fechada("ME", "01/1995", "12/1999")}, 2000, 1, 31, false, false},
      {"monthly, blank end", {fechada("ME", "01/1995", " ")}, 1996, 1, 31, false, false},
      {"quarterly, the quarter before", {aberta("TR", "1/1997")}, 1996, 12, 31, false, false},
      {"quarterly, first quarter", {aberta("TR", "1/1997")}, 1997, 3, 31, false, true},
      {"ten-day, the day before", {aberta("DC", "1/01/2008")}, 2007, 12, 31, false, false},
      {"ten-day, first part", {aberta("DC", "1/01/2008")}, 2008, 1, 10, false, true},
      {"yearly, exercise after the PA's year", {aberta("AN", "1998")}, 1997, 12, 31, false, true},
      {"yearly, exercise before the first", {aberta("AN", "1998")}, 1996, 12, 31, false, false},
      {"rural land tax, exercise of the PA's year", {fechada("AN", "1997", "1997"), aberta("AN", "1999")}, 1997, 1, 1,
       true, true},
      {"rural land tax, between windows", {fechada("AN", "1997", "1997"), aberta("AN", "1999")}, 1998, 1, 1, true,
       false},
      {"half-years never", {aberta("SE", "01/1995")}, 2000, 6, 30, false, false},
      {"a rule of another periodicity", {aberta("AN", "1997"), aberta("ME", "05/2009")}, 2009, 4, 30, false, true},
      {"no rules", {}, 2010, 1, 31, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(calculo_aceita_periodo(c.regras, *date_serial(c.a, c.m, c.d), c.itr), c.aceita);
  }
}

}  // namespace
}  // namespace pelorn::shell
