#include <gtest/gtest.h>

#include <string>

#include "program/calc_screen/darf_batches.h"
#include "report_text.h"

namespace pelorn::calc {
namespace {

Linha linha(const char* receita, const char* vcto, const char* dt_pa, const char* limite, const char* principal,
            const char* multa_mora, const char* juros) {
  Linha l;
  l.celulas = {receita, vcto, principal, "0", "0,00", "20", multa_mora, "3,62", "0", juros, principal};
  l.tb_dt_pa = dt_pa;
  l.tb_dt_limite = limite;
  l.tb_pa = "01/2020";
  l.tb_ind_cond_pagto = "0";
  l.tb_ident_tipo_ct = 1;
  return l;
}

LinhasCalculadas tres_linhas() {
  LinhasCalculadas s;
  s.acrescenta(linha("1070", "30/09/2020", "01/01/2020", "31/03/2021", "100,00", "20,00", "3,00"));
  s.acrescenta(linha("2050", "30/09/2019", "01/01/2019", "31/03/2021", "50,00", "10,00", "1,00"));
  s.acrescenta(linha("1070", "30/09/2018", "01/01/2018", "28/02/2021", "1.000,00", "200,00", "30,00"));
  return s;
}

TEST(DarfBatches, PerCodeSlipsAddTheirLinesUp) {
  const auto s = tres_linhas();
  const auto plano = plano_do_lote(indicador_relatorio(kAgrupado), s, -1, "");
  ASSERT_EQ(plano.size(), 2u);
  EXPECT_EQ(plano[0].receita, "1070");
  EXPECT_TRUE(plano[0].proximo);
  EXPECT_EQ(plano[1].receita, "2050");
  EXPECT_FALSE(plano[1].proximo);
  const Darf d = darf_da_receita(s, "1070");
  const std::array<std::string, 6> esperado = {"01/01/2018", "1070", "30/09/2018", "1.100,00", "220,00", "33,00"};
  EXPECT_EQ(d.campos, esperado);
  EXPECT_EQ(d.pdtvaldarf, "28/02/2021");
  EXPECT_FALSE(d.condicao_pagamento);
  EXPECT_EQ(d.linha_alienacao, 0);
  EXPECT_EQ(receitas_distintas(s), (std::vector<std::string>{"1070", "2050"}));
}

TEST(DarfBatches, PlansOfEveryMode) {
  const auto s = tres_linhas();
  EXPECT_EQ(plano_do_lote(indicador_relatorio(kTodas), s, -1, "").size(), 3u);
  const auto uma = plano_do_lote(indicador_relatorio(kUmaLinha), s, 2, "");
  ASSERT_EQ(uma.size(), 1u);
  EXPECT_EQ(uma[0].linha, 2);
  EXPECT_FALSE(uma[0].proximo);
  const auto codigo = plano_do_lote(indicador_relatorio(kUmCodigo), s, -1, "2050");
  ASSERT_EQ(codigo.size(), 1u);
  EXPECT_EQ(codigo[0].receita, "2050");
  EXPECT_EQ(indicador_relatorio(0), 4);
  EXPECT_EQ(plano_do_lote(4, s, -1, "").size(), 2u);  // as per code
}

TEST(DarfBatches, OneLineSlipAndItsPaymentCondition) {
  auto s = tres_linhas();
  s[1].tb_ind_cond_pagto = "1";
  Darf d = darf_da_linha(s, 1, "10/07/2014");
  EXPECT_EQ(d.condicao_pagamento, 32);
  EXPECT_EQ(d.campos[4], "10,00");
  EXPECT_EQ(d.pdtvaldarf, "31/03/2021");
  d = darf_da_linha(s, 1, "26/08/2014");
  EXPECT_EQ(d.condicao_pagamento, 7);
  EXPECT_EQ(s[1].tb_ind_cond_pagto, "0");  // lost for good
  d = darf_da_linha(s, 1, "10/07/2014");
  EXPECT_EQ(d.condicao_pagamento, 7);
}

TEST(DarfBatches, HandOverTexts) {
  auto s = tres_linhas();
  s[0].celulas[kColReceita] = "4600";
  s[0].tb_dt_alienacao = "15/11/2019";
  s[0].tb_alienacao = true;
  VariaveisDarf v;
  v.pnome_darf = "Fulano";
  v.pcpf_darf = "12345678909";
  v.gcheck1 = 1;
  const TelaDarf t = tela_do_darf(darf_da_linha(s, 0, "15/03/2021"), s, v, true);
  EXPECT_EQ(t.pa, "15/11/2019");
  EXPECT_TRUE(t.alienacao);
  EXPECT_EQ(t.nome, "Fulano");
  EXPECT_EQ(t.cpf_cgc, "");
  EXPECT_EQ(t.cpf_cgc_max, 11);
  EXPECT_EQ(t.total, "123,00");
  EXPECT_EQ(t.check1, 1);
  EXPECT_TRUE(t.proximo);
  zera_ct_darfs(v);
  EXPECT_EQ(v.pnome_darf + v.pcpf_darf, "");
}

std::size_t conta(const std::vector<std::string>& pagina, std::string_view texto) {
  std::size_t n = 0;
  for (const auto& l : pagina) n += l.find(texto) != std::string::npos;
  return n;
}

TEST(Report, PagesHeadersBlocksAndPageNumbers) {
  struct {
    int linhas;
    std::size_t paginas;
  } casos[] = {{1, 1}, {5, 1}, {6, 2}, {7, 2}, {30, 6}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linhas);
    LinhasCalculadas s;
    for (int i = 0; i < c.linhas; ++i)
      s.acrescenta(linha("0190", "20/01/2020", "01/12/2019", "31/03/2021", "1.000,00", "200,00", "36,20"));
    Totais t = totais_vazios();
    soma_totais(s, s.linha_aux() - 1, t);
    const auto paginas = texto_relatorio({&s, &t, "15/03/2021", "14/12/2026"});
    ASSERT_EQ(paginas.size(), c.paginas);
    for (std::size_t p = 0; p < paginas.size(); ++p) {
      EXPECT_EQ(conta(paginas[p], "SISTEMA PELORN VESTO DABRIL"), 1u);
      EXPECT_EQ(paginas[p].back(), std::string(69, ' ') + "Pág.: " + std::to_string(p + 1));
    }
    EXPECT_EQ(conta(paginas.back(), "TOTAL GERAL:"), 1u);
  }
}

TEST(Report, LineBlockColumns) {
  LinhasCalculadas s;
  s.acrescenta(linha("4600", "20/01/2020", "01/12/2019", "31/03/2021", "1.000,00", "200,00", "36,20"));
  s[0].tb_dt_vcto_multa = "25/01/2020";
  s[0].tb_juros_principal = 36.2;
  s[0].tb_dt_alienacao = "15/11/2019";
  Totais t = totais_vazios();
  soma_totais(s, 0, t);
  const auto pagina = texto_relatorio({&s, &t, "15/03/2021", "14/12/2026"}).at(0);
  EXPECT_EQ(pagina[4], " CALCULO PARA PAGAMENTO EM :15/03/2021");
  // Code and due date, then ORIGINAL on the next line with the value ending
  // in column 48 and the period at column 70.
  EXPECT_EQ(pagina[9], " 4600       20/01/2020");
  EXPECT_EQ(pagina[10], std::string(12, ' ') + "ORIGINAL" + std::string(20, ' ') + "1.000,00    -" +
                            std::string(16, ' ') + "01/2020");
  EXPECT_EQ(pagina[11], std::string(12, ' ') + "25/01/2020");
  EXPECT_EQ(pagina[12].substr(12, 12), "MULTA OFICIO");
  EXPECT_EQ(pagina[12].substr(52), "0,00%");
  EXPECT_EQ(pagina[13].substr(52), "20,00%");
  EXPECT_EQ(pagina[14].substr(44, 4), "6,20");
  EXPECT_NE(pagina[14].find("Condição de pagamento utilizada: Normal, sem regras especiais."), std::string::npos);
  EXPECT_NE(pagina[15].find("Data de alienação = 15/11/2019"), std::string::npos);
  EXPECT_NE(pagina[17].find("art. 39 da Lei 11.196/2005 = Não"), std::string::npos);
}

}  // namespace
}  // namespace pelorn::calc
