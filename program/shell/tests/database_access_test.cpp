// Database routines and the readers of the reference tables, on small
// fixture databases standing as the working copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/lock_elsewhere.h"
#include "program/shell/check_digits.h"
#include "program/shell/database_access.h"
#include "program/shell/date_texts.h"
#include "program/shell/reference_tables.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

TEST(DatabaseAccess, OpensReadsAndClosesTheWorkingCopy) {
  PastaDeTrabalho pasta("INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');");
  std::optional<Connection> cn;
  ASSERT_TRUE(abre_banco(cn));
  std::optional<Recordset> rs;
  ASSERT_TRUE(abre_tabela("Municipios", *cn, rs));  // a bare table name reads the table
  ASSERT_FALSE(rs->eof());
  EXPECT_EQ(rs->text("nm_municipio"), "São Paulo");
  EXPECT_TRUE(fecha_tabela(rs));
  EXPECT_TRUE(fecha_banco(cn));
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

TEST(DatabaseAccess, AFailureShowsOneMessageAndAnswersFalse) {
  PastaDeTrabalho pasta;
  std::optional<Connection> cn;
  ASSERT_TRUE(abre_banco(cn));
  std::optional<Recordset> rs;
  EXPECT_FALSE(abre_tabela("SELECT * FROM Tabela_Inexistente", *cn, rs));
  EXPECT_FALSE(rs.has_value());
  EXPECT_FALSE(executa_sql("UPDATE Nada SET x = 1", *cn));
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 2u);
  // Number, " - ", description: the failure's own number and text, then the engine's words.
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0],
            "Pelorn Vesto Dabril|30004 - Erro no banco de dados (prepare: no such table: Tabela_Inexistente)");

  PastaDeTrabalho::limpa_mensagens();
  std::filesystem::remove(pasta.banco());
  std::optional<Connection> ausente;
  EXPECT_FALSE(abre_banco(ausente));
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0].rfind(
                "Pelorn Vesto Dabril|30003 - Não foi possível abrir o banco de dados (cannot open database " +
                    pasta.banco().string(),
                0),
            0u)
      << PastaDeTrabalho::mensagens()[0];
  EXPECT_FALSE(std::filesystem::exists(pasta.banco()));  // never creates an empty file
}

// A working copy locked by another program past the wait, or cut short:
// the message names the database by the failure's own number and text,
// never by the engine's result code.
TEST(DatabaseAccess, ALockedOrDamagedCopyIsReportedAsSuch) {
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa();
  const auto le_receitas = [] {
    std::optional<Connection> cn;
    std::optional<Recordset> rs;
    return abre_banco(cn) && abre_tabela("SELECT COUNT(*) AS n FROM Receita", *cn, rs);
  };
  {
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta.banco());
    EXPECT_FALSE(le_receitas());
  }
  std::filesystem::resize_file(pasta.banco(), 16384);
  EXPECT_FALSE(le_receitas());
  EXPECT_EQ(PastaDeTrabalho::mensagens(),
            (std::vector<std::string>{
                "Pelorn Vesto Dabril|30002 - O banco de dados está em uso por outro programa (prepare: database is "
                "locked)",
                "Pelorn Vesto Dabril|30001 - O banco de dados está danificado ou não é um banco de dados (prepare: "
                "database disk image is malformed)"}));
}

TEST(DatabaseAccess, ValuesAreBoundNotPasted) {
  PastaDeTrabalho pasta("INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');");
  Municipio m;
  EXPECT_EQ(le_municipio("7107", m), Leitura::Lida);
  EXPECT_EQ(m.uf, "SP");
  EXPECT_EQ(le_municipio("' OR '1'='1", m), Leitura::SemLinha);
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

TEST(DatabaseAccess, PersonalisationRowFirstRowOnly) {
  PastaDeTrabalho pasta;
  Personalizacao p;
  EXPECT_EQ(le_personalizacao(p), Leitura::SemLinha);
  pasta.banco();
  pelorn::Connection(pasta.conexao(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Personalizacao VALUES ('7107', 'Vesto Dabril', 2, 0, 100);"
                      "INSERT INTO Personalizacao VALUES ('0001', 'Outro', 3, 1, 100);");
  ASSERT_EQ(le_personalizacao(p), Leitura::Lida);
  EXPECT_EQ(p.cd_mun, "7107");
  EXPECT_EQ(p.cd_inicializacao, 2);
  EXPECT_FALSE(p.in_barras);
}

TEST(DatabaseAccess, SelicLimitFromTheSeries) {
  PastaDeTrabalho pasta(
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-04-01', 1.0089);"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-05-01', 1.0083);"
      "INSERT INTO Historico_Indices VALUES ('UFIR', '2024-09-01', 1.0);");
  const auto limite = data_limite_selic();
  ASSERT_TRUE(limite);
  EXPECT_EQ(format_ddmmyyyy(*limite), "28/06/2024");

  pelorn::Connection(pasta.conexao(), OpenMode::ReadWrite).execute_script("DELETE FROM Historico_Indices;");
  EXPECT_FALSE(data_limite_selic());
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_NE(PastaDeTrabalho::mensagens()[0].find("Não existe SELIC no Banco de Dados."), std::string::npos);
}

TEST(DatabaseAccess, Identifier1_91RuleOfARevenueCode) {
  PastaDeTrabalho pasta(
      "INSERT INTO Receita (CD_RECEITA, nm_receita, IN_CPF_1_91) VALUES ('0220', 'Recusa 1-91', 0);"
      "INSERT INTO Receita (CD_RECEITA, nm_receita, IN_CPF_1_91) VALUES ('0211', 'Aceita', 1);");
  struct Case { const char* ident; const char* codigo; bool esperado; };
  const Case cases[] = {
      {"00.000.000.0001-91", "0220", false}, {"00000000191", "0220", false}, {"000.000.001-91", "0220", false},
      {"00000000000191", "0220", false},     {"00.000.000/0001-91", "0220", true},  // the usual written form
      {"00000000191", "0211", true},         {"00000000191", "9999", true},         // code not in the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ident << " " << c.codigo);
    EXPECT_EQ(critica_cpf_1_91(c.ident, c.codigo), std::optional<bool>(c.esperado));
  }
  // The database failing: nothing, after its one message.
  {
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta.banco());
    PastaDeTrabalho::limpa_mensagens();
    EXPECT_EQ(critica_cpf_1_91("00000000191", "0220"), std::nullopt);
    EXPECT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  }
  std::filesystem::remove(pasta.banco());
  EXPECT_EQ(critica_cpf_1_91("00000000191", "0220"), std::nullopt);
}

}  // namespace
}  // namespace pelorn::shell
