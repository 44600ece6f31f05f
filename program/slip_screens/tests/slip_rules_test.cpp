// Slip rules: head-office question, bar-code forecast, the texts handed to
// the slip printing library and the record of the report designs.
#include <gtest/gtest.h>

#include "program/slip_screens/slip_record.h"
#include "program/slip_screens/slip_rules.h"

namespace pelorn::slip {
namespace {

// Tests for the slip rules and the focus rules. Most tests walk a table of cases, and SCOPED_TRACE
// names each case's inputs so that a failing expectation shows which row broke. The head-office
// question is checked at the year edges of each exemption: 1998 against 1999, 1996 against 1997,
// and no group at all. The helper tela() builds one filled manual screen, and both the manual and
// the calculated slip texts are read back by index from it. The DARF and SIMPLES records are
// checked for the formatting of their values and for their number of fields. The focus rules say,
// for each box and each place the focus goes, whether leaving the box runs its check.
TEST(SlipRules, HeadOfficeQuestion) {
  struct Case { std::optional<std::string> tributo; const char* codigo; int ano; bool pergunta; };
  const Case cases[] = {
      // exemption A: groups 0126/0359/0368/0377 or codes 8143/8237/8156/8240 until 1998
      {"0126", "1234", 1998, false}, {"0126", "1234", 1999, true},
      {"0999", "8143", 1998, false}, {"0999", "8143", 1999, true},
      // exemption B: groups 0251/0100 or the listed codes until 1996
      {"0251", "1234", 1996, false}, {"0251", "1234", 1997, true},
      {"0100", "5869", 1996, false}, {"0999", "7213", 1996, false},
      // any other group: always
      {"0999", "1234", 1990, true},
      // no group: only after 1998
      {std::nullopt, "1234", 1998, false}, {std::nullopt, "1234", 1999, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tributo.value_or("(none)") << " " << c.codigo << " " << c.ano);
    EXPECT_EQ(pergunta_matriz(c.tributo, c.codigo, c.ano), c.pergunta);
  }
}

// The SIMPLES from its first period, January 1997; other codes and texts
// that are no date are left to their own checks.
TEST(SlipRules, SimplesFromJanuary1997) {
  // The code "06106" with a leading zero counts as 6106. A period that is not a dd/mm/yyyy date
  // ("311296") or an empty code gives false, not "before".
  struct Caso { const char* codigo; const char* pa; bool antes; };
  const Caso casos[] = {
      {"6106", "31/12/1996", true},  {"6106", "01/01/1997", false}, {"6106", "31/01/1997", false},
      {"6106", "01/01/1980", true},  {"06106", "31/12/1996", true}, {"0220", "31/12/1996", false},
      {"6106", "311296", false},     {"", "31/12/1996", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(::testing::Message() << c.codigo << " " << c.pa);
    EXPECT_EQ(periodo_antes_do_simples(c.codigo, c.pa), c.antes);
  }
}

TEST(SlipRules, BarCodeForecastAndCodes) {
  // The forecast holds only with no bar code, zero amounts and dates near 2020. A given bar code,
  // a nonzero amount, the 2013 period or the 2023/2024 dates each turn it off.
  EXPECT_TRUE(previsao_codigo_barras("", "0,00", "0,00", "31/01/2020", "20/02/2020"));
  EXPECT_FALSE(previsao_codigo_barras("123", "0,00", "0,00", "31/01/2020", "20/02/2020"));
  EXPECT_FALSE(previsao_codigo_barras("", "1,00", "0,00", "31/01/2020", "20/02/2020"));
  EXPECT_FALSE(previsao_codigo_barras("", "0,00", "0,00", "31/12/2013", "20/02/2020"));
  EXPECT_FALSE(previsao_codigo_barras("", "0,00", "0,00", "31/12/2023", "20/01/2024"));
  // Only these four codes are limited to slips without a bar code; 0220 is not.
  for (const char* c : {"5775", "5762", "4570", "2593"}) EXPECT_TRUE(so_sem_codigo_barras(c));
  EXPECT_FALSE(so_sem_codigo_barras("0220"));
  EXPECT_TRUE(exige_referencia_para_imprimir("0086"));
  EXPECT_TRUE(exige_referencia_para_imprimir("6525"));
  EXPECT_FALSE(exige_referencia_para_imprimir("0220"));
  // The reference is padded on the left with zeros to 17 characters: "123" gets 14 zeros in front.
  EXPECT_EQ(referencia_17("123"), "00000000000000123");
  EXPECT_EQ(ano_do_texto("31/12/2007"), 2007);
}

TEST(SlipRules, CalculatedPrintButtonRule) {
  // Printing needs an identifier and a nonzero amount. Code 0086 also needs a reference, as the
  // last two calls show.
  EXPECT_TRUE(pode_imprimir_calculado("31/01/2020", "0220", "123.456.789-09", "Ana", "100,00", ""));
  EXPECT_FALSE(pode_imprimir_calculado("31/01/2020", "0220", "", "Ana", "100,00", ""));
  EXPECT_FALSE(pode_imprimir_calculado("31/01/2020", "0220", "1", "Ana", "0,00", ""));
  EXPECT_FALSE(pode_imprimir_calculado("31/01/2020", "0086", "1", "Ana", "100,00", ""));
  EXPECT_TRUE(pode_imprimir_calculado("31/01/2020", "0086", "1", "Ana", "100,00", "123"));
}

// The screen holds a reference made of blanks only, an empty fine and a principal without its
// second decimal. These let the slip texts below show how each of those is normalised.
TelaGuia tela() {
  TelaGuia t;
  t.nome = "José da Silva";
  t.telefone = "11 5555-0000";
  t.periodo = "31/01/2020";
  t.identificador = "123.456.789-09";
  t.receita = "0220";
  t.referencia = "   ";
  t.vencimento = "28/02/2020";
  t.principal = "1.234,5";
  t.multa = "";
  t.juros = "0,00";
  t.total = "1.234,50";
  return t;
}

TEST(SlipRules, ManualBlackDarfTexts) {
  const GuiaPreta g = guia_preta_manual(tela(), texto_aplicativo("Versão 5.70.72", "7107", 2), "São Paulo",
                                        linha_condicao(true, 32));
  // Index 5 holds the reference; three blanks become an empty text.
  EXPECT_EQ(g[5], "");  // blanks only: empty reference
  // The principal "1.234,5" comes out with two decimals as "1.234,50".
  EXPECT_EQ(g[7], "1.234,50");
  EXPECT_EQ(g[8], "0,00");  // empty fine
  EXPECT_EQ(g[10], "1.234,50");
  EXPECT_EQ(g[11], "Vesto Dabril Versão 5.70.72.7107 - opção 2");
  EXPECT_EQ(g[12], " ");  // both remark boxes empty: a single blank
  EXPECT_EQ(g[13], "28/02/2020");  // validity = due date
  EXPECT_EQ(g[14], "As informações consignadas no DARF são de responsabilidade do contribuinte.");
  EXPECT_EQ(g[15], "São Paulo");
  EXPECT_EQ(g[16], "2");
  EXPECT_EQ(g[17], "CondPag = 32");
  EXPECT_EQ(g[18], "");
  EXPECT_EQ(linha_condicao(false, 32), "");
}

TEST(SlipRules, CalculatedSlipTextsAndRemarkLines) {
  // Revenue 4600 writes a property line, and its second line depends on the fourth argument only.
  // 220 writes the payment condition with an empty second line.
  const auto l = condicoes_calculadas(4600, true, 7, false);
  EXPECT_EQ(l.linha1, "VRNT de imóvel");
  EXPECT_EQ(l.linha2, "residencial = Não");
  EXPECT_EQ(condicoes_calculadas(4600, false, 7, true).linha2, "residencial = Sim");
  EXPECT_EQ(condicoes_calculadas(220, true, 7, true).linha1, "CondPag = 7");
  EXPECT_EQ(condicoes_calculadas(220, true, 7, true).linha2, "");
  // On the calculated slip, the validity is the date passed in, the responsibility line is empty
  // and the option is "1" where the manual slip has "2". The condition lines go to index 18, and
  // on the SIMPLES slip the first one goes to index 16.
  const GuiaPreta p = guia_preta_calculada(tela(), "app", "dom", "10/03/2020", "c1", "c2");
  EXPECT_EQ(p[13], "10/03/2020");
  EXPECT_EQ(p[14], "");
  EXPECT_EQ(p[16], "1");
  EXPECT_EQ(p[18], "c2");
  const GuiaSimples s = guia_simples_calculada(tela(), "app", "dom", "10/03/2020", "c1", "c2");
  EXPECT_EQ(s[13], "10/03/2020");
  EXPECT_EQ(s[16], "c1");
}

TEST(SlipRecord, BlackDarfRecord) {
  TextosFiller t;
  // The single-digit month of "31/1/2020" is padded to "31/01/2020". Amounts gain thousands points
  // and two decimals, and empty amounts become "0,00".
  t.periodo = "31/1/2020";
  t.vencimento = "28/02/2020";
  t.principal = "1234,5";
  t.total = "99999999,99";
  t.referencia = "12345678901234567";
  t.validade = "31/12/2009";
  t.obs1 = "abc";
  const RegistroDarf r = registro_darf(t);
  EXPECT_EQ(r.valor("PA"), "31/01/2020");
  EXPECT_EQ(r.valor("vlPrinc"), "1.234,50");
  EXPECT_EQ(r.valor("vlMulta"), "0,00");
  EXPECT_EQ(r.valor("vlJuros"), "0,00");
  EXPECT_EQ(r.valor("vlTotal"), "99.999.999,99");
  EXPECT_EQ(r.valor("Referencia"), "12345678901234567");
  EXPECT_EQ(r.valor("strValidade"), "DARF válido para pagamento até: 31/12/2009");
  EXPECT_EQ(r.valor("Obs1"), "abc");
  // The DARF record has 17 fields in a fixed order, from PA to strCondicao2.
  ASSERT_EQ(r.campos().size(), 17u);
  EXPECT_EQ(r.campos().front().nome, "PA");
  EXPECT_EQ(r.campos().back().nome, "strCondicao2");
  // An empty validity leaves the whole validity sentence empty, not only the date.
  t.validade.clear();
  EXPECT_EQ(registro_darf(t).valor("strValidade"), "");
  // A value longer than its declared size is kept whole.
  t.principal = "100000000,00";
  EXPECT_EQ(registro_darf(t).valor("vlPrinc"), "100.000.000,00");
}

TEST(SlipRecord, SimplesRecord) {
  TextosFiller t;
  // The SIMPLES record takes its VRBA from referencia and its percentage from vencimento. Both are
  // formatted as money: "5,4" becomes "5,40".
  t.referencia = "1500000";
  t.vencimento = "5,4";
  t.obs1 = "abc";
  t.obs2 = "def";
  RegistroDarf r = registro_darf_simples(t);
  EXPECT_EQ(r.valor("VRBA"), "1.500.000,00");
  EXPECT_EQ(r.valor("Percentual"), "5,40");
  EXPECT_EQ(r.valor("Obs"), "abc def");
  // Unlike the DARF record, an empty validity here keeps the sentence with nothing after it.
  EXPECT_EQ(r.valor("strValidade"), "DARF válido para pagamento até: ");
  EXPECT_EQ(r.campos().size(), 16u);
  // Two empty remarks join into a single blank, as they do on the manual slip.
  t.obs1.clear();
  t.obs2.clear();
  EXPECT_EQ(registro_darf_simples(t).valor("Obs"), " ");
}

}  // namespace
}  // namespace pelorn::slip

#include "focus_rules.h"

namespace pelorn::slip {
namespace {

// Which focus moves run the check of the box left (manual screen).
TEST(FocusRules, ManualScreen) {
  using D = Destino;
  using C = CampoManual;
  // proprio is passed as true only for moves into a text box of the same screen. In each of those
  // rows the check is skipped.
  struct Case { C campo; D destino; bool proprio; bool verifica; };
  const Case cases[] = {
      {C::PA, D::CaixaTexto, false, true},      {C::PA, D::BotaoImprimir, false, true},
      {C::PA, D::OutroControle, false, true},   {C::PA, D::OutroBotao, false, false},
      {C::PA, D::OutraJanela, false, false},    {C::DTvcto, D::OutroControle, false, false},
      {C::CodRec, D::CaixaTexto, true, false},  {C::CodRec, D::BotaoImprimir, false, true},
      {C::Ref, D::CaixaTexto, true, false},     {C::CpfCgc, D::OutroControle, false, true},
      {C::CpfCgc, D::CaixaTexto, true, false},  {C::Nome, D::BotaoImprimir, false, false},
      {C::Nome, D::CaixaTexto, false, true},    {C::Telefone, D::OutraJanela, false, true},
      {C::Valor, D::OutroBotao, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.campo) << " " << static_cast<int>(c.destino));
    EXPECT_EQ(verifica_saida_manual(c.campo, c.destino, c.proprio), c.verifica);
  }
  // On the calculated screen, only moves to the print button or to a text box run the check.
  EXPECT_TRUE(verifica_saida_calculado(D::BotaoImprimir));
  EXPECT_TRUE(verifica_saida_calculado(D::CaixaTexto));
  EXPECT_FALSE(verifica_saida_calculado(D::OutroBotao));
  EXPECT_FALSE(verifica_saida_calculado(D::OutroControle));
  EXPECT_FALSE(verifica_saida_calculado(D::OutraJanela));
}

}  // namespace
}  // namespace pelorn::slip
