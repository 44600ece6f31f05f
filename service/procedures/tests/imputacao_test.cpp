// The imputation procedures: the fine balance they hand the kernel, the
// payment use record and the kernel status it raises.
#include <gtest/gtest.h>

#include "service/calendar/dados_calculo.h"
#include "service/calendar/erro_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

class Imputacao : public ::testing::Test {
 protected:
  Imputacao() : servico_(pelorn::testing::FixtureDb{}) {}

  // A debt of 1000.00 and a payment, as the service leaves them before the
  // imputation step.
  void prepara(std::int32_t tipo) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    c.E_CD_IDENT_TIPO_CT = tipo;
    c.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 3, 2021));
    define_data(c.E_DA_VENCIMENTO_MULTA, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, data(20, 1, 2020));
    c.E_VA_SALDO_DEVEDOR_IMPOSTO = 1000;
    c.VA_RECEITA_CALCULADA = 1000;
    c.VA_MULTA_MORA_CALCULADA = 200;
    c.VA_JUROS_MORA_CALCULADO = 36.20;
    c.E_VA_SALDO_PAGTO = 500;
    c.E_VA_RECEITA_PAGTO = 400;
    c.E_VA_MULTA_PAGTO = 50;
    c.E_VA_JUROS_PAGTO = 10;
  }

  Servico_Simulado servico_;
};

TEST_F(Imputacao, AFineGivenOnlyAsAPercentageStandsInForTheBalanceDuringTheCall) {
  for (const char* procedimento : {"P61()", "P62()"}) {
    SCOPED_TRACE(procedimento);
    prepara(2);
    Dados_Calculo& c = dados();
    c.IN_MULTA_SO_PERCENTUAL = 1;
    c.E_PE_MULTA = 20;
    c.E_VA_SALDO_DEVEDOR_MULTA = 0;
    c.VA_SALDO_PAGTO_CORRIG = 500;
    const auto r = servico_.executa(procedimento);
    ASSERT_FALSE(r.erro) << r.mensagem;
    EXPECT_TRUE(r.resultado.vazio());
    EXPECT_EQ(c.E_VA_SALDO_DEVEDOR_MULTA, 0);  // put back
    // The payment of 500 against 1000 of tax and the 200 fine balance of
    // 20 % (plus fine and interest) covers less than the debt.
    EXPECT_GT(c.VA_FATOR_IMPUT, 0);
    EXPECT_LT(c.VA_FATOR_IMPUT, 1);
  }

  // Without the flag the balance is handed over as it stands.
  prepara(2);
  dados().E_VA_SALDO_DEVEDOR_MULTA = 150;
  ASSERT_FALSE(servico_.executa("P61()").erro);
  EXPECT_EQ(dados().E_VA_SALDO_DEVEDOR_MULTA, 150);
}

TEST_F(Imputacao, PaymentUseOfKindTwoIsCalculationError21269AndChangesNothing) {
  prepara(2);
  Dados_Calculo& c = dados();
  c.VA_MULTA_CALCULADA = 77;
  c.VA_UTIL_REC_PGTO_REC = 5;
  c.VA_SALDO_JUR_PGTO = 6;
  int numero = 0;
  try {
    Executa_P8();
  } catch (const ErroCalculo& e) {
    numero = e.numero();
  }
  EXPECT_EQ(numero, 21269);
  EXPECT_EQ(c.VA_RECEITA_CALCULADA, 1000);
  EXPECT_EQ(c.VA_MULTA_CALCULADA, 77);
  EXPECT_EQ(c.VA_UTIL_REC_PGTO_REC, 5);
  EXPECT_EQ(c.VA_SALDO_JUR_PGTO, 6);
}

TEST_F(Imputacao, PaymentUseOfKindOneCopiesTheResultsBack) {
  prepara(1);
  Dados_Calculo& c = dados();
  c.IN_MULTA_SO_PERCENTUAL = 1;  // no substitution here
  c.E_PE_MULTA = 20;
  c.VA_RECEITA_CALCULADA = 400;  // principal paid below the balance
  Executa_P8();
  EXPECT_EQ(registro_p8().VA_SALDO_DEVEDOR_MULTA, 0);
  EXPECT_EQ(c.VA_RECEITA_CALCULADA, 1000);  // back to the balance
  EXPECT_EQ(c.VA_UTIL_REC_PGTO_REC, 400);   // the principal paid goes to the principal
  EXPECT_EQ(registro_p8().CD_STATUS, 0);
}

TEST_F(Imputacao, SplittingTheUsedPaymentLeavesTheLinkedUsesAlone) {
  prepara(1);
  Dados_Calculo& c = dados();
  ASSERT_FALSE(servico_.executa("P61()").erro);
  c.VA_UTIL_REC_PGTO_REC = 1;
  c.VA_UTIL_REC_PGTO_MUL_PRI_CALC = 2;
  c.VA_UTIL_REC_PGTO_JUR_PRI_CALC = 3;
  c.VA_MULTA_UTIL_RECEITA = 4;
  c.VA_JUROS_UTIL_RECEITA = 5;
  Executa_Calcp6();
  EXPECT_EQ(c.VA_UTIL_REC_PGTO_REC, 1);
  EXPECT_EQ(c.VA_UTIL_REC_PGTO_MUL_PRI_CALC, 2);
  EXPECT_EQ(c.VA_UTIL_REC_PGTO_JUR_PRI_CALC, 3);
  EXPECT_EQ(c.VA_MULTA_UTIL_RECEITA, 4);
  EXPECT_EQ(c.VA_JUROS_UTIL_RECEITA, 5);
  EXPECT_GT(c.VA_UTIL_REC_PGTO + c.VA_UTIL_MUL_PGTO + c.VA_UTIL_JUR_PGTO, 0);
}

}  // namespace
}  // namespace pelorn::servico
