// One debt line through the real calculation object on the full reference
// database.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/testing/fixture_db.h"
#include "calculation_call.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {
namespace {

std::string conexao() {
  return "Provider=SQLite;Data Source=" + pelorn::testing::full_database_file().string() + ";";
}

EntradaLinha carne_leao() {
  EntradaLinha e;
  e.receita = "0190";
  e.vcto = "20/01/2020";
  e.valor = "1.000,00";
  e.pa = "12/2019";
  e.tipo_periodo = "Mensal";
  e.dtconsolidacao = "15/03/2021";
  e.pcd_tributo = 135;
  e.cd_municipio = "7107";
  e.sg_uf = "SP";
  return e;
}

TEST(CalculationCall, OrdinaryLineFillsEveryColumn) {
  ASSERT_TRUE(std::filesystem::exists(pelorn::testing::full_database_file()));
  clsVetrasco o;
  const auto r = calcula_linha(o, carne_leao(), conexao(), Modo::Calculo);
  ASSERT_TRUE(r.ok) << r.erro;
  const std::array<std::string, kColunas> esperado = {"0190", "20/01/2020", "1.000,00", "0",     "0,00",    "20",
                                                      "200,00", "3,62",     "0",        "36,20", "1.236,20"};
  EXPECT_EQ(r.linha.celulas, esperado);
  EXPECT_EQ(r.linha.tb_ident_tipo_ct, 1);
  EXPECT_EQ(r.linha.tb_juros_principal, 36.20);
  EXPECT_EQ(r.linha.tb_dt_limite, "31/03/2021");
  EXPECT_FALSE(r.aviso_condicao_32);
  // The inputs the screen gives.
  EXPECT_EQ(o.E_VA_IMPOSTO, 1000.00);
  EXPECT_EQ(o.E_IN_TIPO_PERIODO, "ME");
  EXPECT_EQ(o.E_AN_PERIODO + o.E_ME_PERIODO + o.E_DI_PERIODO, "20191200");
  EXPECT_TRUE(o.E_DA_BASE_JUROS.is_null());
}

TEST(CalculationCall, ErrorTextComesBackTrimmedAndNothingIsFiled) {
  clsVetrasco o;
  EntradaLinha e = carne_leao();
  e.dtconsolidacao = "15/03/2040";  // beyond the SELIC series
  const auto r = calcula_linha(o, e, conexao(), Modo::Calculo);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.erro.empty());
  EXPECT_NE(r.erro.front(), ' ');
  EXPECT_NE(r.erro.back(), ' ');
}

TEST(CalculationCall, KindOfLineAndSpecialInputs) {
  EntradaLinha e = carne_leao();
  EXPECT_EQ(tipo_da_linha(e), 1);
  e.permultaof = "75,0";
  EXPECT_EQ(tipo_da_linha(e), 1);  // no fine due date
  e.dtvctomulta = "20/01/2020";
  EXPECT_EQ(tipo_da_linha(e), 2);
  e.pin_multa_isolada = "1";
  EXPECT_EQ(tipo_da_linha(e), 3);

  // Revenue 4600: the alienation date replaces year and month; "Não" asks
  // for fine mode 2.
  clsVetrasco o;
  EntradaLinha a = carne_leao();
  a.receita = "4600";
  a.dtalienacao = "15/11/2019";
  a.alienacao_nao = true;
  calcula_linha(o, a, conexao(), Modo::Calculo);
  EXPECT_EQ(o.E_AN_PERIODO + o.E_ME_PERIODO, "201911");
  EXPECT_EQ(o.E_IN_CALCULO_MULTA_MORA, 2);

  // Rural land tax: the interest base date by the year of the period.
  EntradaLinha itr = carne_leao();
  itr.receita = "2050";
  itr.tipo_periodo = "Exercício";
  struct {
    const char* ano;
    Serial base;
  } casos[] = {{"1997", *date_serial(1997, 12, 31)}, {"1998", *date_serial(1998, 11, 30)},
               {"2001", *date_serial(2001, 9, 30)}};
  for (const auto& c : casos) {
    itr.pa = c.ano;
    calcula_linha(o, itr, conexao(), Modo::Calculo);
    EXPECT_EQ(o.E_DA_BASE_JUROS, Variant::date(c.base)) << c.ano;
  }
}

TEST(CalculationCall, MoneyAndRateTexts) {
  EXPECT_EQ(dinheiro(0), "0,00");
  EXPECT_EQ(dinheiro(1234.56), "1.234,56");
  EXPECT_EQ(taxa(0.2), "20");
  EXPECT_EQ(taxa(0.1234), "12,34");
  EXPECT_EQ(taxa(0.0362), "3,62");
}

}  // namespace
}  // namespace pelorn::calc
