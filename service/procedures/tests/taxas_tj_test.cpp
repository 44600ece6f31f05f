// The interest rate blocks, run through Eval on the fixture's index rows
// (indices.sql: SELIC and TJLP of 1998, TRD of 1991).
#include <gtest/gtest.h>

#include "service/calendar/dados_calculo.h"
#include "comum.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

// The dates and codes a block reads; what a case leaves at 0 or null is not
// read by its block.
struct Cenario {
  Variant vencimento = Variant::null();  // DA_VENCIMENTO_JUROS
  Variant pagamento = Variant::null();   // DA_ARRECADACAO_JUROS
  std::int32_t subgrupo = 1;
  std::int32_t condicao = 7;
  std::int16_t parcela = 0;      // CD_PARCELA_JUROS
  std::int32_t tipo = 1;         // E_CD_IDENT_TIPO_CT
  double fa_jusod = 0;           // FA_JUSOD_PARCELA and FA_JUSOD_PARCELA_TJ
  Variant final_trd = data(31, 7, 1991);
  Variant pa = Variant::null();  // DA_PA
  std::int32_t inicio_selic = 0; // DA_INICIO_SELIC
};

class BlocosTj : public ::testing::Test {
 protected:
  BlocosTj() : servico_(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql")) {}

  void prepara(const Cenario& s) {
    servico_.inicia();
    Dados_Calculo& c = dados();
    define_data(c.DA_VENCIMENTO_JUROS, c.DA_VENCIMENTO_JUROS_AAAAMMDD, s.vencimento);
    define_data(c.DA_ARRECADACAO_JUROS, c.DA_ARRECADACAO_JUROS_AAAAMMDD, s.pagamento);
    define_data(c.E_DA_ARRECADACAO, c.E_DA_ARRECADACAO_AAAAMMDD, s.pagamento);
    define_data(c.E_DA_FINAL_TRD, c.E_DA_FINAL_TRD_AAAAMMDD, s.final_trd);
    define_data(c.DA_PA, c.DA_PA_AAAAMMDD, s.pa);
    c.E_IN_TIPO_PERIODO = 1;
    c.E_CD_SUBGRUPO_TRIBUTO = s.subgrupo;
    c.E_CD_CONDICAO_PAGAMENTO_DEBITO = s.condicao;
    c.CD_PARCELA_JUROS = s.parcela;
    c.E_CD_IDENT_TIPO_CT = s.tipo;
    c.FA_JUSOD_PARCELA = s.fa_jusod;
    c.FA_JUSOD_PARCELA_TJ = s.fa_jusod;
    Dados_Juros& j = dados_juros();
    j.DA_TRD_REFERENCIA = data(5, 8, 1991);
    j.DA_INICIO_SELIC = s.inicio_selic;
    j.DA_FIM_SELIC = 0;
  }

  double taxa(const char* bloco) {
    const auto r = servico_.executa(bloco);
    EXPECT_FALSE(r.erro) << bloco << ": " << r.mensagem;
    EXPECT_EQ(r.resultado.tipo, Resultado_Eval::Tipo::Duplo) << bloco;
    return r.resultado.valor;
  }

  Servico_Simulado servico_;
};

TEST_F(BlocosTj, MonthIndexUsesTheTwoDigitYear) {
  EXPECT_EQ(Indice_Mes(data(31, 12, 1996)), 1164);
  EXPECT_EQ(Indice_Mes(data(15, 1, 1992)), 1105);
  EXPECT_EQ(Indice_Mes(data(15, 3, 2000)), 3);  // restarts with 2000
}

TEST_F(BlocosTj, MonthCountsAndFixedRates) {
  struct Caso {
    const char* bloco;
    Cenario cenario;
    double esperado;
  };
  const Caso casos[] = {
      // fixed rates
      {"TJ6()", {}, 33552},
      {"TJ8()", {}, 4600},
      {"TJ10()", {}, 0},
      {"TJ13()", {}, 9700},
      // months from the due date to a fixed month, or from a fixed month to the payment
      {"TJ9()", {.vencimento = data(20, 12, 1990)}, 100},
      {"TJ2()", {.vencimento = data(15, 7, 1983), .subgrupo = 368, .fa_jusod = 0.5}, 4325 + 50},
      {"TJ2()", {.vencimento = data(15, 2, 1987), .fa_jusod = 0.5}, 100 + 50},
      {"TJ11()", {.vencimento = data(15, 3, 1990), .fa_jusod = 0.5}, 8750},
      {"TJ11()", {.vencimento = data(15, 3, 1990), .parcela = 2, .fa_jusod = 0.5}, 8700},  // fine run: no factor
      {"TJ1()", {.vencimento = data(15, 1, 1998), .pagamento = data(10, 4, 1998)}, 300},
      {"TJ3()", {.pagamento = data(10, 4, 1998)}, 13300},
      {"TJ7()", {.pagamento = data(10, 4, 1998)}, 7500},
      {"TJ12()", {.pagamento = data(10, 4, 1998)}, 18400},
      // from the first business day after the due date (Thursday 15/01/1998 -> Friday)
      {"TJ16()", {.vencimento = data(15, 1, 1998), .pagamento = data(10, 4, 1998)}, 400},
      // months to the final TRD date, one less when it is not a month's end
      {"TJ19()", {.final_trd = data(31, 7, 1991)}, 5200},
      {"TJ19()", {.final_trd = data(30, 7, 1991)}, 5100},
      {"TJ21()", {.final_trd = data(31, 7, 1991)}, 10300},
      {"TJ20()", {.vencimento = data(15, 5, 1991), .final_trd = data(31, 7, 1991)}, 200},
      {"TJ20()", {.vencimento = data(15, 5, 1991), .final_trd = data(30, 7, 1991)}, 100},
      {"TJ20()", {.vencimento = data(2, 7, 1991), .final_trd = data(30, 7, 1991)}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bloco);
    prepara(c.cenario);
    EXPECT_EQ(taxa(c.bloco), c.esperado);
  }
  // Friday 15/11/1996 + 1 is a Saturday, rolled to Monday 18/11/1996.
  prepara({.vencimento = data(15, 11, 1996)});
  EXPECT_EQ(Meses_Ate_1996(), (1164 - 1163 + 1) * 100);
  EXPECT_EQ(Taxa_1992_1996(), 5900);
}

TEST_F(BlocosTj, TrdVariationsAndThe1991Case) {
  // TRD 05/08/1991 = 2.1776 (the reference date), 31/07/1991 = 4.3552,
  // 10/09/1991 = 4.7907.
  prepara({.pagamento = data(10, 9, 1991)});
  EXPECT_EQ(taxa("TJ18()"), 0);      // 4.3552 / 4.3552
  EXPECT_EQ(taxa("TJ17()"), 1000);   // 4.7907 / 4.3552 = 1.099995..., rounded
  EXPECT_EQ(taxa("TJ4()"), 37907);   // (TRD - 1) to 4 places, as hundredths

  // Subgroup 368 with a period of May 1991: the TRD runs from 05/08/1991.
  const Cenario caso_1991{.vencimento = data(15, 6, 1991), .pagamento = data(10, 9, 1991), .subgrupo = 368,
                          .pa = data(1, 5, 1991)};
  prepara(caso_1991);
  EXPECT_EQ(taxa("TJ14()"), 10000);  // 4.3552 / 2.1776 = 2
  EXPECT_EQ(taxa("TJ1()"), -300);    // (1101 - 1105 + 2 - 1) x 100
  EXPECT_EQ(Meses_Ate_1996_TRD(), 6000);
  Cenario anual = caso_1991;
  anual.subgrupo = 1;
  prepara(anual);
  EXPECT_EQ(Meses_Ate_1996_TRD(), (1164 - 1098) * 100.0);
}

TEST_F(BlocosTj, AZeroIndexInADivisionIsAReportedError) {
  // TRD of 15/05/1991 is 0 in the fixture.
  prepara({.vencimento = data(15, 5, 1991), .pagamento = data(10, 9, 1991)});
  const auto r = servico_.executa("TJ5()");
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, kErroDivisaoPorZero);
  const auto tj14 = servico_.executa("TJ14()");
  ASSERT_TRUE(tj14.erro);
  EXPECT_EQ(*tj14.erro, kErroDivisaoPorZero);
}

TEST_F(BlocosTj, MonthlySelicSumTj23) {
  // SELIC 02/1998 = 1.0204, 03/1998 = 1.0145; TJLP 02..04/1998 = 0.9, 0.8, 0.7.
  struct Caso {
    const char* nome;
    Cenario cenario;
    double esperado;
  };
  const Caso casos[] = {
      {"payment in the month after the start: 1 %", {.pagamento = data(10, 2, 1998), .inicio_selic = 19980115}, 100},
      {"payment in the start month: nothing", {.pagamento = data(20, 1, 1998), .inicio_selic = 19980115}, 0},
      {"two whole months and 1 %", {.pagamento = data(10, 4, 1998), .inicio_selic = 19980115},
       (2.04 + 1.45) * 100 + 100},
      {"TJLP up to the payment month, nothing added",
       {.pagamento = data(10, 4, 1998), .condicao = 6, .inicio_selic = 19980115}, (0.9 + 0.8 + 0.7) * 100},
      {"TJLP, payment in the month after the start",
       {.pagamento = data(10, 2, 1998), .condicao = 6, .inicio_selic = 19980115}, 100},
      {"condition 5 from 1999: the sum starts in February 1999",
       {.vencimento = data(1, 1, 1999), .pagamento = data(10, 4, 1999), .condicao = 5, .inicio_selic = 19980115},
       (2.48 + 3.39) * 100 + 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    prepara(c.cenario);
    EXPECT_NEAR(taxa("TJ23()"), c.esperado, 1e-9);
  }

  // An end date of the sum stands in for the payment date.
  prepara({.pagamento = data(10, 5, 1998), .inicio_selic = 19980115});
  dados_juros().DA_FIM_SELIC = 19980410;
  EXPECT_NEAR(taxa("TJ23()"), (2.04 + 1.45) * 100 + 100, 1e-9);

  // Selic_Menos_1 leaves out the final month's 1 %.
  prepara({.pagamento = data(10, 2, 1998), .inicio_selic = 19980115});
  EXPECT_EQ(Selic_Menos_1(), 0);

  // A start that is no date is reported, not read as one.
  prepara({.pagamento = data(10, 2, 1998), .inicio_selic = 0});
  const auto r = servico_.executa("TJ23()");
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, kErroTipoIncompativel);
}

TEST_F(BlocosTj, SelicSumsOfTj15Tj22Tj24Tj25) {
  struct Caso {
    const char* nome;
    const char* bloco;
    Cenario cenario;
    double esperado;
  };
  const Caso casos[] = {
      {"TJ15: 1995 window", "TJ15()",
       {.vencimento = data(15, 1, 1995), .pagamento = data(10, 3, 1995), .fa_jusod = 0.5}, 360 + 50},
      {"TJ15: paid in the due month, no factor either", "TJ15()",
       {.vencimento = data(5, 1, 1998), .pagamento = data(20, 1, 1998), .fa_jusod = 0.5}, 0},
      {"TJ15: fine alone", "TJ15()",
       {.vencimento = data(15, 1, 1998), .pagamento = data(10, 4, 1998), .tipo = 3, .fa_jusod = 0.5}, 50},
      {"TJ15: months between and 1 %", "TJ15()", {.vencimento = data(15, 1, 1998), .pagamento = data(10, 4, 1998)},
       (2.04 + 1.45) * 100 + 100},
      {"TJ24: tax run", "TJ24()", {.vencimento = data(15, 1, 1998), .pagamento = data(10, 5, 1998), .tipo = 2}, 0},
      {"TJ24: fine run of a tax-and-fine record", "TJ24()",
       {.vencimento = data(15, 1, 1998), .pagamento = data(10, 5, 1998), .parcela = 2, .tipo = 2,
        .pa = data(1, 12, 1997)},
       (2.04 + 1.45 + 1.23) * 100 + 100},
      {"TJ24: paid before the window", "TJ24()",
       {.vencimento = data(15, 1, 1998), .pagamento = data(10, 4, 1998), .parcela = 2, .tipo = 2,
        .pa = data(1, 12, 1997)},
       0},
      {"TJ25: sum up to the due month", "TJ25()",
       {.vencimento = data(10, 4, 1998), .pagamento = data(10, 5, 1998), .inicio_selic = 19980115},
       (2.04 + 1.45) * 100 + 100},
      {"TJ25: start in the due month", "TJ25()",
       {.vencimento = data(20, 1, 1998), .pagamento = data(10, 5, 1998), .inicio_selic = 19980115}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    prepara(c.cenario);
    dados().TX_JUROS_6 = -1;
    const double t = taxa(c.bloco);
    EXPECT_NEAR(t, c.esperado, 1e-9);
    if (std::string(c.bloco) == "TJ24()") {
      EXPECT_EQ(dados().TX_JUROS_6, t);
    }
  }

  // TJ22 starts at the legal due date for a period from 1997.
  prepara({.pagamento = data(10, 4, 1998)});
  dados().E_AN_PERIODO = Variant(std::string("1997"));
  define_data(dados().DA_DAM, dados().DA_VENCIMENTO_LEGAL_AAAAMMDD, data(15, 1, 1998));
  EXPECT_NEAR(taxa("TJ22()"), (2.04 + 1.45) * 100 + 100, 1e-9);
  EXPECT_EQ(dados_juros().DA_INICIO_SELIC, 19980115);
}

}  // namespace
}  // namespace pelorn::servico
