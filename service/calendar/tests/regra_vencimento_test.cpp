// The legal due date from the kernel's rule record.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/regra_vencimento.h"
#include "servico_teste.h"

namespace pelorn::servico {
namespace {

using teste::ServicoDeTeste;

Variant data(int d, int m, int a) { return Variant::date(*pelorn::date_serial(a, m, d)); }
std::string texto(const Variant& v) { return v.as_date() ? pelorn::format_ddmmyyyy(*v.as_date()) : "(sem data)"; }

std::string aplica(const char* regra, const Variant& pa) {
  dados().DA_PA = pa;
  dados().IN_PA_ANUAL_AJUSTADO = 0;
  Le_Regra_Vencimento(regra);
  return texto(Aplica_Regra_Vencimento());
}

TEST(AplicaRegraVencimento, RecordsOverWeekendsOnly) {
  struct Caso {
    const char* regra;
    Variant pa;
    const char* esperado;
  };
  const Caso casos[] = {
      // ten-day period from 11/03, last day 20/03 (Saturday), rolled forward
      {"20FU0+ 00  0 00000000", data(15, 3, 2021), "22/03/2021"},
      // first day of the next month, + 2 calendar days = Saturday, rolled forward
      {"41IU0+C02+U0+00000000", data(1, 3, 2021), "05/04/2021"},
      // + 1 day, rolled, + 2 calendar days (Sunday), rolled
      {"10IU1+C02+U0+00000000", data(4, 3, 2021), "08/03/2021"},
      // kind 4 with no periods: blank keeps DA_PA, "I" its first day
      {"40  0  00  0 00000000", data(17, 3, 2021), "17/03/2021"},
      {"40I 0  00  0 00000000", data(17, 3, 2021), "01/03/2021"},
      {"40FU0+ 00  0 00000000", data(17, 3, 2021), "31/03/2021"},
      // half-months: second half ends on the last day (28/02, a Sunday)
      {"30FU0+ 00  0 00000000", data(20, 2, 2021), "01/03/2021"},
      {"30FU0+ 00  0 00000000", data(10, 2, 2021), "15/02/2021"},
      {"31IU0+ 00  0 00000000", data(20, 3, 2021), "01/04/2021"},
      // ten-day period 21 steps into the next month
      {"21F 0  00  0 00000000", data(25, 1, 2021), "10/02/2021"},
      // fixed date, rolled backward / not rolled
      {"60 U0- 00  0 19940917", data(1, 1, 1994), "16/09/1994"},
      {"60  0  00  0 19940917", data(1, 1, 1994), "17/09/1994"},
      // n-th business day from the date
      {"70  2+ 00  0+20210101", data(1, 1, 2021), "04/01/2021"},
      {"70  1+ 00  0+20210102", data(1, 1, 2021), "04/01/2021"},
      // offset in business days (mode other than "C")
      {"10  0 U05+ 0 00000000", data(5, 3, 2021), "12/03/2021"},
  };
  auto servico = ServicoDeTeste::com();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.regra);
    EXPECT_EQ(aplica(c.regra, c.pa), c.esperado);
  }
}

TEST(AplicaRegraVencimento, NthBusinessDayAfterANationalHoliday) {
  auto servico = ServicoDeTeste::com(
      "INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-01-01', 'x', '1900-01-01', '9999-12-31', 1, 0);");
  EXPECT_EQ(aplica("70  2+ 00  0+20210101", data(1, 1, 2021)), "05/01/2021");
}

TEST(AplicaRegraVencimento, UnknownKindOrMissingBaseDateIs21051) {
  auto servico = ServicoDeTeste::com();
  const char* regras[] = {
      "50FU0+ 00  0 00000000",  // no such kind
      "                     ",  // the blank record of a refused p211c
      "60 U0+ 00  0 0",         // the kernel's zero date: a short record
      "70  2+ 00  0+",          // no date at all
      "60  0  00  0 00000000",  // all zeros
      "60  0  00  0 00991231",  // a two-digit year is no date here
  };
  for (const char* regra : regras) {
    SCOPED_TRACE(regra);
    dados().DA_PA = data(15, 3, 2021);
    dados().DA_DAM = data(1, 2, 2021);
    Le_Regra_Vencimento(regra);
    try {
      Aplica_Regra_Vencimento();
      ADD_FAILURE() << "applied";
    } catch (const ErroCalculo& e) {
      EXPECT_EQ(e.numero(), kErroTipoRegraVencimento);
    }
    EXPECT_EQ(dados().DA_DAM, data(1, 2, 2021));
  }
}

TEST(AplicaRegraVencimento, YearlyPeriodMovesOncePerCalculation) {
  auto servico = ServicoDeTeste::com();
  for (const auto& [subgrupo, esperado] : {std::pair{206, data(1, 1, 2020)}, std::pair{117, data(31, 12, 2020)}}) {
    SCOPED_TRACE(subgrupo);
    dados().E_IN_TIPO_PERIODO = 5;
    dados().E_CD_SUBGRUPO_TRIBUTO = subgrupo;
    // The base date is taken before the move.
    EXPECT_EQ(aplica("40  0  00  0 00000000", data(17, 6, 2020)), "17/06/2020");
    EXPECT_EQ(dados().DA_PA, esperado);
    EXPECT_EQ(dados().DA_PA_AAAAMMDD, pelorn::to_yyyymmdd(*esperado.as_date()));
    EXPECT_EQ(dados().IN_PA_ANUAL_AJUSTADO, 1);
    dados().DA_PA = data(17, 6, 2020);
    Le_Regra_Vencimento("40  0  00  0 00000000");
    Aplica_Regra_Vencimento();
    EXPECT_EQ(dados().DA_PA, data(17, 6, 2020)) << "no second move in the same calculation";
  }
}

// A yearly period of subgroup 117 whose due date is given as a base date:
// no kernel call is needed.
void prepara_data_base(std::int16_t parcela, const Variant& base) {
  Dados_Calculo& d = dados();
  d.CD_PARCELA_P2 = parcela;
  d.E_DA_BASE_ATU_MON = base;
  d.E_IN_TIPO_PERIODO = 5;
  d.E_CD_SUBGRUPO_TRIBUTO = 117;
  d.DA_PA = data(1, 1, 2020);
  d.IN_P1_CONVERTE = 0;
  d.E_DA_VENCIMENTO_MULTA_AAAAMMDD = 19881003;
}

// Tax part with a given base date: that date; the yearly move runs at once
// without the flag.
TEST(P21, TaxPartWithAGivenDate) {
  auto servico = ServicoDeTeste::com();
  Dados_Calculo& d = dados();
  prepara_data_base(1, data(20, 4, 2021));
  EXPECT_EQ(P21(), 0);
  EXPECT_EQ(d.DA_DAM, data(20, 4, 2021));
  EXPECT_EQ(d.DA_VENCIMENTO_LEGAL_AAAAMMDD, 20210420);
  EXPECT_EQ(d.DA_INICIO_MES_VENCIMENTO_LEGAL, data(1, 4, 2021));
  EXPECT_EQ(d.DA_PA, data(31, 12, 2020));
  EXPECT_EQ(d.IN_PA_ANUAL_AJUSTADO, 0);
}

TEST(P21, FinePartsWithoutKernel) {
  struct Caso {
    const char* descricao;
    std::int16_t parcela;
    Variant base;
    Variant dam_antes;  // the date the tax part left
    bool falha;
    Variant dam, pa;
  };
  const Caso casos[] = {
      // Fine part of a kind-2 record under the current regime.
      {"a kind-2 fine keeps the tax part's date", 2, data(20, 4, 2021), data(20, 4, 2021), false, data(20, 4, 2021),
       data(1, 1, 2020)},
      {"a kind-2 fine without a tax part before it has no date to keep", 2, data(20, 4, 2021), Variant::null(), true,
       Variant::null(), Variant::null()},
      // Fine alone with a given base date: that date, no yearly move (nor
      // for the fine parts above).
      {"a fine alone takes its given date", 3, data(5, 5, 2021), data(20, 4, 2021), false, data(5, 5, 2021),
       data(1, 1, 2020)},
  };
  auto servico = ServicoDeTeste::com();
  Dados_Calculo& d = dados();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    prepara_data_base(c.parcela, c.base);
    d.DA_DAM = c.dam_antes;
    if (c.falha) {
      EXPECT_THROW(P21(), ErroCalculo);
      continue;
    }
    EXPECT_EQ(P21(), 0);
    EXPECT_EQ(d.DA_DAM, c.dam);
    EXPECT_EQ(d.DA_PA, c.pa);
  }
}

TEST(P21, TaxPartThroughTheKernel) {
  auto servico = ServicoDeTeste::com();
  Dados_Calculo& d = dados();
  d.CD_PARCELA_P2 = 1;
  d.E_DA_BASE_ATU_MON = Variant::null();
  d.E_CD_ORIGEM_SISTEMA = 1;
  d.E_CD_MOEDA = 2;
  d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 19920110;
  d.DA_ARRECADACAO_CALCULO_AAAAMMDD = 19920301;
  d.DA_PA = data(1, 12, 1991);
  EXPECT_EQ(P21(), 0);
  EXPECT_EQ(d.REGRA_VENCIMENTO, "60 U0+ 00  0 19920110");
  EXPECT_EQ(d.DA_DAM, data(10, 1, 1992));
  EXPECT_EQ(d.DA_VENCIMENTO_LEGAL_AAAAMMDD, 19920110);

  // A zero tax due date reaches the record as "0": no date is made up.
  d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 0;
  try {
    P21();
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), kErroTipoRegraVencimento);
  }
  EXPECT_EQ(d.DA_DAM, data(10, 1, 1992));

  // The refused period: status 21016 raised after the record is stored.
  d.E_CD_ORIGEM_SISTEMA = 3;
  d.E_IN_TIPO_PERIODO = 5;
  d.AN_PERIODO_APURACAO = 1981;
  d.E_CD_SUBGRUPO_TRIBUTO = 117;
  d.DA_PA_AJUSTADA_AAAAMMDD = 19811231;
  try {
    P21();
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), 21016);
  }
  EXPECT_EQ(d.REGRA_VENCIMENTO, std::string(21, ' '));
  EXPECT_EQ(d.DA_DAM, data(10, 1, 1992));
}

}  // namespace
}  // namespace pelorn::servico
