// The index loaders and the conversion wrappers: which index they load, at
// which date, and what they leave besides the converted amount.
#include <gtest/gtest.h>

#include "service/calendar/dados_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::serial;
using teste::Servico_Simulado;

class Conversoes : public ::testing::Test {
 protected:
  Conversoes() : servico_(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql")) {}

  void prepara() {
    servico_.inicia();
    dados().VA_A_CONVERTER = 1000;
    dados().VA_UFIR_CONVERSAO = -1;
  }

  // Runs a wrapper through Eval; the number of the error it raised, if any.
  std::optional<int> executa(const char* nome) { return servico_.executa(nome).erro; }

  Servico_Simulado servico_;
};

TEST_F(Conversoes, UfirOfTheLegalDueDateInPc04AndPu02) {
  struct Caso {
    const char* wrapper;
    Serial dam;
    double ufir;  // left in VA_UFIR_CONVERSAO; 0: the lookup fails
  };
  const Caso casos[] = {
      {"PC04()", serial(2, 1, 1992), 597.06},   // up to 02/01/1992: fixed, no lookup
      {"PC04()", serial(3, 1, 1992), 641.33},   // from the table
      {"PC04()", serial(6, 1, 1992), 0},        // looked up, and missing
      {"PU02()", serial(2, 8, 1993), 42790.0},  // fixed for that day
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.wrapper + std::to_string(c.dam));
    prepara();
    dados().DA_DAM = Variant::date(c.dam);
    const auto erro = executa(c.wrapper);
    if (c.ufir == 0) {
      EXPECT_EQ(erro.value_or(0), 21164);
    } else {
      EXPECT_FALSE(erro);
      EXPECT_EQ(dados().VA_UFIR_CONVERSAO, c.ufir);
    }
  }
}

TEST_F(Conversoes, UfirOfTheDueDateInPu14AndPu15) {
  struct Caso {
    const char* wrapper;
    Serial vencimento;
    double ufir;
  };
  const Caso casos[] = {
      {"PU14()", serial(31, 1, 1992), 597.06}, {"PU14()", serial(1, 2, 1992), 710.52},
      {"PU14()", serial(1, 1, 1997), 0.9108},  {"PU15()", serial(15, 3, 1994), 328.84},  // first of the month
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.wrapper + std::to_string(c.vencimento));
    prepara();
    dados().DA_VENCIMENTO_CONVERSAO = Variant::date(c.vencimento);
    ASSERT_FALSE(executa(c.wrapper));
    EXPECT_EQ(dados().VA_UFIR_CONVERSAO, c.ufir);
  }
}

TEST_F(Conversoes, UfirUpTo2000) {
  prepara();
  double u = 0;
  Busca_UFIR_Ate_2000(serial(31, 12, 2000), u);
  EXPECT_EQ(u, 0.9108);  // looked up: the lookup's value after 1996
  Busca_UFIR_Ate_2000(serial(1, 1, 2001), u);
  EXPECT_EQ(u, 1.0641);
  EXPECT_EQ(dados().SG_INDICE, "UFIR");
}

TEST_F(Conversoes, Pu04TakesTheUfirOfTheBusinessDayBeforeThePayment) {
  // Monday 07/03/1994: the Friday before.
  prepara();
  define_data(dados().DA_ARRECADACAO_CALCULO, dados().DA_ARRECADACAO_CALCULO_AAAAMMDD, data(7, 3, 1994));
  ASSERT_FALSE(executa("PU04()"));
  EXPECT_EQ(dados().DA_DAC, data(4, 3, 1994));
  EXPECT_EQ(dados().DA_ARRECADACAO_DIA_UTIL_ANTERIOR, data(4, 3, 1994));
  EXPECT_EQ(dados().VA_UFIR_CONVERSAO, 331.02);
}

TEST_F(Conversoes, Pm01ConvertsTheChainsStartingAmount) {
  prepara();
  dados().VA_ORIGINAL_CONVERSAO = 500;
  dados().VA_A_CONVERTER = 999;
  ASSERT_FALSE(executa("PM01()"));
  const double primeiro = dados().VA_CONVERTIDO_PASSO;
  dados().VA_A_CONVERTER = 1;
  ASSERT_FALSE(executa("PM01()"));
  EXPECT_EQ(dados().VA_CONVERTIDO_PASSO, primeiro);
}

TEST_F(Conversoes, Pv10IsPv08) {
  prepara();
  dados().DA_CONVERSAO_PV = data(1, 1, 1986);
  dados().DA_INICIO_MES_P23 = data(1, 3, 1986);
  ASSERT_FALSE(executa("PV08()"));
  const double pv08 = dados().VA_CONVERTIDO_PASSO;
  dados().VA_CONVERTIDO_PASSO = -1;
  ASSERT_FALSE(executa("PV10()"));
  EXPECT_EQ(dados().VA_CONVERTIDO_PASSO, pv08);
}

TEST_F(Conversoes, Pu16TakesAnAmountPaidWithinTheBounds) {
  // INPC: July 3778.6484 (payment), December 9603.8066 (01/12/1991).
  prepara();
  Dados_Calculo& c = dados();
  define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 7, 1992));
  define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(15, 1, 1991));
  c.SG_INDICE = "antes";
  c.VA_A_CONVERTER = 10;
  c.E_VA_RECEITA_PAGTO = 1000.555;
  ASSERT_FALSE(executa("PU16()"));
  EXPECT_EQ(c.VA_CONVERTIDO_PASSO, 1000.55);
  EXPECT_EQ(c.SG_INDICE, "antes");

  c.VA_A_CONVERTER = 300;  // above 597.06 / (c / a)
  ASSERT_FALSE(executa("PU16()"));
  EXPECT_NEAR(c.VA_CONVERTIDO_PASSO, 300 * 597.06 / (9603.8066 / 3778.6484), 0.01);
}

}  // namespace
}  // namespace pelorn::servico
