// The conversion chain P23: the due date it converts from, the payment date
// it converts to, the amounts it leaves, and the expanders of its lists.
#include <gtest/gtest.h>

#include "service/calendar/dados_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

class CadeiaP23 : public ::testing::Test {
 protected:
  CadeiaP23() : servico_(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql")) {}

  // A part with no list builder for its currency (4): no step runs, so what
  // P23 itself does shows.
  void prepara(std::int16_t moeda = 4) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    c.E_CD_MOEDA = moeda;
    c.E_CD_IDENT_TIPO_CT = 1;
    c.E_CD_SUBGRUPO_TRIBUTO = 100;
    c.CD_PARCELA_P23 = 1;
    define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(20, 1, 1998));
    define_data(c.E_DA_VENCIMENTO_MULTA, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, data(2, 10, 1988));
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(10, 4, 1998));
    define_data(c.DA_DAM, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, data(20, 1, 1998));
    c.VA_A_CONVERTER = 1000;
  }

  void p23() {
    const auto r = servico_.executa("P23()");
    ASSERT_FALSE(r.erro) << r.mensagem;
    EXPECT_EQ(r.resultado.valor, 0);
  }

  Servico_Simulado servico_;
};

TEST_F(CadeiaP23, AnEmptyListConvertsNothing) {
  prepara();
  dados().VA_CONVERTIDO_MOEDA_RETORNO = 77;
  p23();
  EXPECT_EQ(dados().VA_ORIGINAL_CONVERSAO, 1000);
  EXPECT_EQ(dados().VA_A_CONVERTER, 1000);
  EXPECT_EQ(dados().VA_CONVERTIDO, 0);
  EXPECT_EQ(dados().VA_CONVERTIDO_MOEDA_RETORNO, 77);  // not reset outside currency 5
  EXPECT_EQ(dados().DA_INICIO_MES_P23, data(1, 1, 1998));
  EXPECT_EQ(dados().DA_INICIO_MES_SEGUINTE_VENCIMENTO, data(1, 2, 1998));
}

TEST_F(CadeiaP23, TheFineIsConvertedFromItsOwnDueDateOnlyBeforeOctober1988) {
  struct Caso {
    const char* nome;
    Variant vencimento_multa;
    std::int32_t subgrupo;
    std::int32_t esperado;  // DA_VENCIMENTO_ROTEIRO_AAAAMMDD
  };
  const Caso casos[] = {
      {"due 02/10/1988", data(2, 10, 1988), 100, 19881002},
      {"due 03/10/1988", data(3, 10, 1988), 100, 19980120},
      {"subgroup 439", data(2, 10, 1988), 439, 19980120},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    prepara();
    dados().CD_PARCELA_P23 = 2;
    dados().E_CD_SUBGRUPO_TRIBUTO = c.subgrupo;
    define_data(dados().E_DA_VENCIMENTO_MULTA, dados().E_DA_VENCIMENTO_MULTA_AAAAMMDD, c.vencimento_multa);
    p23();
    EXPECT_EQ(roteiro_p23().DA_VENCIMENTO_ROTEIRO_AAAAMMDD, c.esperado);
  }
}

TEST_F(CadeiaP23, APaymentBeforeTheLegalDueDateIsConvertedToItAndPutBack) {
  prepara();
  define_data(dados().DA_ARRECADACAO_CALCULO, dados().DA_ARRECADACAO_CALCULO_AAAAMMDD, data(10, 12, 1997));
  p23();
  EXPECT_EQ(roteiro_p23().AM_ARRECADACAO_ROTEIRO, 199801);  // the chain saw DA_DAM
  EXPECT_EQ(dados().DA_ARRECADACAO_CALCULO, data(10, 12, 1997));
  EXPECT_EQ(dados().DA_ARRECADACAO_CALCULO_AAAAMMDD, 19971210);
}

TEST_F(CadeiaP23, RevenuesOfFineRecordsWithoutConversionKeepTheirAmount) {
  prepara();
  dados().E_CD_IDENT_TIPO_CT = 3;
  dados().CD_PARCELA_P23 = 3;
  dados().E_CD_RECEITA = 6094;
  p23();
  EXPECT_EQ(dados().VA_CONVERTIDO, 1000);
}

TEST_F(CadeiaP23, APaymentThatMatchesTheBalanceInUfirIsTheConvertedAmount) {
  // Revenue 2319, due 01/06/1995, paid 15/08/1995: the UFIR of 01/10/1995
  // (0.7597) turns the balance of 1000 into 1000 / 0.8287 x 0.7597.
  prepara(6);
  Dados_Calculo& c = dados();
  c.E_CD_RECEITA = 2319;
  c.E_CD_SUBGRUPO_TRIBUTO = 1;
  c.E_IN_DCTF = 0;
  define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(1, 6, 1995));
  define_data(c.DA_DAM, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, data(1, 6, 1995));
  define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 8, 1995));
  c.E_VA_SALDO_DEVEDOR_IMPOSTO = 1000;
  c.E_VA_RECEITA_PAGTO = 916.50;  // 1000 / 0.8287 x 0.7597 = 916.74
  p23();
  EXPECT_EQ(c.VA_CONVERTIDO, 916.50);
  EXPECT_EQ(c.VA_UFIR_CONVERSAO, 0.7597);
  EXPECT_EQ(c.VA_CONVERTIDO_MOEDA_RETORNO, 916.50 / 0.7597);
}

TEST_F(CadeiaP23, ExpandersReplaceThePlaceholderAndKeepTheRest) {
  prepara();
  p23();  // sets the working dates of the chain

  std::string sem_marcador = "  pm21cpc05c";
  Expande_tbujc(sem_marcador, roteiro_p23().DA_VENCIMENTO_ROTEIRO_AAAAMMDD);
  EXPECT_EQ(sem_marcador, "pm21cpc05c");

  std::string roteiro = "pm21ctbtfcpc05c";
  Expande_tbtfc(roteiro);
  EXPECT_EQ(roteiro.substr(0, 5), "pm21c");
  EXPECT_EQ(roteiro.substr(roteiro.size() - 5), "pc05c");
  EXPECT_EQ(roteiro.find("tbtfc"), std::string::npos);
}

}  // namespace
}  // namespace pelorn::servico
