// One debt line through the whole service on the full reference database,
// set the way the automatic calculation screen sets it.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/testing/fixture_db.h"
#include "service/class/clsVetrasco.h"
#include "debito_tela.h"

namespace {

using pelorn::Variant;

std::string conexao_base_completa() {
  return "Provider=SQLite;Data Source=" + pelorn::testing::full_database_file().string() + ";";
}

TEST(ServicoFimAFim, MonthlyDebtAfter1997) {
  ASSERT_TRUE(std::filesystem::exists(pelorn::testing::full_database_file()));
  clsVetrasco o;
  pelorn::teste::poe_como_a_tela(o, {}, conexao_base_completa());
  o.Chama_Calculo();

  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 1000.00);
  EXPECT_EQ(o.S_PE_MULTA_MORA(), 0.2);
  EXPECT_EQ(o.S_VA_MUL_MORA_PRI_CALC(), 200.00);
  EXPECT_EQ(o.S_PE_JUROS_MORA_IMP(), 0.0362);
  EXPECT_EQ(o.S_VA_JUR_MORA_PRI_CALC(), 36.20);
  EXPECT_EQ(o.S_VA_JUROS_MORA_SOMATORIA(), 36.20);
  EXPECT_EQ(o.S_DT_LIMITE_PAGAMENTO(), Variant("31/03/2021"));
  // The normal condition: the member reads 1, the effective condition 7.
  EXPECT_EQ(o.E_CD_CONDICAO_PAGAMENTO_DEBITO, 1);
  EXPECT_EQ(o.S_CD_COND_PAG_DEBITO_EFETIV_EMP(), 7.0);
  // Origin 0: the factors and the fine percentage take their defaults.
  EXPECT_EQ(o.E_PE_MULTA_MORA, 999);
  EXPECT_EQ(o.E_Fa_Jutrd_T, 1);
  // Outputs that no calculation sets.
  EXPECT_EQ(o.S_PE_JUROS_MORA_PARC(), 0);
  EXPECT_EQ(o.S_VA_MUL_ISOL_SAIDA(), 0);
  EXPECT_EQ(o.S_MEMORIA_DE_CALCULO(), "");
  EXPECT_TRUE(o.S_DA_PA().is_date());
}

}  // namespace
