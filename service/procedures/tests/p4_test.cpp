// The interest procedure P4: when interest is owed, the method it asks the
// kernel for, the conversion of the accumulated rates and the due date it
// puts back.
#include <gtest/gtest.h>

#include "service/calendar/dados_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

TEST(P4, AccumulatedRatesBecomeFractions) {
  Servico_Simulado servico(pelorn::testing::FixtureDb{});
  EXPECT_EQ(Converte_Juros_Acumulado(1234.5), 0.1235);  // 12.345 rounded by the kernel to 12.35, / 100
  EXPECT_EQ(Converte_Juros_Acumulado(1234), 0.1234);
  EXPECT_EQ(Converte_Juros_Acumulado(362), 0.0362);
  EXPECT_EQ(Converte_Juros_Trd_Acumulado(33552), 3.3552);  // rounded by the kernel to 4 decimals
  EXPECT_EQ(Converte_Juros_Trd_Acumulado(0), 0);
}

// A tax part placed as the service places it before P4.
struct Parte {
  std::int32_t receita = 1234;
  std::int32_t subgrupo = 1;
  std::int32_t periodicidade = 4;
  Variant pa = data(31, 5, 1997);
  Variant vencimento = data(20, 6, 1997);
  Variant pagamento = data(20, 6, 1997);
  std::int32_t condicao = 7;
  std::int32_t consolidacao = 0;
  std::int16_t origem = 0;
  Variant base_juros = Variant::null();
};

class JurosP4 : public ::testing::Test {
 protected:
  JurosP4() : servico_(Servico_Simulado::banco_completo()) {}

  void prepara(const Parte& p) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    c.E_CD_IDENT_TIPO_CT = 1;
    c.E_CD_MOEDA = 6;
    c.E_IN_FORMA_ATUALIZACAO = 1;
    c.E_IN_CALC_TRD = 1;
    c.E_CD_RECEITA = p.receita;
    c.E_CD_SUBGRUPO_TRIBUTO = p.subgrupo;
    c.E_IN_TIPO_PERIODO = p.periodicidade;
    c.E_CD_CONDICAO_PAGAMENTO_DEBITO = p.condicao;
    c.E_IN_CONSOLIDACAO_IMPUTACAO = p.consolidacao;
    c.E_CD_ORIGEM_SISTEMA = p.origem;
    define_data(c.DA_PA, c.DA_PA_AAAAMMDD, p.pa);
    c.AN_PERIODO_APURACAO = c.DA_PA_AAAAMMDD / 10000;
    define_data(c.DA_VENCIMENTO_JUROS, c.DA_VENCIMENTO_JUROS_AAAAMMDD, p.vencimento);
    define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, p.vencimento);
    define_data(c.DA_DAM, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, p.vencimento);
    define_data(c.DA_ARRECADACAO_JUROS, c.DA_ARRECADACAO_JUROS_AAAAMMDD, p.pagamento);
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, p.pagamento);
    define_data(c.E_DA_ARRECADACAO, c.E_DA_ARRECADACAO_AAAAMMDD, p.pagamento);
    define_data(c.E_DA_FINAL_TRD, c.E_DA_FINAL_TRD_AAAAMMDD, data(31, 7, 1991));
    define_data(c.E_DA_BASE_JUROS, c.E_DA_BASE_JUROS_AAAAMMDD, p.base_juros);
    define_data(c.E_DA_PRORROGADA_VENCTO, c.E_DA_PRORROGADA_VENCTO_AAAAMMDD, Variant::null());
    c.CD_PARCELA_JUROS = 0;
    c.VA_PARCELA_CALCULO = 1000;
    c.VA_PARCELA_CALCULO_MOEDA_RETORNO = 1000;
    c.VA_SALDO_DEVEDOR_PARCELA = 1000;
    dados_juros().CD_REGRA_TJM = "xxxxx";  // no method asked yet
  }

  Servico_Simulado servico_;
};

TEST_F(JurosP4, PaidWithinTheLimitOwesInterestOnlyForListedRevenues) {
  struct Caso {
    const char* nome;
    Parte parte;
    bool metodo;  // a method is asked for and run
  };
  const Caso casos[] = {
      {"any revenue paid on the due date", {}, false},
      {"2089 of a period after February 1997", {.receita = 2089}, true},
      {"211 of November 1996", {.receita = 211, .pa = data(30, 11, 1996), .vencimento = data(10, 12, 1996),
                                .pagamento = data(10, 12, 1996)}, false},
      {"211 of December 1996", {.receita = 211, .pa = data(31, 12, 1996), .vencimento = data(10, 1, 1997),
                                .pagamento = data(10, 1, 1997)}, true},
      {"any revenue paid late", {.pagamento = data(21, 7, 1997)}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    prepara(c.parte);
    const auto r = servico_.executa("P4()");
    ASSERT_FALSE(r.erro) << r.mensagem;
    EXPECT_TRUE(r.resultado.vazio());
    if (c.metodo) {
      EXPECT_EQ(dados_juros().CD_REGRA_TJM.substr(0, 3), "tjm");
    } else {
      EXPECT_EQ(dados_juros().CD_REGRA_TJM, "xxxxx");
      EXPECT_EQ(dados().VA_PARCELA_CALCULO, 0);
      EXPECT_EQ(dados().VA_PARCELA_CALCULO_MOEDA_RETORNO, 0);
      EXPECT_EQ(dados().PE_JUROS_ACUMULADO, 0);
    }
  }
}

TEST_F(JurosP4, AnExtendedDueDateCountsForTheTaxOnly) {
  // Due 20/06/1997, extended to 30/06/1997, paid 25/06/1997.
  for (const std::int16_t parcela : {0, 2}) {
    SCOPED_TRACE(parcela);
    prepara({.pagamento = data(25, 6, 1997)});
    dados().CD_PARCELA_JUROS = parcela;
    define_data(dados().E_DA_PRORROGADA_VENCTO, dados().E_DA_PRORROGADA_VENCTO_AAAAMMDD, data(30, 6, 1997));
    ASSERT_FALSE(servico_.executa("P4()").erro);
    if (parcela == 0) {
      EXPECT_EQ(dados_juros().CD_REGRA_TJM, "xxxxx");  // within the extended limit
    } else {
      EXPECT_EQ(dados_juros().CD_REGRA_TJM.substr(0, 3), "tjm");  // the fine compares with its due date
    }
  }
}

TEST_F(JurosP4, ConsolidationTwoOwesNoInterest) {
  prepara({.pagamento = data(21, 7, 1998), .consolidacao = 2});
  ASSERT_FALSE(servico_.executa("P4()").erro);
  EXPECT_EQ(dados().VA_PARCELA_CALCULO, 0);
  EXPECT_EQ(dados().VA_PARCELA_CALCULO_MOEDA_RETORNO, 0);
  EXPECT_EQ(dados().PE_JUROS_ACUMULADO, 0);
  EXPECT_EQ(dados().PE_JUROS_TRD_ACUMULADO, 0);
  EXPECT_EQ(dados_juros().CD_REGRA_TJM, "xxxxx");
}

TEST_F(JurosP4, TheDueDateMovedForTheRunIsPutBack) {
  // Condition 5 runs from 1999 at the earliest; an interest base date with
  // origin 1 replaces the due date. Both are put back afterwards.
  prepara({.pa = data(28, 2, 1998), .vencimento = data(10, 3, 1998), .pagamento = data(15, 3, 2000), .condicao = 5});
  ASSERT_FALSE(servico_.executa("P4()").erro);
  EXPECT_EQ(dados().DA_VENCIMENTO_JUROS_AAAAMMDD, 19980310);
  EXPECT_EQ(dados().DA_VENCIMENTO_JUROS, data(10, 3, 1998));

  prepara({.pagamento = data(15, 3, 2000), .origem = 1, .base_juros = data(10, 3, 1997)});
  ASSERT_FALSE(servico_.executa("P4()").erro);
  EXPECT_EQ(dados().IN_USA_DA_BASE_JUROS, 1);
  EXPECT_EQ(dados().DA_VENCIMENTO_JUROS_AAAAMMDD, 19970620);

  prepara({.pagamento = data(15, 3, 2000), .origem = 2, .base_juros = data(10, 3, 1997)});
  ASSERT_FALSE(servico_.executa("P4()").erro);
  EXPECT_EQ(dados().IN_USA_DA_BASE_JUROS, 0);
}

TEST_F(JurosP4, NoMethodForTheDatesIsAnErrorNotInterestEqualToTheAmount) {
  // Due in 1985 and paid in 1987, before the first payment band: the kernel
  // names no method. The amount placed in VA_PARCELA_CALCULO must not come
  // back as its interest.
  prepara({.pa = data(31, 12, 1984), .vencimento = data(15, 1, 1985), .pagamento = data(10, 6, 1987)});
  const auto r = servico_.executa("P4()");
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, 5);
  EXPECT_NE(r.mensagem.find("juros"), std::string::npos);
}

}  // namespace
}  // namespace pelorn::servico
