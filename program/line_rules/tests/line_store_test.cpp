/*
 * Tests the store of calculated lines and its totals. Lines are appended up to kMaxLinhas,
 * deleting a line shifts every later line up, and the totals add the money columns of the stored
 * rows as cents. linha_aux gives the count of filled lines after each step.
 */
#include <gtest/gtest.h>

#include <string>

#include "program/line_rules/line_store.h"

namespace pelorn::calc {
namespace {

// Builds a minimal filled line. The amount goes into both the original and the total columns, so
// the totals of either column can be checked.
Linha linha(const char* receita, const char* valor, const char* pa) {
  Linha l;
  l.celulas[kColReceita] = receita;
  l.celulas[kColValorOriginal] = valor;
  l.celulas[kColTotal] = valor;
  l.tb_pa = pa;
  l.tb_ident_tipo_ct = 1;
  l.tb_ind_cond_pagto = "0";
  return l;
}

TEST(LineStore, DeletingMovesEveryEntryOfTheLaterLinesUp) {
  LinhasCalculadas s;
  ASSERT_TRUE(s.acrescenta(linha("0190", "10,00", "01/2005")));
  ASSERT_TRUE(s.acrescenta(linha("4600", "1.234,56", "02/2005")));
  ASSERT_TRUE(s.acrescenta(linha("5123", "2,00", "03/2005")));
  s.exclui(0);
  EXPECT_EQ(s.linha_aux(), 2);
  EXPECT_EQ(s[0].celulas[kColReceita], "4600");
  EXPECT_EQ(s[0].tb_pa, "02/2005");
  EXPECT_EQ(s[1].celulas[kColReceita], "5123");
  EXPECT_EQ(s[1].tb_pa, "03/2005");
  // The row freed by the shift is left empty, not as a copy of the old last line.
  EXPECT_TRUE(s[2].celulas[kColReceita].empty());
  s.exclui(1);
  s.exclui(0);
  EXPECT_EQ(s.linha_aux(), 0);
  s.exclui(0);  // nothing to delete
  EXPECT_EQ(s.linha_aux(), 0);
}

TEST(LineStore, ThirtyLinesAtMost) {
  LinhasCalculadas s;
  for (int i = 0; i < kMaxLinhas; ++i) ASSERT_TRUE(s.acrescenta(linha("0190", "1,00", "01/2005")));
  EXPECT_TRUE(s.cheia());
  EXPECT_FALSE(s.acrescenta(linha("0211", "1,00", "2009")));
  // The store keeps a row past the last slot, and a refused append leaves it empty.
  EXPECT_TRUE(s[kMaxLinhas].celulas[kColReceita].empty());
}

TEST(LineStore, ValueTexts) {
  EXPECT_EQ(tem_pontos_e_virg(""), "0");
  EXPECT_EQ(tem_pontos_e_virg("1234"), "0");
  EXPECT_EQ(tem_pontos_e_virg("12,34"), "1");
  std::string v = "1.234.567,89";
  tirapontosevirg(v);
  EXPECT_EQ(v, "123456789");
  std::string vazio;
  tirapontosevirg(vazio);
  EXPECT_EQ(vazio, "");
  EXPECT_EQ(centavos("1.234,56"), 123456);
  EXPECT_EQ(centavos(""), 0);
}

TEST(LineStore, TotalsAddTheMoneyColumnsInCents) {
  LinhasCalculadas s;
  s.acrescenta(linha("0190", "1.234,56", "01/2005"));
  s.acrescenta(linha("0190", "10,00", "02/2005"));
  Totais t = totais_vazios();
  // The second argument is the index of the last row to add, so -1 adds none.
  soma_totais(s, -1, t);  // no lines: unchanged
  EXPECT_EQ(t.celulas[kColValorOriginal], "");
  soma_totais(s, 2, t);  // the empty row after the last adds nothing
  EXPECT_EQ(t.celulas[kColValorOriginal], "1.244,56");
  EXPECT_EQ(t.celulas[kColTotal], "1.244,56");
  EXPECT_EQ(t.celulas[kColMultaOficio], "0,00");
  // The percentage column has no sum and shows ---, and a money column the lines left blank sums
  // to 0,00.
  EXPECT_EQ(t.celulas[kColPercMultaOficio], "---");
  zera_totais(t);
  EXPECT_EQ(t.celulas[kColValorOriginal], "");
  EXPECT_EQ(t.celulas[kColReceita], "Totais");
}

}  // namespace
}  // namespace pelorn::calc
