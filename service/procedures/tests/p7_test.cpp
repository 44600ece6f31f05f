// The SELIC update of an early payment: when it applies, the checks on
// revenues and dates, the update itself and the dates it puts back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "service/calendar/dados_calculo.h"
#include "comum.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::Execucao;
using teste::define_data;
using teste::serial;
using teste::Servico_Simulado;

struct Pagamento {
  std::int32_t tipo = 1;
  Variant pagamento = data(10, 2, 1998);
  Variant referencia = data(15, 4, 1998);  // DA_PA_AJUSTADA (kind 1) or the notification date
  std::int32_t consolidacao = 1;
  std::int16_t origem = 0;
  std::int32_t receita = 1708;
  std::int32_t receita_pagamento = 1708;
  std::int16_t subgrupo_pagamento = 1;
  std::int32_t espontanea = 0;  // E_DA_ESPONTANEA_AAAAMMDD
};

class AtualizacaoP7 : public ::testing::Test {
 protected:
  AtualizacaoP7() : servico_(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql")) {}

  void prepara(const Pagamento& p) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    c.E_CD_IDENT_TIPO_CT = p.tipo;
    c.E_IN_CONSOLIDACAO_IMPUTACAO = p.consolidacao;
    c.E_CD_ORIGEM_SISTEMA = p.origem;
    c.E_CD_RECEITA = p.receita;
    c.E_CD_RECEITA_PAGTO = p.receita_pagamento;
    c.E_CD_SUBGRUPO_TRIBUTO = 1;
    c.E_CD_SUBGRUPO_TRIBUTO_PAGTO = p.subgrupo_pagamento;
    c.E_DA_ESPONTANEA_AAAAMMDD = p.espontanea;
    c.E_Fa_Coc = 1;
    c.E_Fa_Juc = 0;
    define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, p.pagamento);
    c.DA_INICIO_MES_ARRECADACAO = p.pagamento;
    if (p.tipo == 1) {
      define_data(c.DA_PA_AJUSTADA, c.DA_PA_AJUSTADA_AAAAMMDD, p.referencia);
    } else {
      define_data(c.E_DA_CIENCIA_NOTIFICACAO, c.E_DA_CIENCIA_NOTIFICACAO_AAAAMMDD, p.referencia);
    }
    define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(20, 1, 1998));
    c.DA_VENCIMENTO_CONVERSAO = data(20, 1, 1998);
    c.VA_SALDO_PAGTO_IMPUT = 1000;
    c.VA_SALDO_PAGTO_CORRIG = -1;
  }

  Execucao p7() { return servico_.executa("P7()"); }

  Servico_Simulado servico_;
};

TEST(SelicP7, SumsAndQuarterCodes) {
  Servico_Simulado servico(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql"));
  EXPECT_EQ(Selic_Acumulada(serial(1, 2, 1998), serial(20, 2, 1998)), 1);  // one month: nothing summed
  EXPECT_NEAR(Selic_Acumulada(serial(1, 2, 1998), serial(10, 4, 1998)), 2.04 + 1.45 + 1, 1e-9);
  // The factor of a month is its first day's, whatever day is asked.
  EXPECT_NEAR(Selic_Mes(serial(15, 3, 1998)), 1.45, 1e-9);
  EXPECT_NEAR(Selic_Mes(serial(1, 3, 1998)), 1.45, 1e-9);

  struct Caso {
    Serial data;
    int modo;
    std::int32_t esperado;
  };
  const Caso casos[] = {
      {serial(15, 11, 1995), 1, 199601}, {serial(15, 11, 1995), 0, 199504},
      {serial(29, 2, 2000), 2, 200002},  {serial(1, 7, 1998), 0, 199803},
  };
  for (const Caso& c : casos) {
    std::int32_t codigo = 0;
    Codigo_Trimestre(c.data, c.modo, codigo);
    EXPECT_EQ(codigo, c.esperado);
  }
}

TEST_F(AtualizacaoP7, APaymentOnOrAfterTheReferenceDateIsNotUpdated) {
  prepara({.pagamento = data(15, 4, 1998)});
  ASSERT_FALSE(p7().erro);
  EXPECT_EQ(dados().VA_SALDO_PAGTO_CORRIG, 1000);
  EXPECT_EQ(dados().IN_P7_EXECUTADO, 1);

  prepara({.tipo = 2, .referencia = Variant::null()});  // no notification date
  ASSERT_FALSE(p7().erro);
  EXPECT_EQ(dados().VA_SALDO_PAGTO_CORRIG, 1000);
}

TEST_F(AtualizacaoP7, UpdatesAnEarlyPaymentAndPutsTheDatesBack) {
  // p701 after 1997: the amount times the SELIC factor of March 1998 plus 1 %.
  prepara({});
  const auto r = p7();
  ASSERT_FALSE(r.erro) << r.mensagem;
  EXPECT_EQ(dados().VA_SALDO_PAGTO_CORRIG, 1024.50);
  EXPECT_EQ(dados().E_DA_VENCIMENTO_IMPOSTO, data(20, 1, 1998));
  EXPECT_EQ(dados().E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, 19980120);
  EXPECT_EQ(dados().DA_VENCIMENTO_CONVERSAO, data(20, 1, 1998));
  EXPECT_EQ(roteiro_p23().AM_VENCIMENTO_ROTEIRO, 199801);

  // Paid in the reference month in 1997: only the 1 % of that month.
  prepara({.pagamento = data(10, 5, 1997), .referencia = data(20, 5, 1997)});
  ASSERT_FALSE(p7().erro);
  EXPECT_EQ(dados().VA_SALDO_PAGTO_CORRIG, 1010.00);
}

TEST_F(AtualizacaoP7, RevenueOfThePaymentAgainstTheDebt) {
  struct Caso {
    std::int32_t receita_pagamento;
    std::int32_t receita;
    std::int16_t subgrupo_pagamento;
    std::int16_t origem;
    int erro;  // 0: none
  };
  const Caso casos[] = {
      {2160, 2160, 9, 0, 0},      {2160, 1708, 1, 0, 21243}, {1800, 220, 9, 0, 0},  {1825, 1708, 1, 0, 21241},
      {6704, 5993, 9, 0, 0},      {6677, 1708, 1, 0, 21242}, {4028, 1708, 1, 0, 21244},
      {1708, 1708, 1, 0, 0},      {1708, 1708, 2, 0, 21260}, {2160, 1708, 1, 3, 0},  // origin 3: no check
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.receita_pagamento) + " on " + std::to_string(c.receita));
    prepara({.origem = c.origem, .receita = c.receita, .receita_pagamento = c.receita_pagamento,
             .subgrupo_pagamento = c.subgrupo_pagamento});
    const auto r = p7();
    EXPECT_EQ(r.erro.value_or(0), c.erro) << r.mensagem;
  }
}

TEST_F(AtualizacaoP7, DateChecks) {
  const int ano_que_vem =
      int(std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())}.year()) +
      1;
  struct Caso {
    const char* nome;
    Pagamento pagamento;
    int erro;
  };
  const Caso casos[] = {
      {"reference before 1992", {.pagamento = data(10, 11, 1991), .referencia = data(15, 12, 1991)}, 21224},
      {"reference before 1988 (consolidation 5)",
       {.pagamento = data(10, 11, 1987), .referencia = data(15, 12, 1987), .consolidacao = 5}, 21246},
      {"reference in a future month", {.referencia = data(15, 1, ano_que_vem)}, 21253},
      {"payment before the spontaneous-payment date", {.tipo = 2, .espontanea = 19980301}, 21160},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    prepara(c.pagamento);
    const auto r = p7();
    EXPECT_EQ(r.erro.value_or(0), c.erro) << r.mensagem;
    EXPECT_EQ(dados().E_DA_VENCIMENTO_IMPOSTO, data(20, 1, 1998));  // put back on every path
  }
}

TEST_F(AtualizacaoP7, TheFutureMonthCheckTakesTodayOnTheLocalCalendar) {
  // Twenty-six hours apart, these two zones never share the UTC date at once:
  // a clock in UTC would be a day off in one of them, and a reference at the
  // turn of a month would pass or fail with it.
  const char* antes = std::getenv("TZ");
  const std::string tz_anterior = antes ? antes : "";
  for (const char* zona : {"<+14>-14", "<-12>+12"}) {
    SCOPED_TRACE(zona);
    setenv("TZ", zona, 1);
    tzset();
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    const Serial hoje = pelorn::today();
    std::time_t depois = std::time(nullptr);
    if (depois / 3600 != agora / 3600) continue;  // the hour turned in between
    EXPECT_EQ(hoje, serial(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900));
  }
  if (antes)
    setenv("TZ", tz_anterior.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(AtualizacaoP7, NoUpdateVariantIsAnErrorNotACorrectedPaymentOfZero) {
  // Reference in 1990 and payment in 1987: the kernel names no variant.
  prepara({.pagamento = data(10, 12, 1987), .referencia = data(15, 6, 1990), .consolidacao = 3});
  const auto r = p7();
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, 5);
  EXPECT_NE(r.mensagem.find("variante"), std::string::npos);
  EXPECT_EQ(dados().VA_SALDO_PAGTO_CORRIG, -1);  // not set to 0
}

}  // namespace
}  // namespace pelorn::servico
