// The decisions the screens make on a revenue code's row.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "program/shell/revenue_rules.h"

namespace pelorn::shell {
namespace {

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
    SCOPED_TRACE(c.uso.value_or(-1));
    EXPECT_EQ(destino_no_calculo(c.uso), c.calculo);
    EXPECT_EQ(destino_no_darf_manual(c.uso), c.darf_manual);
  }
}

TEST(RevenueRules, ExtinctOnlyAfterItsDate) {
  const Serial dia = *date_serial(2024, 5, 10);
  EXPECT_FALSE(receita_extinta(std::nullopt, dia));
  EXPECT_FALSE(receita_extinta(dia, dia));
  EXPECT_TRUE(receita_extinta(dia - 1, dia));
}

}  // namespace
}  // namespace pelorn::shell
