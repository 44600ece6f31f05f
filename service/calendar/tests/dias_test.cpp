// Non-business days and business-day arithmetic over a small holiday table.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "service/calendar/dias_inuteis.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/erro_calculo.h"
#include "servico_teste.h"

namespace pelorn::servico {
namespace {

using teste::Lugar;
using teste::ServicoDeTeste;

Serial dia(int d, int m, int a) { return *pelorn::date_serial(a, m, d); }
Variant data(int d, int m, int a) { return Variant::date(dia(d, m, a)); }
std::string texto(const Variant& v) { return pelorn::format_ddmmyyyy(*v.as_date()); }

TEST(DiasInuteis, FixtureAssumptions) {
  // The dates below are the weekdays the cases rely on.
  EXPECT_EQ(pelorn::weekday(dia(1, 1, 2021)), 6);   // Friday
  EXPECT_EQ(pelorn::weekday(dia(2, 4, 2021)), 6);   // Friday
  EXPECT_EQ(pelorn::weekday(dia(5, 4, 2021)), 2);   // Monday
  EXPECT_EQ(pelorn::weekday(dia(21, 4, 2021)), 4);  // Wednesday
  EXPECT_EQ(pelorn::weekday(dia(9, 7, 2021)), 6);   // Friday
}

TEST(DiasInuteis, HierarchyOfTheSixTables) {
  struct Caso {
    const char* nome;
    Serial data;
    Lugar lugar;
    std::int16_t esperado;
  };
  const Caso casos[] = {
      {"national fixed in force", dia(1, 1, 2021), {}, 1},
      {"ordinary weekday", dia(3, 3, 2021), {}, 0},
      {"ordinary Saturday: the tables only", dia(6, 3, 2021), {}, 0},
      {"state holiday below a national row that is not national", dia(9, 7, 2021), {}, 1},
      {"the same day in another state", dia(9, 7, 2021), {"RJ", "6001", 0}, 0},
      {"state holiday without any national row is not found", dia(25, 1, 2021), {}, 0},
      {"national row without extinction date: municipal row asked", dia(15, 11, 2021), {}, 1},
      {"... and another municipality has no holiday", dia(15, 11, 2021), {"SP", "7108", 0}, 0},
      {"two national rows: the first decides (not national)", dia(25, 12, 2021), {}, 0},
      {"national eventual", dia(2, 4, 2021), {}, 1},
      {"eventual not national, municipal row", dia(16, 2, 2021), {}, 1},
      {"eventual not national, other municipality", dia(16, 2, 2021), {"SP", "7108", 0}, 0},
      {"state eventual without a national eventual row", dia(3, 6, 2021), {}, 0},
      {"bank flag 1, any kind but 1: counts", dia(21, 4, 2021), {"SP", "7107", 2}, 1},
      {"bank flag 1, kind 1: business day", dia(21, 4, 2021), {"SP", "7107", 1}, 0},
      {"bank flag 0, kind 1: counts", dia(1, 1, 2021), {"SP", "7107", 1}, 1},
  };
  auto servico = ServicoDeTeste::do_arquivo("feriados.sql");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    dados().E_CD_IDENT_TIPO_CT = c.lugar.tipo_debito;
    EXPECT_EQ(Verifica_Dia_Inutil(Variant::date(c.data), c.lugar.uf, c.lugar.municipio), c.esperado);
  }
}

TEST(DiasInuteis, BankFlagOfKindOneSendsTheTestDown) {
  // Kind 1 with a national row in force whose bank flag is 1: the state and
  // municipal fixed tables decide, then the eventual ones.
  auto servico = ServicoDeTeste::com(
      "INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-04-21', 'x', '1900-01-01', '9999-12-31', 1, 1);"
      "INSERT INTO Dias_Inuteis_Municipal_Fixos VALUES ('1900-04-21', 'x', '1900-01-01', '9999-12-31', '7107', 2);"
      "INSERT INTO Dias_Inuteis_Nacional_Fixos VALUES ('1900-05-01', 'x', '1900-01-01', '9999-12-31', 1, NULL);"
      "INSERT INTO Dias_Inuteis_Nacional_Eventual VALUES ('2021-05-01', 'x', 1, 2);",
      {"SP", "7107", 1});
  EXPECT_EQ(Verifica_Dia_Inutil(data(21, 4, 2021), "SP", "7107"), 1);  // municipal row, flag 2 counts
  EXPECT_EQ(Verifica_Dia_Inutil(data(21, 4, 2021), "SP", "7108"), 0);
  // Null flag: does not count nationally; the eventual row (flag 2) does.
  EXPECT_EQ(Verifica_Dia_Inutil(data(1, 5, 2021), "SP", "7107"), 1);
  EXPECT_EQ(Verifica_Dia_Inutil(data(1, 5, 2022), "SP", "7107"), 0);
}

TEST(DiasInuteis, CodesAreBoundNotPartOfTheQuery) {
  auto servico = ServicoDeTeste::do_arquivo("feriados.sql");
  EXPECT_EQ(Verifica_Dia_Inutil(data(9, 7, 2021), "SP' OR '1'='1", "7107"), 0);
  EXPECT_EQ(Verifica_Dia_Inutil(data(15, 11, 2021), "SP", "x' OR 1=1 --"), 0);
  EXPECT_EQ(Verifica_Dia_Inutil(data(9, 7, 2021), "sp", "7107"), 1);  // codes compare without case
}

TEST(DiasInuteis, VerificaDiaUtilAddsTheWeekend) {
  auto servico = ServicoDeTeste::do_arquivo("feriados.sql");
  Variant sabado = Variant("06/03/2021");
  EXPECT_FALSE(Verifica_Dia_Util(sabado, "SP", "7107"));
  EXPECT_EQ(sabado, data(6, 3, 2021));  // the caller's value becomes the plain date
  Variant quarta = data(3, 3, 2021), feriado = data(1, 1, 2021);
  EXPECT_TRUE(Verifica_Dia_Util(quarta, "SP", "7107"));
  EXPECT_FALSE(Verifica_Dia_Util(feriado, "SP", "7107"));
  Variant nada = Variant::null();
  EXPECT_THROW(Verifica_Dia_Util(nada, "SP", "7107"), ErroCalculo);
}

TEST(DiasInuteis, NoConnectionIsADatabaseError) {
  dados() = Dados_Calculo{};
  EXPECT_THROW(Verifica_Dia_Inutil(data(1, 1, 2021), "SP", "7107"), DbError);
}

TEST(DiasUteis, RollsAndSums) {
  struct Caso {
    const char* nome;
    Serial de;
    const char* direcao;
    std::int16_t dias;  // -1: Ajusta_Dia_Util; else Soma_Dias in business days
    Serial esperado;
  };
  const Caso casos[] = {
      {"business day unchanged", dia(3, 3, 2021), "+", -1, dia(3, 3, 2021)},
      {"Saturday forward", dia(6, 3, 2021), "+", -1, dia(8, 3, 2021)},
      {"Saturday backward", dia(6, 3, 2021), "-", -1, dia(5, 3, 2021)},
      {"Sunday backward", dia(7, 3, 2021), "_", -1, dia(5, 3, 2021)},
      {"Friday holiday forward: Monday is tested again", dia(2, 4, 2021), "+", -1, dia(6, 4, 2021)},
      {"Monday holiday backward: over the weekend to Friday, then Thursday", dia(5, 4, 2021), "-", -1,
       dia(1, 4, 2021)},
      {"one business day from a Friday", dia(5, 3, 2021), "+", 1, dia(8, 3, 2021)},
      {"one business day back from a Monday", dia(8, 3, 2021), "-", 1, dia(5, 3, 2021)},
      {"count 0 keeps a Sunday", dia(7, 3, 2021), "+", 0, dia(7, 3, 2021)},
      {"three business days across holidays", dia(1, 4, 2021), "+", 3, dia(8, 4, 2021)},
  };
  auto servico = ServicoDeTeste::do_arquivo("feriados.sql");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Variant v = Variant::date(c.de);
    const Variant r = c.dias < 0 ? Ajusta_Dia_Util(v, c.direcao) : Soma_Dias(v, c.dias, c.direcao, "U");
    EXPECT_EQ(texto(r), pelorn::format_ddmmyyyy(c.esperado));
    if (c.dias != 0) {
      EXPECT_EQ(v, r) << "the caller's date holds the result";
    }
  }
}

TEST(DiasUteis, CalendarDaysAndMovingBack) {
  auto servico = ServicoDeTeste::com();
  Variant v = data(15, 3, 2021);
  EXPECT_EQ(texto(Soma_Dias(v, 30, "-", "C")), "13/02/2021");
  EXPECT_EQ(v, data(15, 3, 2021)) << "calendar mode leaves the caller's date";
  EXPECT_EQ(texto(Soma_Dias(v, 20, "+", "C")), "04/04/2021");
  EXPECT_EQ(texto(Recua_30_Dias_Util(data(10, 3, 2021))), "08/02/2021");
  EXPECT_EQ(texto(Recua_45_Dias_Util(data(16, 5, 2021))), "01/04/2021");  // Thursday
  EXPECT_EQ(texto(Recua_45_Dias_Util(data(18, 5, 2021))), "02/04/2021");  // Saturday 03/04 back to Friday
}

TEST(DiasUteis, NonDateArgumentIsAClearError) {
  auto servico = ServicoDeTeste::com();
  Variant vazio;
  try {
    Ajusta_Dia_Util(vazio, "+");
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), 13);
  }
}

}  // namespace
}  // namespace pelorn::servico
