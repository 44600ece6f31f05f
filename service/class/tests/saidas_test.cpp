// Outputs: how they are cleared, stored and rounded, and the text of
// S_MENSAGEM_ERRO after a failed run.
#include <gtest/gtest.h>

#include "data/testing/fixture_db.h"
#include "platform/database.h"
#include "platform/numbers.h"
#include "service/calendar/conexao.h"
#include "servico.h"

namespace {

using namespace pelorn::servico;
using pelorn::Variant;

TEST(ServicoSaidas, RoundedHalfToEvenWhenStored) {
  clsVetrasco o;
  Dados_Calculo d;
  d.VA_RECEITA_CALCULADA = 0.125;
  d.VA_MULTA_CALCULADA = 0.375;
  d.VA_FATOR_IMPUT = 0.123456789;
  d.PE_JUROS_MORA_IMP = 0.03625;
  d.CD_COND_PAG_DEBITO_EFETIV_EMP = 7;
  Armazena_Saidas(o, d);
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 0.12);
  EXPECT_EQ(o.S_VA_MULTA_CALCULADA(), 0.38);
  EXPECT_EQ(o.S_VA_FATOR_IMPUT(), 0.1234568);
  EXPECT_EQ(o.S_PE_JUROS_MORA_IMP(), pelorn::round_half_even(0.03625, 4));
  EXPECT_EQ(o.S_CD_COND_PAG_DEBITO_EFETIV_EMP(), 7.0);
  EXPECT_EQ(o.S_PE_JUROS_MORA_PARC(), 0);
}

TEST(ServicoSaidas, ClearingLeavesZerosAndEmptyTexts) {
  clsVetrasco o;
  Dados_Calculo d;
  d.VA_RECEITA_CALCULADA = 10;
  Armazena_Saidas(o, d);
  Limpa_Saidas(o);
  EXPECT_EQ(o.S_VA_RECEITA_CALCULADA(), 0);
  EXPECT_EQ(o.S_DA_DAM(), Variant(""));
  EXPECT_EQ(o.S_DT_LIMITE_PAGAMENTO(), Variant(""));
  EXPECT_EQ(o.S_MENSAGEM_ERRO(), "");
  EXPECT_TRUE(o.S_DA_VALORIZACAO().is_empty());  // never touched by the clearing
  EXPECT_EQ(dados().DA_PA, Variant(""));
}

TEST(ServicoSaidas, ErrorTexts) {
  const auto base = pelorn::testing::FixtureDb::from_file("service/class/tests/servico.sql");
  STRING_CONEXAO() = base.connection_text();
  ConexaoServico conexao;
  struct Caso {
    int numero;
    const char* descricao;
    const char* texto;
  };
  const Caso casos[] = {
      {21040, "", "21040 - Saldo devedor do imposto maior que o valor do imposto."},
      {21500, "", " 21500 - Erro não encontrado na tabela de erros"},
      {21165, "", "Não é possível anexar as tabelas (Tabgeral.MDB). Calculo não executável."},
      {6, "qualquer", "6 - Overflow"},
      {11, "qualquer", "11 - Division by zero"},
      {13, "qualquer", "13 - Type mismatch"},
      {70000, "database locked", "70000 - database locked"},  // beyond 16 bits: reported, not overflowed
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(Mensagem_Erro_Calculo(c.numero, c.descricao), c.texto);
  }
}

}  // namespace
