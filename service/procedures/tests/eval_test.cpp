// The dispatcher: its key table, the exactness of the match and what a run
// through it returns.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <string>

#include "service/calendar/dados_calculo.h"
#include "service/calendar/erro_calculo.h"
#include "procedimentos.h"
#include "servico_simulado.h"

namespace pelorn::servico {
namespace {

using teste::data;
using teste::define_data;
using teste::Servico_Simulado;

std::string minusculas(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string chave(const char* serie, int numero, int digitos) {
  char texto[16];
  std::snprintf(texto, sizeof texto, "%s%0*d()", serie, digitos, numero);
  return texto;
}

TEST(Eval, KeyTableHoldsEverySeriesInComparisonOrder) {
  std::vector<std::string> esperadas = {"P1()", "P2()", "P21()", "P22()", "P23()",
                                        "P3()", "P4()", "P61()", "P62()", "P7()"};
  for (int n = 701; n <= 732; ++n) esperadas.push_back(chave("P", n, 3));
  const struct {
    const char* serie;
    int quantos;
  } wrappers[] = {{"PB", 5}, {"PC", 9}, {"PM", 31}, {"PO", 4}, {"PR", 1}, {"PU", 16}, {"PV", 13}};
  for (const auto& w : wrappers)
    for (int n = 1; n <= w.quantos; ++n) esperadas.push_back(chave(w.serie, n, 2));
  for (int n = 1; n <= 25; ++n) esperadas.push_back(chave("TJ", n, 1));
  for (int n = 1; n <= 86; ++n)
    if (n != 6 && n != 38 && n != 58) esperadas.push_back(chave("TJM", n, 2));

  ASSERT_EQ(esperadas.size(), 229u);
  const auto tabela = tabela_eval();
  ASSERT_EQ(tabela.size(), esperadas.size());
  for (std::size_t i = 0; i < tabela.size(); ++i) EXPECT_EQ(tabela[i].chave, esperadas[i]) << "row " << i;
}

TEST(Eval, KeysNameTheirNamesakeAndP732NamesP701) {
  using Duplo = double (*)();
  using Vazio = void (*)();
  using Inteiro = std::int16_t (*)();
  struct Caso {
    const char* chave;
    std::variant<Vazio, Inteiro, Duplo> procedimento;
  };
  const Caso casos[] = {
      {"P1()", &P1},       {"P21()", &P21},     {"P22()", &P22},     {"P23()", &P23},   {"P4()", &P4},
      {"P701()", &P701},   {"P731()", &P731},   {"P732()", &P701},   {"PC01()", &PC01}, {"PM06()", &PM06},
      {"PU16()", &PU16},   {"PV10()", &PV10},   {"TJ1()", &TJ1},     {"TJ25()", &TJ25}, {"TJM01()", &TJM01},
      {"TJM57()", &TJM57}, {"TJM59()", &TJM59}, {"TJM86()", &TJM86},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    const Chave_Eval* linha = procura_chave_eval(c.chave);
    ASSERT_NE(linha, nullptr);
    EXPECT_TRUE(linha->procedimento == c.procedimento);
  }
}

TEST(Eval, MatchesAnyLetterCaseAndNothingElse) {
  for (const char* nome : {"p701()", "P701()", "tjm05()", "TjM05()", "pc01()", "p4()"})
    EXPECT_NE(procura_chave_eval(nome), nullptr) << nome;
  for (const char* nome : {"TJM06()", "TJM38()", "TJM58()", " P1()", "P1( )", "P1", "P01()", "P1() ", "P733()",
                           "TJ26()", "", "()", "P1(1)", "\t\t\t  ()"})
    EXPECT_EQ(procura_chave_eval(nome), nullptr) << '"' << nome << '"';
}

// A state in which P1 would overwrite E_VA_MULTA: a name that matches no key
// leaves it alone and gives an empty result.
TEST(Eval, AnUnknownNameRunsNothingAndIsEmpty) {
  Servico_Simulado servico(pelorn::testing::FixtureDb{});
  dados().E_VA_MULTA = 123.45;
  for (const char* nome : {" P1()", "P1( )", "P1", "P01()", "TJM06()"}) {
    const auto r = servico.executa(nome);
    EXPECT_FALSE(r.erro) << nome;
    EXPECT_TRUE(r.resultado.vazio()) << nome;
    EXPECT_EQ(r.resultado.como_inteiro16(), 0);
  }
  EXPECT_EQ(dados().E_VA_MULTA, 123.45);
}

TEST(Eval, ResultKindFollowsTheKey) {
  Servico_Simulado servico(pelorn::testing::FixtureDb{});
  Dados_Calculo& c = dados();

  // PC01 yields the 16-bit integer 0, PC02 nothing; both convert.
  for (const char* nome : {"PC01()", "pc02()"}) {
    c.VA_A_CONVERTER = 1000;
    c.VA_CONVERTIDO_PASSO = -1;
    const auto r = servico.executa(nome);
    ASSERT_FALSE(r.erro) << r.mensagem;
    EXPECT_NE(c.VA_CONVERTIDO_PASSO, -1) << nome;
  }
  EXPECT_EQ(servico.executa("PC01()").resultado.tipo, Resultado_Eval::Tipo::Inteiro16);
  EXPECT_EQ(servico.executa("PC02()").resultado.tipo, Resultado_Eval::Tipo::Vazio);

  // The variant sub-procedures and the rate blocks yield doubles.
  const auto p701 = servico.executa("p701()");
  EXPECT_EQ(p701.resultado.tipo, Resultado_Eval::Tipo::Duplo);
  EXPECT_EQ(p701.resultado.valor, 0);
  const auto tj6 = servico.executa("tj6()");
  EXPECT_EQ(tj6.resultado.tipo, Resultado_Eval::Tipo::Duplo);
  EXPECT_EQ(tj6.resultado.valor, 33552);

  // P23 with a currency that has no list builder: no step, status 0.
  c.E_CD_MOEDA = 4;
  c.CD_PARCELA_P23 = 1;
  define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(20, 1, 2020));
  define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 3, 2021));
  c.VA_A_CONVERTER = 1000;
  const auto p23 = servico.executa("P23()");
  ASSERT_FALSE(p23.erro) << p23.mensagem;
  EXPECT_EQ(p23.resultado.tipo, Resultado_Eval::Tipo::Inteiro16);
  EXPECT_EQ(p23.resultado.valor, 0);
  EXPECT_EQ(c.VA_CONVERTIDO, 0);  // an empty list converts nothing
}

TEST(Eval, AnErrorInsideTheProcedurePassesThrough) {
  Servico_Simulado servico(pelorn::testing::FixtureDb{});
  define_data(dados().DA_ARRECADACAO_CALCULO, dados().DA_ARRECADACAO_CALCULO_AAAAMMDD, data(15, 6, 1995));
  const auto r = servico.executa("PU03()");  // no UFIR row for 15/06/1995
  ASSERT_TRUE(r.erro);
  EXPECT_EQ(*r.erro, 21164);
}

// Every key reaches its procedure through Eval, in upper and lower case:
// each run either returns or raises the calculation error type (a state
// that lacks what a procedure needs), never anything else.
TEST(Eval, EveryKeyRunsThroughEval) {
  Servico_Simulado servico(pelorn::testing::FixtureDb::from_file("service/procedures/tests/indices.sql"));
  std::set<std::string> executadas;
  for (const Chave_Eval& linha : tabela_eval()) {
    for (std::string nome : {std::string(linha.chave), minusculas(std::string(linha.chave))}) {
      SCOPED_TRACE(nome);
      Dados_Calculo& c = dados();
      c.E_CD_IDENT_TIPO_CT = 1;
      c.E_CD_MOEDA = 4;
      c.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
      define_data(c.E_DA_VENCIMENTO_IMPOSTO, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, data(15, 1, 1998));
      define_data(c.E_DA_VENCIMENTO_MULTA, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, data(15, 1, 1998));
      define_data(c.DA_ARRECADACAO_CALCULO, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, data(10, 4, 1998));
      define_data(c.DA_ARRECADACAO_JUROS, c.DA_ARRECADACAO_JUROS_AAAAMMDD, data(10, 4, 1998));
      define_data(c.DA_VENCIMENTO_JUROS, c.DA_VENCIMENTO_JUROS_AAAAMMDD, data(15, 1, 1998));
      define_data(c.DA_PA, c.DA_PA_AAAAMMDD, data(1, 12, 1997));
      try {
        Eval(nome);
      } catch (const ErroCalculo&) {
      }
      executadas.insert(std::string(linha.chave));
      servico.inicia();
    }
  }
  EXPECT_EQ(executadas.size(), 229u);
}

}  // namespace
}  // namespace pelorn::servico
