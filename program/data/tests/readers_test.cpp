// The typed readers on small fixture databases.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/dates.h"
#include "program/data/database_access.h"
#include "program/data/readers.h"
#include "program/line_rules/revenue_rules.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

// Four revenue rows: 0211 filled in, with blanks around its reference; 5555 with empty texts; 1111
// with NULLs, its usage among them; 2222 with person type 1 like 0211. Code 0211 lists its ME
// due-date row twice and AN once.
constexpr const char* kReceitas =
    // code, name, short name, reference, tributo, uso, cpf/cnpj, 1-91, isolated fine, ex officio, extinction,
    // minimum value, head office, selic
    "INSERT INTO Receita VALUES ('0211', 'IRPF Carnê-Leão', 'CARNE LEAO', '  Processo  ', '135', 1, 1, 0, 1, 0, "
    "'2030-01-31', 1, 0, 1);"
    "INSERT INTO Receita VALUES ('5555', 'Zeta Manual', '', '', '', 2, 2, 0, 0, 1, '', 0, 1, 1);"
    "INSERT INTO Receita VALUES ('1111', 'Alfa Sem Uso', '', NULL, NULL, NULL, 0, 0, 0, 0, NULL, NULL, NULL, 1);"
    "INSERT INTO Receita VALUES ('2222', 'Beta Empresa', '', NULL, NULL, 1, 1, 0, 0, 0, NULL, 0, 0, 1);"
    "INSERT INTO Receita_Vencimento VALUES ('0211', 'ME', NULL, NULL, NULL);"
    "INSERT INTO Receita_Vencimento VALUES ('0211', 'ME', NULL, NULL, 'X');"
    "INSERT INTO Receita_Vencimento VALUES ('0211', 'AN', NULL, NULL, NULL);";

// A stored row comes back typed: the extinction text as a date serial, usage as a number and the
// 0/1 flags as bools.
TEST(Readers, RevenueRowIsTypedAndAMissingCodeIsNoFailure) {
  PastaDeTrabalho pasta(kReceitas);
  const auto lida = le_receita("0211");
  ASSERT_FALSE(lida.falhou());
  ASSERT_TRUE(*lida);
  const LinhaReceita& r = **lida;
  EXPECT_EQ(r.nm_receita, "IRPF Carnê-Leão");
  EXPECT_EQ(r.nm_nome_referencia, "Processo");  // without blanks around it
  EXPECT_EQ(r.cd_tributo, "135");
  EXPECT_EQ(r.dt_extin_receita, date_serial(2030, 1, 31));
  EXPECT_EQ(r.in_uso_pelorn_auto, 1);
  EXPECT_TRUE(r.in_multa_isolada);
  EXPECT_EQ(r.cd_receita_valor, 1);

  // Empty texts and NULLs: no tributo, no extinction, no usage.
  for (const char* codigo : {"5555", "1111"}) {
    SCOPED_TRACE(codigo);
    const auto vazia = le_receita(codigo);
    ASSERT_FALSE(vazia.falhou());
    ASSERT_TRUE(*vazia);
    EXPECT_EQ((*vazia)->cd_tributo, std::nullopt);
    EXPECT_EQ((*vazia)->dt_extin_receita, std::nullopt);
  }
  // Usage keeps its stored number, and a NULL stays absent rather than becoming zero.
  EXPECT_EQ((*le_receita("5555"))->in_uso_pelorn_auto, 2);
  EXPECT_EQ((*le_receita("1111"))->in_uso_pelorn_auto, std::nullopt);

  // An unknown code answers with no row, without a failure or a message.
  const auto ausente = le_receita("9999");
  EXPECT_FALSE(ausente.falhou());
  EXPECT_FALSE(*ausente);
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

// Once the file is removed, each of these three readers fails without showing anything and without
// recreating the file.
TEST(Readers, ADatabaseFailureComesBackUnshownForTheCallerToShowOnce) {
  PastaDeTrabalho pasta(kReceitas);
  std::filesystem::remove(pasta.banco());
  const auto lida = le_receita("0211");
  ASSERT_TRUE(lida.falhou());
  EXPECT_TRUE(le_personalizacao().falhou());
  EXPECT_TRUE(le_ufs().falhou());
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
  EXPECT_FALSE(std::filesystem::exists(pasta.banco()));  // never creates an empty file

  // When the caller shows the failure once, it carries the open error 30003.
  mostra_erro(lida.falha());
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  // The failure's own number and text (the file is missing: it cannot be opened).
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0].rfind("Pelorn Vesto Dabril|30003 - ", 0), 0u) << PastaDeTrabalho::mensagens()[0];
}

TEST(Readers, LookupListExcludesThePersonTypeAndCodesOutsideTheCalculation) {
  PastaDeTrabalho pasta(kReceitas);
  // Collects the codes the lookup list gives, in its order, for one excluded person type and one
  // sort choice.
  const auto codigos = [](int excluido, bool por_nome) {
    std::vector<std::string> r;
    for (const ReceitaListada& l : *le_receitas_da_consulta(excluido, por_nome)) r.push_back(l.codigo);
    return r;
  };
  // Excluding type 2 leaves 0211 and 2222, and excluding type 1 leaves 5555. Code 1111, whose
  // usage is NULL, is in neither list, although neither call excludes its type 0.
  EXPECT_EQ(codigos(2, false), (std::vector<std::string>{"0211", "2222"}));  // individuals
  EXPECT_EQ(codigos(1, false), (std::vector<std::string>{"5555"}));          // companies
  // Sorted by name, Beta Empresa comes before IRPF Carnê-Leão, so 2222 now leads.
  EXPECT_EQ(codigos(2, true), (std::vector<std::string>{"2222", "0211"}));   // by stored name

  auto periodicidades = *le_periodicidades("0211");
  // Sorted here because only the set is checked: the doubled ME row must appear once.
  std::sort(periodicidades.begin(), periodicidades.end());
  EXPECT_EQ(periodicidades, (std::vector<std::string>{"AN", "ME"}));  // each once
  // A code with no due-date rows gives an empty list, not a failure.
  EXPECT_TRUE(le_periodicidades("5555")->empty());
}

TEST(Readers, DomicileFromThePersonalisationsMunicipality) {
  PastaDeTrabalho pasta("INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');");
  // Before any personalisation row is saved, the domicile is absent, which is distinct from an
  // empty name.
  EXPECT_EQ(*le_domicilio(), std::nullopt);  // no personalisation row
  struct Caso {
    const char* cd_mun;
    const char* domicilio;
  };
  // The six-character code 710799 finds the municipality stored as 7107. An empty code and 0001,
  // which has no row, both give an empty name rather than an absent one.
  for (const Caso& c : {Caso{"710799", "São Paulo"}, Caso{"", ""}, Caso{"0001", ""}}) {
    SCOPED_TRACE(c.cd_mun);
    const auto gravado = grava_linha_personalizacao("Vesto Dabril", c.cd_mun);
    ASSERT_FALSE(gravado.falhou());
    const auto lido = le_domicilio();
    ASSERT_FALSE(lido.falhou());
    EXPECT_EQ(*lido, std::optional<std::string>(c.domicilio));
  }
  // Every save rewrote the one row.
  Connection cn(pasta.conexao(), OpenMode::ReadOnly);
  EXPECT_EQ(Recordset(cn, "SELECT COUNT(*) AS n FROM Personalizacao").number("n"), 1);
}

TEST(Readers, StatesAndMunicipalitiesWithoutBlanks) {
  PastaDeTrabalho pasta(
      "INSERT INTO Municipios VALUES ('7107', ' São Paulo ', 'SP');"
      "INSERT INTO Municipios VALUES ('0001', 'Acrelândia', 'AC ');"
      "INSERT INTO Municipios VALUES ('6001', 'Campinas', 'SP');");
  // 'AC ' is trimmed, and SP, stored twice, comes back once.
  EXPECT_EQ(*le_ufs(), (std::vector<std::string>{"AC", "SP"}));
  const auto sp = le_municipios_da_uf("sp");  // the state compares without case
  ASSERT_FALSE(sp.falhou());
  // Both SP rows come back trimmed, with São Paulo first and Campinas (6001) second.
  ASSERT_EQ(sp->size(), 2u);
  EXPECT_EQ((*sp)[0].nome, "São Paulo");
  EXPECT_EQ((*sp)[1].codigo, "6001");
}

TEST(Readers, IndexSeriesLimitsAndValues) {
  PastaDeTrabalho pasta(
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-04-01', 1.0089);"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-05-01', 1.0083);"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-06-01', 1.0079);"
      "INSERT INTO Historico_Indices VALUES ('UFIR', '2024-09-01', 1.0);");
  // The first and last dates come from the SELIC rows only; the later UFIR row does not stretch
  // the range.
  const auto limites = le_limites_serie("SELIC");
  EXPECT_EQ(limites->primeira, date_serial(2024, 4, 1));
  EXPECT_EQ(limites->ultima, date_serial(2024, 6, 1));
  // A series with no rows answers without a failure and with no last date.
  EXPECT_EQ(le_limites_serie("IPCA")->ultima, std::nullopt);
  EXPECT_EQ(*le_siglas_indices(), (std::vector<std::string>{"SELIC", "UFIR"}));

  // Bounds of 2024-05-01 to 2024-05-31 take the May value alone; an absent end runs to the last
  // row, so May and June give two values.
  const auto periodo = le_valores_indice("SELIC", *date_serial(2024, 5, 1), date_serial(2024, 5, 31));
  ASSERT_EQ(periodo->size(), 1u);
  EXPECT_DOUBLE_EQ((*periodo)[0].valor, 1.0083);
  EXPECT_EQ(le_valores_indice("SELIC", *date_serial(2024, 5, 1), std::nullopt)->size(), 2u);  // to the end
}

// On the reference database: for each family of automatic codes, a PA date
// before its first rule is not calculated (it is paid on the manual DARF)
// and the first period of the rule is.
TEST(Readers, TheReferenceRulesTakeEachFamilyFromItsFirstPeriod) {
  // Uses the full reference database, whose rule windows for each code are read below.
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa();
  struct Caso {
    const char* codigo;
    int a, m, d;
    bool aceita;
  };
  const Caso casos[] = {
      {"0561", 2008, 9, 30, false},  {"0561", 2008, 10, 31, true},  // IRRF
      {"8109", 2008, 9, 30, false},  {"8109", 2008, 10, 31, true},  // PIS
      {"1020", 2009, 4, 30, false},  {"1020", 2009, 5, 31, true},   // IPI on cigarettes
      {"1150", 2007, 12, 31, false}, {"1150", 2008, 1, 10, true},   // IOF, ten-day
      {"2089", 1996, 12, 31, false}, {"2089", 1997, 3, 31, true},   // IRPJ, quarterly
      {"2390", 1996, 12, 31, false}, {"2390", 1997, 12, 31, true},  // IRPJ, yearly balance of 1997 (exercise 1998)
      {"1070", 1996, 1, 1, false},   {"1070", 1997, 1, 1, true},    // ITR, dated in its exercise
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.a) + "-" + std::to_string(c.m));
    const auto receita = le_receita(c.codigo);
    ASSERT_FALSE(receita.falhou());
    ASSERT_TRUE(*receita);
    // Reads the rule windows for the code, which calculo_aceita_periodo checks the PA date
    // against.
    const auto regras = le_janelas_regras(c.codigo);
    ASSERT_FALSE(regras.falhou());
    // Only a revenue whose tributo is 0206 is passed the ITR flag; the 1070 cases use dates in
    // their exercise year.
    const bool itr = (*receita)->cd_tributo == "0206";
    EXPECT_EQ(calculo_aceita_periodo(*regras, *date_serial(c.a, c.m, c.d), itr), c.aceita);
  }
}

}  // namespace
}  // namespace pelorn::shell
