// Shared date conversions.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "service/calendar/datas.h"
#include "service/calendar/erro_calculo.h"

namespace pelorn::servico {
namespace {

Variant data(int d, int m, int a) { return Variant::date(*pelorn::date_serial(a, m, d)); }

TEST(Datas, DataAAAAMMDD) {
  EXPECT_EQ(Data_AAAAMMDD(data(2, 1, 1992)), 19920102);
  EXPECT_EQ(Data_AAAAMMDD(Variant("31/12/2020")), 20201231);
  // No date is 0, the kernel's "no date"; never a made-up one.
  for (const Variant& nada : {Variant(), Variant::null(), Variant(""), Variant("2020"), Variant(19920102)})
    EXPECT_EQ(Data_AAAAMMDD(nada), 0);
}

TEST(Datas, UltimoDiaMes) {
  struct Caso {
    Variant de;
    Variant esperado;
  };
  const Caso casos[] = {
      {data(10, 2, 2004), data(29, 2, 2004)}, {data(5, 12, 2003), data(31, 12, 2003)},
      {data(31, 1, 2001), data(31, 1, 2001)}, {data(15, 2, 2001), data(28, 2, 2001)},
      {Variant::null(), Variant::null()},
  };
  for (const Caso& c : casos) EXPECT_EQ(Ultimo_Dia_Mes(c.de), c.esperado);
}

TEST(Datas, FormataPeriodo) {
  struct Caso {
    Variant periodo;
    Variant esperado;
  };
  const Caso casos[] = {
      {Variant("072020"), Variant("07/2020")},       {Variant("15072020"), Variant("15/07/2020")},
      {Variant("2020"), Variant("2020")},            {Variant("1234567"), Variant("1234567")},
      {Variant(""), Variant("")},                    {Variant::null(), Variant::null()},
      {Variant(15072020.0), Variant("15/07/2020")},  // a number by its text form
  };
  for (const Caso& c : casos) EXPECT_EQ(Formata_Periodo(c.periodo), c.esperado);
}

TEST(Datas, ConstroiDataCarriesAndRefusesOutOfRange) {
  EXPECT_EQ(constroi_data(2022, 14, 0), *pelorn::date_serial(2023, 1, 31));
  EXPECT_EQ(constroi_data(1899, 12, 30), 0);
  try {
    constroi_data(21, 3, 1);  // a two-digit year is not made into a date
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), kErroChamadaInvalida);
  }
}

}  // namespace
}  // namespace pelorn::servico
