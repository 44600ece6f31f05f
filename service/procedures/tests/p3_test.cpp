// The late-payment fine procedure P3 and the date routines of its module.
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

class MultaP3 : public ::testing::Test {
 protected:
  MultaP3() : servico_(pelorn::testing::FixtureDb{}) {}

  // A tax of 1000.00 of December 2019, due 20/01/2020 and paid 15/03/2021,
  // placed as the service places it before P3.
  void prepara(std::int32_t tipo = 1) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    c.E_CD_IDENT_TIPO_CT = tipo;
    c.E_CD_MOEDA = 6;
    c.E_CD_RECEITA = 1708;
    c.E_CD_SUBGRUPO_TRIBUTO = 1;
    c.E_IN_TIPO_PERIODO = 4;
    c.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
    c.E_IN_FORMA_ATUALIZACAO = 1;
    c.E_IN_CALCULO_MULTA_MORA = 1;
    c.E_PE_MULTA_MORA = 999;
    define_data(c.DA_PA, c.DA_PA_AAAAMMDD, data(31, 12, 2019));
    c.AN_PERIODO_APURACAO = 2019;
    define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(20, 1, 2020));
    define_data(c.DA_VENCIMENTO_JUROS, c.DA_VENCIMENTO_JUROS_AAAAMMDD, data(20, 1, 2020));
    define_data(c.DA_DAM, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, data(20, 1, 2020));
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 3, 2021));
    define_data(c.DA_ARRECADACAO_JUROS, c.DA_ARRECADACAO_JUROS_AAAAMMDD, data(15, 3, 2021));
    define_data(c.E_DA_JULG_CONTR_CONTRIB, c.E_DA_JULG_CONTR_CONTRIB_AAAAMMDD, Variant::null());
    c.VA_PARCELA_CALCULO = 1000;
    c.VA_SALDO_DEVEDOR_PARCELA = 1000;
    c.PE_MULTA_MORA = -1;
    c.VA_MULTA_MORA_INTEGRAL = -1;
  }

  void p3() {
    const auto r = servico_.executa("P3()");
    ASSERT_FALSE(r.erro) << r.mensagem;
    EXPECT_TRUE(r.resultado.vazio());
  }

  Servico_Simulado servico_;
};

TEST_F(MultaP3, TheKernelDecidesUnlessTheCallerGivesThePercentage) {
  prepara();
  p3();
  EXPECT_EQ(dados().PE_MULTA_MORA, 0.20);
  EXPECT_EQ(dados().VA_MULTA_MORA_INTEGRAL, 200);
  EXPECT_EQ(dados().VA_PARCELA_CALCULO, 200);

  // A percentage of 0 from the caller: no fine, the percentage fields untouched.
  prepara();
  dados().E_PE_MULTA_MORA = 0;
  p3();
  EXPECT_EQ(dados().VA_PARCELA_CALCULO, 0);
  EXPECT_EQ(dados().PE_MULTA_MORA, -1);
  EXPECT_EQ(dados().VA_MULTA_MORA_INTEGRAL, -1);
}

TEST_F(MultaP3, PaymentConditionReducesThePercentageNotTheFullFine) {
  prepara();
  dados().E_CD_CONDICAO_PAGAMENTO_DEBITO = 46;
  p3();
  EXPECT_EQ(dados().PE_REDUCAO_MULTA, 100);
  EXPECT_EQ(dados().PE_MULTA_MORA, 0);
  EXPECT_EQ(dados().VA_MULTA_MORA_INTEGRAL, 200);

  struct Caso {
    std::int32_t condicao;
    int reducao;
  };
  const Caso casos[] = {{10, 100}, {33, 90}, {9, 80}, {35, 70}, {12, 60}, {13, 40}, {7, 55}, {5, 55}};
  for (const Caso& c : casos) EXPECT_EQ(Reducao_Por_Condicao(c.condicao, 55), c.reducao) << c.condicao;
}

TEST_F(MultaP3, OnlyTaxRecordsAreComputed) {
  for (std::int32_t tipo : {2, 3}) {
    prepara(tipo);
    p3();
    EXPECT_EQ(dados().VA_PARCELA_CALCULO, 1000) << tipo;
    EXPECT_EQ(dados().PE_MULTA_MORA, -1) << tipo;
  }
}

TEST_F(MultaP3, AJudgementDateMovesTheDueDateForTheRunOnly) {
  // Judgement on Friday 05/02/2021: due Monday 08/02 + 29 days = 09/03/2021;
  // paid 15/03/2021, six days late at 0.33 % a day.
  prepara();
  define_data(dados().E_DA_JULG_CONTR_CONTRIB, dados().E_DA_JULG_CONTR_CONTRIB_AAAAMMDD, data(5, 2, 2021));
  p3();
  EXPECT_EQ(dados().PE_MULTA_MORA, 0.0198) << dados().PE_MULTA_MORA;
  EXPECT_EQ(dados().DA_VENCIMENTO_JUROS, data(20, 1, 2020));
  EXPECT_EQ(dados().DA_VENCIMENTO_JUROS_AAAAMMDD, 20200120);
  EXPECT_EQ(dados().E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, 20200120);
}

TEST_F(MultaP3, DateRoutines) {
  prepara();
  EXPECT_EQ(Proximo_Dia_Util(serial(5, 3, 2021)), serial(8, 3, 2021));  // Friday -> Monday
  EXPECT_EQ(Soma_29_Dias(serial(8, 3, 2021)), 20210406);
  EXPECT_EQ(Soma_14_Dias(serial(8, 3, 2021)), 20210322);
  EXPECT_EQ(Fim_Mes(serial(15, 2, 2020)), 20200229);
  EXPECT_EQ(Fim_Mes_Seguinte(serial(31, 1, 2021)), 20210228);
  EXPECT_EQ(Ultimo_Dia_Util_Mes_Seguinte(serial(15, 4, 2021)), 20210531);
  EXPECT_EQ(Ultimo_Dia_Util_Terceiro_Mes(serial(15, 4, 2021)), 20210730);  // 31/07 is a Saturday
  EXPECT_EQ(Data_AAAAMM(data(15, 4, 2021)), 202104);
  define_data(dados().DA_VENCIMENTO_JUROS, dados().DA_VENCIMENTO_JUROS_AAAAMMDD, data(5, 3, 2021));
  EXPECT_EQ(Quinto_Dia_Util(), 20210312);
}

}  // namespace
}  // namespace pelorn::servico
