// One debt line through the real calculation object on the full reference
// database.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/testing/fixture_db.h"
#include "program/selic/selic_update.h"
#include "program/test_support/work_folder.h"
#include "program/line_rules/calculation_call.h"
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

// SELIC months the user adds reach the calculation at once: revenue 0190
// due 30/04/2026, paid on 14/12/2026, after a series that ended at 09/2026.
TEST(CalculationCall, AddedSelicMonthsCarryTheInterestToTheNewLimit) {
  const auto pasta = test_support::PastaDeTrabalho::base_completa(
      "DELETE FROM Historico_Indices WHERE SG_INDICE = 'SELIC' AND DT_INDICE > '2026-09-01';");
  EntradaLinha e = carne_leao();
  e.vcto = "30/04/2026";
  e.pa = "03/2026";
  e.dtconsolidacao = "14/12/2026";
  const std::string banco = "Provider=SQLite;Data Source=" + pasta.conexao() + ";";
  {
    clsVetrasco o;
    EXPECT_FALSE(calcula_linha(o, e, banco, Modo::Calculo).ok);  // beyond the series
  }
  Connection cn(pasta.conexao(), OpenMode::ReadWrite);
  // Test figures, not published rates.
  const auto plano = shell::selic::grava(cn, {{202610, 107, "Linha 1"}, {202611, 102, "Linha 2"}},
                                         *date_serial(2026, 12, 14));
  ASSERT_EQ(plano.novos.size(), 2u);
  clsVetrasco o;
  const auto r = calcula_linha(o, e, banco, Modo::Calculo);
  ASSERT_TRUE(r.ok) << r.erro;
  // 1,07 + 1,12 + 1,22 + 1,09 + 1,08 + 1,07 + 1,02 + 1 (the month of payment)
  EXPECT_EQ(r.linha.celulas[7], "8,67");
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

// The kind of line decides which amount and which due dates go in, and the
// recalculation leaves the linked-lines input as an earlier run left it.
TEST(CalculationCall, InputsOfEachKindOfLine) {
  const Variant nulo = Variant::null();
  const Variant vencimento = Variant::date(*date_serial(2020, 1, 20));
  const Variant vencimento_multa = Variant::date(*date_serial(2020, 2, 20));
  struct {
    const char* caso;
    const char* permultaof;
    const char* dtvctomulta;
    const char* multa_isolada;
    int tipo;
    double imposto, multa, pe_multa;
    Variant venc_imposto, venc_multa;
    int calculo_multa_mora;
  } casos[] = {
      {"ordinary", "", "", "0", 1, 1000, 0, 0, vencimento, nulo, 1},
      {"percentage without its due date", "75,0", "", "0", 1, 1000, 0, 0, vencimento, nulo, 1},
      {"proportional ex officio fine", "75,5", "20/02/2020", "0", 2, 1000, 0, 75.5, vencimento, vencimento_multa, 1},
      {"isolated fine", "75,0", "20/02/2020", "1", 3, 0, 1000, 0, nulo, vencimento, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    clsVetrasco o;
    o.E_IN_VINCULA_LINHAS = 1;
    EntradaLinha e = carne_leao();
    e.permultaof = c.permultaof;
    e.dtvctomulta = c.dtvctomulta;
    e.pin_multa_isolada = c.multa_isolada;
    calcula_linha(o, e, conexao(), Modo::Recalculo);
    EXPECT_EQ(o.E_CD_IDENT_TIPO_CT, c.tipo);
    EXPECT_EQ(o.E_VA_IMPOSTO, c.imposto);
    EXPECT_EQ(o.E_VA_SALDO_DEVEDOR_IMPOSTO, c.imposto);
    EXPECT_EQ(o.E_VA_MULTA, c.multa);
    EXPECT_EQ(o.E_VA_SALDO_DEVEDOR_MULTA, c.multa);
    EXPECT_EQ(o.E_PE_MULTA, c.pe_multa);
    EXPECT_EQ(o.E_DA_VENCIMENTO_IMPOSTO, c.venc_imposto);
    EXPECT_EQ(o.E_DA_VENCIMENTO_MULTA, c.venc_multa);
    EXPECT_EQ(o.E_IN_CALCULO_MULTA_MORA, c.calculo_multa_mora);
    EXPECT_EQ(o.E_IN_VINCULA_LINHAS, 1);
    calcula_linha(o, e, conexao(), Modo::Calculo);
    EXPECT_EQ(o.E_IN_VINCULA_LINHAS, 0);
  }
}

// The amount is read as the amount box reads it; a text no check accepted
// is no amount at all, not the amount its digits would make in cents.
TEST(CalculationCall, TheAmountIsReadAsTheAmountBoxReadsIt) {
  struct {
    const char* valor;
    double lido;  // 0: refused
  } casos[] = {
      {"10.000,50", 10000.50}, {"10000,5", 10000.50}, {"10000", 10000}, {" 1.000,00\t", 1000},
      {"10.000,5", 0},         {"1.000,50abc", 0},    {"1.000,005", 0}, {"abc", 0}, {"", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    clsVetrasco o;
    EntradaLinha e = carne_leao();
    e.valor = c.valor;
    const auto r = calcula_linha(o, e, conexao(), Modo::Calculo);
    if (c.lido == 0) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.erro.rfind("Valor inválido.", 0), 0u) << r.erro;
      EXPECT_EQ(o.E_VA_IMPOSTO, 0);  // nothing was put in
    } else {
      ASSERT_TRUE(r.ok) << r.erro;
      EXPECT_EQ(o.E_VA_IMPOSTO, c.lido);
    }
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
