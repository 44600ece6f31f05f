// The calendar without a calculation: non-business days, the list of legal
// due dates and the due-date validation, on a small database whose only
// non-business days are 01/01 (national) and 25/01 (city 7107).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "data/testing/fixture_db.h"
#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "service/calendar/vencimentos.h"
#include "servico.h"

namespace {

using pelorn::Variant;

Variant data(int a, int m, int d) { return Variant::date(*pelorn::date_serial(a, m, d)); }

class ServicosCalendario : public ::testing::Test {
 protected:
  ServicosCalendario() : base_(pelorn::testing::FixtureDb::from_file("service/class/tests/servico.sql")) {
    o_.STRING_CONEXAO(base_.connection_text());
    o_.E_CD_IDENT_TIPO_CT = 1;
    o_.E_CD_UF = "SP";
    o_.E_CD_MUNICIPIO = "7107";
  }
  int erro_de_chamada(const std::function<void()>& f) {
    try {
      f();
    } catch (const ErroVetrasco& e) {
      return e.numero();
    }
    return 0;
  }
  pelorn::testing::FixtureDb base_;
  clsVetrasco o_;
};

TEST_F(ServicosCalendario, NonBusinessDays) {
  std::string uf = "SP", mun = "7107";
  Variant domingo = data(2005, 2, 6);
  EXPECT_EQ(o_.ChamaCOTBDIASinuteis(domingo, uf, mun), 0);  // weekends are not tested
  Variant aniversario = data(2005, 1, 25);
  EXPECT_EQ(o_.ChamaCOTBDIASinuteis(aniversario, uf, mun), 1);
  std::string outra = "0001";
  EXPECT_EQ(o_.ChamaCOTBDIASinuteis(aniversario, uf, outra), 0);
  o_.E_CD_IDENT_TIPO_CT = 4;
  EXPECT_EQ(erro_de_chamada([&] { o_.ChamaCOTBDIASinuteis(aniversario, uf, mun); }), 21002);
  EXPECT_FALSE(pelorn::servico::conexao_aberta());
}

TEST_F(ServicosCalendario, DueDatesOfARule) {
  o_.E_CD_SUBGRUPO_TRIBUTO = 117;
  o_.E_IN_TIPO_PERIODO = "AN";
  o_.E_AN_PERIODO = "1995";
  Variant lista;
  clsVetrasco::Integer tipo = 1;
  ASSERT_TRUE(o_.ApresentaVencimentos(lista, tipo));
  ASSERT_TRUE(lista.is_text_array());
  // The same as the rule of "TIVE011701AN" for the period text 1995.
  pelorn::servico::Lista_Vencimentos esperada;
  {
    pelorn::servico::ConexaoServico conexao;
    ASSERT_TRUE(pelorn::servico::Calcula_Vencimentos("TIVE011701AN", "7107", 117, 0, "1995", esperada));
  }
  EXPECT_EQ(*lista.as_text_array(), esperada);
  EXPECT_FALSE(esperada.empty());
  EXPECT_FALSE(pelorn::servico::conexao_aberta());
}

// The kind of debt record that decides which holiday rows count is the
// object's own, whatever an earlier calculation left on the thread.
TEST_F(ServicosCalendario, DueDatesUseTheObjectsKind) {
  o_.E_CD_SUBGRUPO_TRIBUTO = 117;
  o_.E_IN_TIPO_PERIODO = "ME";
  o_.E_ME_PERIODO = "03";
  o_.E_AN_PERIODO = "2021";
  struct Caso {
    int tipo_objeto, tipo_anterior;
    const char* vencimento;
  };
  const Caso casos[] = {{1, 2, "30/04/2021"}, {2, 1, "29/04/2021"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo_objeto);
    pelorn::servico::dados().E_CD_IDENT_TIPO_CT = c.tipo_anterior;
    o_.E_CD_IDENT_TIPO_CT = static_cast<clsVetrasco::Integer>(c.tipo_objeto);
    Variant lista;
    clsVetrasco::Integer tipo = 1;
    ASSERT_TRUE(o_.ApresentaVencimentos(lista, tipo));
    ASSERT_EQ(lista.as_text_array()->size(), 1u);
    EXPECT_EQ(lista.as_text_array()->front(), c.vencimento);
  }
}

// Today as the computer's clock shows it in the time zone TZ names.
class FusoHorario {
 public:
  explicit FusoHorario(const char* tz) {
    if (const char* antes = std::getenv("TZ")) antes_ = antes;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~FusoHorario() {
    if (antes_.empty()) ::unsetenv("TZ"); else ::setenv("TZ", antes_.c_str(), 1);
    ::tzset();
  }
  static std::string hoje() {
    const std::time_t agora = std::time(nullptr);
    std::tm local{};
    localtime_r(&agora, &local);
    return pelorn::format_ddmmyyyy(*pelorn::date_serial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
  }

 private:
  std::string antes_;
};

TEST_F(ServicosCalendario, NoRuleGivesAnEmptyList) {
  struct Caso {
    const char* periodicidade;
    int subgrupo;
    const char* mes;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"SE", 117, "01", ""},
      {"an", 117, "", ""},  // small letters match no rule
      {"TR", 126, "05", "Trimestre Incompatível"},
  };
  // The current date is the local one: far east and far west of Greenwich,
  // at any hour one of the two differs from the date in Greenwich.
  for (const Caso& c : casos) {
    for (const char* tz : {"UTC-14", "UTC+12"}) {
      SCOPED_TRACE(std::string(tz) + " " + c.periodicidade);
      const FusoHorario fuso(tz);
      const std::string texto_hoje = FusoHorario::hoje();
      o_.E_CD_SUBGRUPO_TRIBUTO = static_cast<clsVetrasco::Integer>(c.subgrupo);
      o_.E_IN_TIPO_PERIODO = c.periodicidade;
      o_.E_ME_PERIODO = c.mes;
      o_.E_AN_PERIODO = "2005";
      Variant lista = Variant("antes");
      clsVetrasco::Integer tipo = 1;
      EXPECT_FALSE(o_.ApresentaVencimentos(lista, tipo));
      ASSERT_TRUE(lista.is_text_array());
      EXPECT_TRUE(lista.as_text_array()->empty());
      EXPECT_EQ(o_.E_DA_VENCIMENTO_IMPOSTO, Variant(texto_hoje));
      EXPECT_EQ(o_.S_MENSAGEM_ERRO(), c.mensagem);
    }
  }
}

TEST_F(ServicosCalendario, RefusedPlaceFailsTheCall) {
  o_.E_CD_SUBGRUPO_TRIBUTO = 117;
  o_.E_IN_TIPO_PERIODO = "AN";
  o_.E_AN_PERIODO = "1995";
  Variant lista = Variant("antes");
  clsVetrasco::Integer tipo = 1;
  o_.E_CD_UF = "XX";
  EXPECT_EQ(erro_de_chamada([&] { o_.ApresentaVencimentos(lista, tipo); }), 21047);
  o_.E_CD_UF = "SP";
  o_.E_CD_MUNICIPIO = "10000";
  EXPECT_EQ(erro_de_chamada([&] { o_.ApresentaVencimentos(lista, tipo); }), 21005);
  EXPECT_EQ(lista, Variant("antes"));  // nothing handed back
  EXPECT_FALSE(pelorn::servico::conexao_aberta());
}

TEST_F(ServicosCalendario, DueDateValidation) {
  struct Caso {
    const char* descricao;
    Variant vencimento;
    Variant vencimento_multa;
    const char* periodicidade;
    const char* dia;
    const char* mes;
    const char* ano;
    const char* mensagem;
  };
  const Variant vazio;
  const char* m5 = "Data de vencimento incompatível com período de apuração.";
  const Caso casos[] = {
      {"monthly, inside the window", data(2005, 3, 15), vazio, "ME", "", "02", "2005", ""},
      {"monthly, window opens later", data(2005, 3, 15), vazio, "ME", "", "05", "2005", m5},
      {"before 1995", data(1994, 12, 30), vazio, "ME", "", "02", "2005",
       "Este módulo só permite PA a partir de 01/01/1995 e Exercício a partir de 1996."},
      {"the text 0", Variant("0"), vazio, "ME", "", "02", "2005", "Data de vencimento inválida."},
      {"empty", vazio, vazio, "ME", "", "02", "2005", "Data de vencimento inválida."},
      {"null", Variant::null(), vazio, "ME", "", "02", "2005", "Data de vencimento inválida."},
      {"a city holiday", data(2005, 1, 25), vazio, "ME", "", "12", "2004", "A data de vencimento informada não é dia útil."},
      {"fine due date not a date", data(2005, 3, 15), Variant("xx"), "ME", "", "02", "2005",
       "Data de vencimento da Multa de Ofício Proporcional inválida."},
      {"fine due on a holiday", data(2005, 3, 15), data(2005, 1, 25), "ME", "", "02", "2005",
       "A Data de vencimento da Multa de Ofício Proporcional informada não é dia útil."},
      {"yearly 2003, due in 2007", data(2007, 1, 3), vazio, "AN", "", "", "2003", ""},
      {"yearly 2003, due in 2008", data(2008, 1, 2), vazio, "AN", "", "", "2003", m5},
      {"quarter 05", data(2005, 3, 15), vazio, "TR", "", "05", "2005", m5},
      {"ten-day 02, first day", data(2005, 6, 2), vazio, "DC", "02", "06", "2005", ""},
      {"ten-day 02, last day", data(2005, 9, 20), vazio, "DC", "02", "06", "2005", ""},
      {"ten-day 02, after", data(2005, 9, 21), vazio, "DC", "02", "06", "2005", m5},
      {"first half-year, due in July", data(2005, 7, 15), vazio, "SE", "", "01", "2005", m5},
      {"a periodicity outside the eight", data(2005, 3, 15), vazio, "XX", "", "02", "2005", m5},
      {"daily period on a holiday", data(2005, 1, 26), vazio, "DI", "25", "01", "2005",
       "O Período de Apuração informado não é dia útil."},
      {"no period", data(2005, 3, 15), vazio, "ME", "", "", "", "Informe o Período de Apuração."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.descricao);
    o_.E_DA_VENCIMENTO_IMPOSTO = c.vencimento;
    o_.E_DA_VENCIMENTO_MULTA = c.vencimento_multa;
    o_.E_IN_TIPO_PERIODO = c.periodicidade;
    o_.E_DI_PERIODO = c.dia;
    o_.E_ME_PERIODO = c.mes;
    o_.E_AN_PERIODO = c.ano;
    o_.Valida_Feriado();
    EXPECT_EQ(o_.S_MENSAGEM_ERRO(), c.mensagem);
  }
}

TEST_F(ServicosCalendario, DueDateValidationFailures) {
  // A daily period that is no calendar date: the number and description of
  // the failed conversion.
  o_.E_DA_VENCIMENTO_IMPOSTO = data(2005, 3, 15);
  o_.E_IN_TIPO_PERIODO = "DI";
  o_.E_DI_PERIODO = "31";
  o_.E_ME_PERIODO = "02";
  o_.E_AN_PERIODO = "2005";
  o_.Valida_Feriado();
  EXPECT_EQ(o_.S_MENSAGEM_ERRO().substr(0, 3), "13 ");
  // A refused kind of debt record comes before any check; the message of
  // the call before does not stay.
  o_.E_CD_IDENT_TIPO_CT = 4;
  o_.Valida_Feriado();
  EXPECT_EQ(o_.S_MENSAGEM_ERRO().substr(0, 6), "21002 ");
  EXPECT_FALSE(pelorn::servico::conexao_aberta());
}

}  // namespace
