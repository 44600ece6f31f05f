// Period-of-assessment dates from the period text.
#include <gtest/gtest.h>

#include <string>

#include "platform/dates.h"
#include "servico.h"

namespace {

using namespace pelorn::servico;

std::int32_t ymd(int a, int m, int d) { return a * 10000 + m * 100 + d; }

TEST(PeriodoApuracao, Rules) {
  struct Caso {
    const char* periodicidade;
    const char* texto;
    int receita;
    std::int32_t fim, inicio;
    int ano;
  };
  const Caso casos[] = {
      {"ME", "022004", 1, ymd(2004, 2, 29), ymd(2004, 2, 1), 2004},
      {"me", "022004", 1, ymd(2004, 2, 29), ymd(2004, 2, 1), 2004},  // any letter case
      {"TR", "032005", 1, ymd(2005, 9, 30), ymd(2005, 7, 1), 2005},
      {"TR", "042005", 1, ymd(2005, 12, 31), ymd(2005, 10, 1), 2005},
      {"TR", "072005", 1, ymd(2005, 12, 31), ymd(2005, 10, 1), 2005},  // a month beyond the quarters
      {"AN", "2005", 1, ymd(2004, 12, 31), ymd(2004, 12, 31), 2005},
      {"AN", "2005", 1070, ymd(2005, 1, 1), ymd(2005, 1, 1), 2005},
      {"DC", "02062005", 1, ymd(2005, 6, 20), ymd(2005, 6, 11), 2005},
      {"DC", "03062005", 1, ymd(2005, 6, 30), ymd(2005, 6, 21), 2005},
      {"QZ", "01062005", 1, ymd(2005, 6, 15), ymd(2005, 6, 1), 2005},
      {"QZ", "02062005", 1, ymd(2005, 6, 30), ymd(2005, 6, 16), 2005},
      {"SM", "01052005", 1, ymd(2005, 5, 7), ymd(2005, 5, 1), 2005},
      {"SM", "05052005", 1, ymd(2005, 6, 4), ymd(2005, 5, 29), 2005},
      {"DI", "15032005", 1, ymd(2005, 3, 15), ymd(2005, 3, 15), 2005},
      {"  ", "0000", 1, ymd(1999, 11, 30), ymd(1999, 11, 30), 1999},  // no periodicity
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.periodicidade) + " " + c.texto);
    clsVetrasco o;
    Dados_Calculo d;
    o.E_IN_TIPO_PERIODO = c.periodicidade;
    d.E_CD_RECEITA = c.receita;
    d.E_CD_IDENT_TIPO_CT = 2;
    Critica_Periodo_Apuracao(o, d, c.texto);
    EXPECT_EQ(d.DA_PA_AAAAMMDD, c.fim);
    EXPECT_EQ(d.DA_FIM_PA_AAAAMMDD, c.inicio);
    EXPECT_EQ(d.AN_PERIODO_APURACAO, c.ano);
    EXPECT_EQ(d.DA_PA_AJUSTADA_AAAAMMDD, c.fim);
    EXPECT_EQ(d.DA_PA, pelorn::Variant::date(*pelorn::from_yyyymmdd(c.fim)));
  }
}

TEST(PeriodoApuracao, AdjustmentForKind1) {
  struct Caso {
    const char* periodicidade;
    const char* texto;
    int receita;
    std::int32_t vencimento;
    std::int32_t pa_ajustada, fim_pa_ajustada;
  };
  const Caso casos[] = {
      {"ME", "062005", 1, ymd(2005, 5, 15), ymd(2005, 4, 14), ymd(2005, 6, 1)},   // due 31 days back
      {"ME", "062005", 1, ymd(2005, 7, 15), ymd(2005, 6, 30), ymd(2005, 6, 1)},   // unchanged
      {"AN", "2005", 2050, ymd(2006, 4, 28), ymd(2005, 8, 31), ymd(2004, 9, 1)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    clsVetrasco o;
    Dados_Calculo d;
    o.E_IN_TIPO_PERIODO = c.periodicidade;
    d.E_CD_RECEITA = c.receita;
    d.E_CD_IDENT_TIPO_CT = 1;
    d.E_DA_VENCIMENTO_IMPOSTO = pelorn::Variant::date(*pelorn::from_yyyymmdd(c.vencimento));
    Critica_Periodo_Apuracao(o, d, c.texto);
    EXPECT_EQ(d.DA_PA_AJUSTADA_AAAAMMDD, c.pa_ajustada);
    EXPECT_EQ(d.DA_FIM_PA_AJUSTADA_AAAAMMDD, c.fim_pa_ajustada);
  }
}

}  // namespace

namespace {

TEST(PeriodoApuracao, TextOfTheRunByPeriodicity) {
  struct Caso {
    int codigo;
    const char* texto;
  };
  const Caso casos[] = {{5, "2005"}, {4, "022005"}, {7, "022005"}, {1, "15022005"}, {6, "15022005"}, {9, "0000"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    clsVetrasco o;
    o.E_DI_PERIODO = " 15";
    o.E_ME_PERIODO = "02 ";
    o.E_AN_PERIODO = " 2005 ";
    pelorn::servico::Dados_Calculo d;
    d.E_IN_TIPO_PERIODO = c.codigo;
    EXPECT_EQ(pelorn::servico::Texto_Periodo_Calculo(o, d), c.texto);
    EXPECT_EQ(d.E_AN_PERIODO, pelorn::Variant(c.codigo == 9 ? "0000" : "2005"));
  }
}

}  // namespace
