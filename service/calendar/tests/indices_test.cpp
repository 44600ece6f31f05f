// Reference lookups: index values, error texts, last SELIC date, SELIC flag.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/indices.h"
#include "servico_teste.h"

namespace pelorn::servico {
namespace {

using teste::ServicoDeTeste;

Variant data(int d, int m, int a) { return Variant::date(*pelorn::date_serial(a, m, d)); }

constexpr const char* kIndices =
    "INSERT INTO Historico_Indices VALUES ('BTN', '1989-03-01', 1.0);"
    "INSERT INTO Historico_Indices VALUES ('BTN', '1989-03-15', 99.0);"
    "INSERT INTO Historico_Indices VALUES ('BTN', '1989-08-15', 2.5);"
    "INSERT INTO Historico_Indices VALUES ('UFIR', '1995-06-15', 0.7564);"
    "INSERT INTO Historico_Indices VALUES ('TRD', '1991-02-01', NULL);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '2021-03-01', 0.20);"
    "INSERT INTO Historico_Indices VALUES ('SELIC', '2021-04-01', 0.21);"
    "INSERT INTO Erros_Calculo VALUES (21051, 'Regra de vencimento inválida');"
    "INSERT INTO Receita VALUES ('1070', 'x', NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 1);"
    "INSERT INTO Receita VALUES ('0211', 'x', NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, 0);"
    "INSERT INTO Receita VALUES ('2089', 'x', NULL, NULL, NULL, 1, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL);";

TEST(BuscaIndice, LookupDateBuiltInValuesAndTable) {
  struct Caso {
    const char* nome;
    Variant data;
    const char* sigla;
    double esperado;
  };
  const Caso casos[] = {
      {"before 01/07/1989: first of the month", data(15, 3, 1989), "BTN", 1.0},
      {"from 01/07/1989: the day itself", data(15, 8, 1989), "BTN", 2.5},
      {"INPC in July, any year", data(3, 7, 1990), "INPC", 3778.6484},
      {"INPC in July of another year", data(31, 7, 2015), "INPC", 3778.6484},
      {"INPC in August", data(1, 8, 1991), "INPC", 4368.8733},
      {"INPC in November", data(1, 11, 1991), "INPC", 7735.6477},
      {"INPC in January", data(9, 1, 1991), "INPC", 9603.8066},
      {"UFIR with blanks from 1997", data(2, 1, 1997), " UFIR ", 0.9108},
      {"UFIR before 1992", data(31, 12, 1991), "UFIR", 597.06},
      {"UFIR in 1995 from the table", data(15, 6, 1995), "UFIR", 0.7564},
  };
  auto servico = ServicoDeTeste::com(kIndices);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    double valor = -1;
    EXPECT_EQ(Busca_Indice(Conexao_BD(), c.data, c.sigla, valor), 0);
    EXPECT_DOUBLE_EQ(valor, c.esperado);
  }
}

TEST(BuscaIndice, MissingOrNullValueIsACalculationError) {
  auto servico = ServicoDeTeste::com(kIndices);
  double valor = 7;
  try {
    Busca_Indice(Conexao_BD(), data(16, 8, 1989), "BTN", valor);
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), 21164);
  }
  try {
    Busca_Indice(Conexao_BD(), data(1, 2, 1991), "TRD", valor);
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), kErroUsoInvalidoDeNulo);
    EXPECT_NE(std::string(e.what()).find("TRD"), std::string::npos);
  }
  // A quote in the acronym is a value, not part of the query.
  EXPECT_THROW(Busca_Indice(Conexao_BD(), data(15, 8, 1989), "BTN' OR '1'='1", valor), ErroCalculo);
  EXPECT_EQ(valor, 7);
}

TEST(BuscaMensagemErro, FoundAndMissing) {
  auto servico = ServicoDeTeste::com(kIndices);
  std::string mensagem = "antes";
  EXPECT_EQ(Busca_Mensagem_Erro(Conexao_BD(), 21051, mensagem), 0);
  EXPECT_EQ(mensagem, "21051 - Regra de vencimento inválida");
  mensagem = "antes";
  EXPECT_EQ(Busca_Mensagem_Erro(Conexao_BD(), 21999, mensagem), 21999);
  EXPECT_EQ(mensagem, "antes");
}

TEST(UltimaDataSelic, LastDayOfTheMonthAfterTheLatestRow) {
  // The latest date counts, not the last row stored.
  auto servico = ServicoDeTeste::com(std::string(kIndices) +
                                     "INSERT INTO Historico_Indices VALUES ('SELIC', '2020-12-31', 0.1);");
  EXPECT_EQ(Ultima_Data_Selic(Conexao_BD()), data(31, 5, 2021));
}

TEST(UltimaDataSelic, DecemberRowAndNoRows) {
  {
    auto servico = ServicoDeTeste::com("INSERT INTO Historico_Indices VALUES ('SELIC', '2020-12-31', 0.1);");
    EXPECT_EQ(Ultima_Data_Selic(Conexao_BD()), data(31, 1, 2021));
  }
  auto servico = ServicoDeTeste::com("INSERT INTO Historico_Indices VALUES ('UFIR', '2020-12-31', 0.1);");
  try {
    Ultima_Data_Selic(Conexao_BD());
    ADD_FAILURE();
  } catch (const ErroCalculo& e) {
    EXPECT_EQ(e.numero(), kErroUsoInvalidoDeNulo);
    EXPECT_NE(std::string(e.what()).find("SELIC"), std::string::npos);
  }
}

TEST(ReceitaUsaSelic, FlagAndMissingCode) {
  auto servico = ServicoDeTeste::com(kIndices);
  EXPECT_TRUE(Receita_Usa_Selic(Conexao_BD(), 1070));
  EXPECT_FALSE(Receita_Usa_Selic(Conexao_BD(), 211));  // "0211", flag 0
  EXPECT_FALSE(Receita_Usa_Selic(Conexao_BD(), 2089));  // null flag
  EXPECT_TRUE(Receita_Usa_Selic(Conexao_BD(), 5555));   // no row
}

}  // namespace
}  // namespace pelorn::servico
