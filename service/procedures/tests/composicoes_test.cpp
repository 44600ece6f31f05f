// The interest compositions: which rates each stores, what it adds into the
// interest rate and what it reports as the TRD rate, its factor and the
// starts of the SELIC sums it sets.
#include <gtest/gtest.h>

#include <thread>

#include "service/calendar/dados_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

class Composicoes : public ::testing::Test {
 protected:
  Composicoes() : servico_(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql")) {}

  // Tax run, due 15/03/1990, paid 10/09/1991, final TRD 31/07/1991. The
  // blocks then give TJ2 -3600, TJ4 37907, TJ6 33552, TJ7 -400, TJ8 4600,
  // TJ11 8700, TJ13 9700, TJ17 1000, TJ18 0, TJ19 5200, TJ20 1600,
  // TJ21 10300.
  void prepara_1991() {
    servico_.inicia();
    Dados_Calculo& c = dados();
    define_data(c.DA_VENCIMENTO_JUROS, c.DA_VENCIMENTO_JUROS_AAAAMMDD, data(15, 3, 1990));
    define_data(c.DA_ARRECADACAO_JUROS, c.DA_ARRECADACAO_JUROS_AAAAMMDD, data(10, 9, 1991));
    define_data(c.E_DA_ARRECADACAO, c.E_DA_ARRECADACAO_AAAAMMDD, data(10, 9, 1991));
    define_data(c.E_DA_FINAL_TRD, c.E_DA_FINAL_TRD_AAAAMMDD, data(31, 7, 1991));
    c.E_CD_SUBGRUPO_TRIBUTO = 1;
    c.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
    c.E_CD_IDENT_TIPO_CT = 1;
    c.E_CD_MOEDA = 6;
    c.CD_PARCELA_JUROS = 0;
    dados_juros().DA_TRD_REFERENCIA = data(5, 8, 1991);
  }

  void executa(const char* nome) {
    const auto r = servico_.executa(nome);
    ASSERT_FALSE(r.erro) << nome << ": " << r.mensagem;
    EXPECT_TRUE(r.resultado.vazio());
  }

  Servico_Simulado servico_;
};

TEST_F(Composicoes, InterestAndTrdRatesFromTheirSlots) {
  struct Caso {
    const char* composicao;
    double juros;  // PE_JUROS_ACUMULADO
    double trd;    // PE_JUROS_TRD_ACUMULADO
  };
  const Caso casos[] = {
      {"TJM02()", -3600 + 4600, 37907},        // 1 + 3, TRD from 2
      {"TJM12()", 8700 + 9700, 37907},         // 2 + 3, TRD from 1
      {"TJM13()", 8700 + 9700 - 400, 33552},   // 3 + 4 + 2, TRD from 1
      {"TJM19()", -3600 + 5200, 1000},         // 1 + 3, TRD from 2
      {"TJM27()", 0, 1000},                    // single rate reported as TRD only
      {"TJM64()", 0, 0},
      {"TJM49()", 8700 + 9700 - 400, 0},       // TX_JUROS_5 (TJ21) handed over, not added
      {"TJM55()", 1600 + 0, 0},                // 3 + 2, and 2 reported as TRD as well
      {"TJM35()", 1600 - 400, 0},              // same rates, 3 + 1
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.composicao);
    prepara_1991();
    executa(c.composicao);
    EXPECT_EQ(dados().PE_JUROS_ACUMULADO, c.juros);
    EXPECT_EQ(dados().PE_JUROS_TRD_ACUMULADO, c.trd);
  }
  prepara_1991();
  executa("TJM49()");
  EXPECT_EQ(dados_juros().NR_REGRA_TJM, 49);
  EXPECT_EQ(dados_juros().TX_JUROS_5, 10300);
  EXPECT_EQ(dados_juros().TX_JUROS_6, 0);
}

TEST_F(Composicoes, FactorIsTheUfirZeroOrKept) {
  prepara_1991();
  dados().VA_UFIR_CONVERSAO = 0.9108;
  executa("TJM13()");  // UFIR
  EXPECT_EQ(dados_juros().FATOR, 0.9108);
  dados().VA_UFIR_CONVERSAO = 1.5;
  executa("TJM81()");  // kept
  EXPECT_EQ(dados_juros().FATOR, 0.9108);
  executa("TJM01()");  // 0
  EXPECT_EQ(dados_juros().FATOR, 0);
}

TEST_F(Composicoes, AKeptFactorStartsAtZeroOnANewThread) {
  double fator = -1;
  std::thread outra([&] {
    Dados_Calculo& c = dados();
    define_data(c.DA_VENCIMENTO_JUROS, c.DA_VENCIMENTO_JUROS_AAAAMMDD, data(15, 3, 1990));
    define_data(c.DA_ARRECADACAO_JUROS, c.DA_ARRECADACAO_JUROS_AAAAMMDD, data(10, 9, 1991));
    c.VA_UFIR_CONVERSAO = 0.9108;
    Eval("TJM81()");
    fator = dados_juros().FATOR;
  });
  outra.join();
  EXPECT_EQ(fator, 0);
}

TEST_F(Composicoes, StartsOfTheSelicSums) {
  // TJM80: a period in the fourth quarter of 1998 sums from February 1999.
  prepara_1991();
  define_data(dados().DA_PA, dados().DA_PA_AAAAMMDD, data(15, 11, 1998));
  define_data(dados().DA_ARRECADACAO_JUROS, dados().DA_ARRECADACAO_JUROS_AAAAMMDD, data(10, 4, 1999));
  executa("TJM80()");
  EXPECT_EQ(dados_juros().DA_INICIO_SELIC, 19990101);
  EXPECT_NEAR(dados().PE_JUROS_ACUMULADO, (2.48 + 3.39) * 100 + 100, 1e-9);

  // TJM86: the first sum up to DA_FIM_SELIC less 1 %, the second from
  // DA_INICIO_SELIC_2 to the payment date.
  prepara_1991();
  define_data(dados().DA_ARRECADACAO_JUROS, dados().DA_ARRECADACAO_JUROS_AAAAMMDD, data(10, 5, 1998));
  Dados_Juros& j = dados_juros();
  j.DA_INICIO_SELIC = 19980115;
  j.DA_FIM_SELIC = 19980410;
  j.DA_INICIO_SELIC_2 = 19980215;
  executa("TJM86()");
  EXPECT_NEAR(j.TX_JUROS_1, (2.04 + 1.45) * 100, 1e-9);
  EXPECT_NEAR(j.TX_JUROS_2, (1.45 + 1.23) * 100 + 100, 1e-9);
  EXPECT_NEAR(dados().PE_JUROS_ACUMULADO, j.TX_JUROS_1 + j.TX_JUROS_2, 1e-9);
  EXPECT_EQ(j.DA_INICIO_SELIC, 19980215);
  EXPECT_EQ(j.DA_FIM_SELIC, 0);
}

TEST_F(Composicoes, ABlockErrorKeepsTheEarlierRatesAndSkipsTheKernel) {
  // TJM41 = TJ6, TJ9, ..., TJ24; make TJ9 fail: no due date.
  prepara_1991();
  dados().DA_VENCIMENTO_JUROS = Variant::null();
  dados().PE_JUROS_ACUMULADO = -5;
  dados().VA_PARCELA_CALCULO = 1234;
  const auto r = servico_.executa("TJM41()");
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(dados_juros().TX_JUROS_1, 33552);
  EXPECT_EQ(dados().PE_JUROS_ACUMULADO, -5);
  EXPECT_EQ(dados().VA_PARCELA_CALCULO, 1234);
}

}  // namespace
}  // namespace pelorn::servico
