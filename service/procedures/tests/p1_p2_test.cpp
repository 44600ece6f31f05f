// P1, P2, P22 and Executa_P5: the amounts of a debt before fine and interest.
#include <gtest/gtest.h>

#include <limits>

#include "service/calendar/dados_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

class ValoresDoDebito : public ::testing::Test {
 protected:
  ValoresDoDebito() : servico_(pelorn::testing::FixtureDb{}) {}

  // A debt of 2019 paid in 2021 with a fine of 20 % of the tax.
  void prepara(std::int32_t tipo = 2) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    c.E_CD_IDENT_TIPO_CT = tipo;
    c.E_CD_MOEDA = 6;
    c.E_CD_RECEITA = 1708;
    c.E_CD_SUBGRUPO_TRIBUTO = 1;
    c.E_IN_TIPO_PERIODO = 4;
    c.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
    c.E_IN_FORMA_ATUALIZACAO = 1;
    define_data(c.DA_PA, c.DA_PA_AAAAMMDD, data(31, 12, 2019));
    define_data(c.DA_FIM_PA, c.DA_FIM_PA_AAAAMMDD, data(1, 12, 2019));
    c.AN_PERIODO_APURACAO = 2019;
    c.E_AN_PERIODO = Variant(std::string("2019"));
    define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(20, 1, 2020));
    define_data(c.E_DA_VENCIMENTO_MULTA, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, data(20, 1, 2020));
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 3, 2021));
    define_data(c.E_DA_ARRECADACAO, c.E_DA_ARRECADACAO_AAAAMMDD, data(15, 3, 2021));
    c.E_VA_SALDO_DEVEDOR_IMPOSTO = 1000;
    c.E_PE_MULTA = 20;
    c.VA_MULTA_REDUZIDA = -1;
    c.VA_CONVERTIDO = -1;
  }

  Servico_Simulado servico_;
};

TEST_F(ValoresDoDebito, P1ComputesTheFineOnTheUnconvertedBalance) {
  prepara();
  const auto r = servico_.executa("P1()");
  ASSERT_FALSE(r.erro) << r.mensagem;
  EXPECT_EQ(r.resultado.tipo, Resultado_Eval::Tipo::Inteiro16);
  EXPECT_EQ(r.resultado.valor, 0);
  EXPECT_EQ(dados().IN_P1_CONVERTE, 0);  // currency 6 after 1988: no conversion first
  EXPECT_EQ(dados().VA_CONVERTIDO, -1);  // P2 did not run
  EXPECT_EQ(dados().E_VA_MULTA, 200);
  EXPECT_EQ(dados().E_VA_SALDO_DEVEDOR_MULTA, 200);
}

TEST_F(ValoresDoDebito, P1ReportsAFineThatIsNotANumber) {
  prepara();
  dados().E_PE_MULTA = std::numeric_limits<double>::infinity();
  dados().E_VA_MULTA = 5;
  const auto r = servico_.executa("P1()");
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, 21041);
  EXPECT_EQ(dados().E_VA_MULTA, 5);  // the non-number is not stored
}

TEST_F(ValoresDoDebito, P22DeadlinesAndReduction) {
  // Notification on Friday 05/03/2021: + 1 day is a Saturday, so Monday
  // 08/03; + 29 days is Tuesday 06/04/2021.
  prepara();
  Dados_Calculo& c = dados();
  define_data(c.E_DA_CIENCIA_INDE_PARC, c.E_DA_CIENCIA_INDE_PARC_AAAAMMDD, data(5, 3, 2021));
  define_data(c.E_DA_CIENCIA_JULGAMENTO_IMPUG, c.E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD, Variant::null());
  c.E_VA_SALDO_DEVEDOR_MULTA = 300;
  c.CD_PARCELA_P2 = 2;
  const auto r = servico_.executa("P22()");
  ASSERT_FALSE(r.erro) << r.mensagem;
  EXPECT_TRUE(r.resultado.vazio());
  EXPECT_EQ(c.DA_CIENCIA_INDE_PARC_30_DIAS_AAAAMMDD, 20210406);
  EXPECT_EQ(c.DA_CIENCIA_JULGAMENTO_IMPUG_30_DIAS_AAAAMMDD, 0);
  EXPECT_EQ(c.VA_MULTA_SEM_REDUCAO, 300);
  EXPECT_EQ(c.VA_A_CONVERTER, c.VA_MULTA_REDUZIDA);

  // Condition 6 on a tax record reduces the fine entirely.
  prepara(1);
  dados().E_CD_CONDICAO_PAGAMENTO_DEBITO = 6;
  dados().E_VA_SALDO_DEVEDOR_MULTA = 300;
  ASSERT_FALSE(servico_.executa("P22()").erro);
  EXPECT_EQ(dados().PE_REDUCAO_MULTA, 100);
  EXPECT_EQ(dados().VA_MULTA_REDUZIDA, 0);
}

TEST_F(ValoresDoDebito, P22RefusesAPaymentBeforeTheInstalmentRequest) {
  prepara();
  dados().E_CD_CONDICAO_PAGAMENTO_DEBITO = 2;
  dados().E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD = 20210401;
  const auto r = servico_.executa("P22()");
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, 21037);
  EXPECT_EQ(dados().VA_MULTA_REDUZIDA, -1);  // nothing written
}

TEST_F(ValoresDoDebito, P2ConvertsTheTaxOnceAndTheFineTwice) {
  prepara();
  Dados_Calculo& c = dados();
  c.CD_PARCELA_P2 = 1;
  c.CD_PARCELA_P23 = 1;
  c.DA_VENCIMENTO_CONVERSAO = c.E_DA_VENCIMENTO_IMPOSTO;
  c.VA_A_CONVERTER = 1000;
  const auto r = servico_.executa("P2()");
  ASSERT_FALSE(r.erro) << r.mensagem;
  EXPECT_EQ(r.resultado.valor, 0);
  EXPECT_EQ(c.VA_CONVERTIDO, 1000);
  EXPECT_EQ(c.VA_MULTA_REDUZIDA, -1);  // P22 did not run for the tax
  EXPECT_EQ(c.PE_REDUCAO_MULTA, 0);
  // The payment dates the conversion uses.
  EXPECT_EQ(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, 20210315);
  EXPECT_EQ(c.DA_INICIO_MES_ARRECADACAO, data(1, 3, 2021));
  EXPECT_EQ(c.DA_DAC, data(15, 3, 2021));
  EXPECT_TRUE(c.DA_DAM.is_date());  // the legal due date of P21

  // The fine part follows, on the legal due date the tax part found.
  c.CD_PARCELA_P2 = 2;
  c.CD_PARCELA_P23 = 2;
  c.DA_VENCIMENTO_CONVERSAO = c.E_DA_VENCIMENTO_MULTA;
  c.E_VA_SALDO_DEVEDOR_MULTA = 300;
  c.E_CD_CONDICAO_PAGAMENTO_DEBITO = 5;  // a reduction of half the fine
  const auto multa = servico_.executa("P2()");
  ASSERT_FALSE(multa.erro) << *multa.erro << " " << multa.mensagem;
  EXPECT_EQ(c.VA_MULTA_SEM_REDUCAO, 300);  // the unreduced fine, converted
  EXPECT_EQ(c.VA_CONVERTIDO, c.VA_MULTA_REDUZIDA);
  EXPECT_LT(c.VA_CONVERTIDO, 300);
}

TEST_F(ValoresDoDebito, P2CapsThePrincipalAtThePaymentOfLinkedLines) {
  struct Caso {
    std::int32_t consolidacao;
    double esperado;
  };
  for (const Caso& caso : {Caso{1, 400}, Caso{7, 1000}}) {
    SCOPED_TRACE(caso.consolidacao);
    prepara(1);
    Dados_Calculo& c = dados();
    c.CD_PARCELA_P2 = 1;
    c.CD_PARCELA_P23 = 1;
    c.DA_VENCIMENTO_CONVERSAO = c.E_DA_VENCIMENTO_IMPOSTO;
    c.VA_A_CONVERTER = 1000;
    c.VA_RECEITA_CALCULADA = 1000;
    c.E_IN_VINCULA_LINHAS = 1;
    c.E_IN_CONSOLIDACAO_IMPUTACAO = caso.consolidacao;
    c.E_VA_RECEITA_PAGTO = 400;
    ASSERT_FALSE(servico_.executa("P2()").erro);
    EXPECT_EQ(c.VA_RECEITA_CALCULADA, caso.esperado);
  }
}

TEST_F(ValoresDoDebito, InstalmentChargeTakesThePaymentDateWithoutAGrantDate) {
  struct Caso {
    Variant pagamento;
    double encargo;
  };
  for (const Caso& caso : {Caso{data(15, 8, 1995), 100}, Caso{data(15, 9, 1995), 0}}) {
    prepara();
    Dados_Calculo& c = dados();
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, caso.pagamento);
    c.E_QT_PARCELAS = 20;
    c.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD = 19950501;
    c.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD = 0;
    double valor = 1000;
    Executa_P5(valor);
    EXPECT_EQ(c.VA_ENCARGOS, caso.encargo);
  }
}

}  // namespace
}  // namespace pelorn::servico
