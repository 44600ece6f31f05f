// Database routines and the readers of the reference tables, on small
// fixture databases standing as the working copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/lock_elsewhere.h"
#include "program/texts/check_digits.h"
#include "program/line_rules/revenue_rules.h"
#include "program/data/database_access.h"
#include "program/texts/date_texts.h"
#include "program/data/readers.h"
#include "program/data/reference_tables.h"
#include "program/test_support/work_folder.h"

namespace pelorn::shell {
namespace {

using pelorn::test_support::PastaDeTrabalho;

// Reads a table through an opened connection: the fixture's one Municipios row comes back by
// column name, and success leaves no message.
TEST(DatabaseAccess, OpensReadsAndClosesTheWorkingCopy) {
  PastaDeTrabalho pasta("INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');");
  auto cn = abre_banco();
  ASSERT_FALSE(cn.falhou());
  auto rs = abre_tabela("Municipios", *cn);  // a bare table name reads the table
  ASSERT_FALSE(rs.falhou());
  ASSERT_FALSE((*rs)->eof());
  EXPECT_EQ((*rs)->text("nm_municipio"), "São Paulo");
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

// Each routine returns its failure instead of showing it. mostra_erro turns one failure into one
// captured message, recorded here as the title, a bar, then the text.
TEST(DatabaseAccess, AFailureComesBackForTheCallerToShowInOneMessage) {
  PastaDeTrabalho pasta;
  auto cn = abre_banco();
  ASSERT_FALSE(cn.falhou());
  const auto rs = abre_tabela("SELECT * FROM Tabela_Inexistente", *cn);
  ASSERT_TRUE(rs.falhou());
  const auto sql = executa_sql("UPDATE Nada SET x = 1", *cn);
  // Here the optional holds a failure, which mostra_erro takes just as it takes the recordset's.
  ASSERT_TRUE(sql.has_value());
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());  // the routines show nothing themselves
  mostra_erro(rs.falha());
  mostra_erro(*sql);
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 2u);
  // Number, " - ", description: the failure's own number and text.
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0], "Pelorn Vesto Dabril|30004 - Erro no banco de dados");

  // Cleared so the count below sees only the failure to open a removed file.
  PastaDeTrabalho::limpa_mensagens();
  std::filesystem::remove(pasta.banco());
  const auto ausente = abre_banco();
  ASSERT_TRUE(ausente.falhou());
  mostra_erro(ausente.falha());
  ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
  EXPECT_EQ(PastaDeTrabalho::mensagens()[0], "Pelorn Vesto Dabril|30003 - Não foi possível abrir o banco de dados");
  EXPECT_FALSE(std::filesystem::exists(pasta.banco()));  // never creates an empty file
}

// A working copy locked by another program past the wait, or cut short:
// the message names the database by the failure's own number and its
// Portuguese text, never by the engine's result code or its English words.
TEST(DatabaseAccess, ALockedOrDamagedCopyIsReportedAsSuch) {
  // Uses the full reference database, since the read below needs the Receita table.
  PastaDeTrabalho pasta = PastaDeTrabalho::base_completa();
  // Opens the database and reads Receita, showing the first failure as one message and answering
  // whether the read got through.
  const auto le_receitas = [] {
    auto cn = abre_banco();
    if (cn.falhou()) {
      mostra_erro(cn.falha());
      return false;
    }
    const auto rs = abre_tabela("SELECT COUNT(*) AS n FROM Receita", *cn);
    if (rs.falhou()) {
      mostra_erro(rs.falha());
      return false;
    }
    return true;
  };
  {
    // The lock lives only in this block, so the resize below acts on an unlocked file and its
    // failure is the damaged one, not the lock.
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta.banco());
    EXPECT_FALSE(le_receitas());
  }
  // Resizing the file to 16384 bytes leaves a file the engine rejects, reported as 30001.
  std::filesystem::resize_file(pasta.banco(), 16384);
  EXPECT_FALSE(le_receitas());
  // Exactly two messages, in order: the locked read, then the damaged one, each under its own
  // number.
  EXPECT_EQ(PastaDeTrabalho::mensagens(),
            (std::vector<std::string>{
                "Pelorn Vesto Dabril|30002 - O banco de dados está em uso por outro programa",
                "Pelorn Vesto Dabril|30001 - O banco de dados está danificado ou não é um banco de dados"}));
}

TEST(DatabaseAccess, ValuesAreBoundNotPasted) {
  PastaDeTrabalho pasta("INSERT INTO Municipios VALUES ('7107', 'São Paulo', 'SP');");
  const auto m = le_municipio("7107");
  ASSERT_FALSE(m.falhou());
  ASSERT_TRUE(*m);
  EXPECT_EQ((*m)->uf, "SP");
  // Because it is bound as a value, this text is compared as a code and finds no row; an empty
  // answer is not a failure.
  const auto injetado = le_municipio("' OR '1'='1");
  ASSERT_FALSE(injetado.falhou());
  EXPECT_FALSE(*injetado);
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
}

TEST(DatabaseAccess, PersonalisationRowFirstRowOnly) {
  PastaDeTrabalho pasta;
  // An empty Personalizacao table answers with no row and no failure.
  const auto vazia = le_personalizacao();
  ASSERT_FALSE(vazia.falhou());
  EXPECT_FALSE(*vazia);
  pasta.banco();
  pelorn::Connection(pasta.conexao(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Personalizacao VALUES ('7107', 'Vesto Dabril', 2, 0, 100);"
                      "INSERT INTO Personalizacao VALUES ('0001', 'Outro', 3, 1, 100);");
  // With two rows stored, the reader answers with the first one inserted ('7107', start 2, bars
  // off), not the second.
  const auto lida = le_personalizacao();
  ASSERT_FALSE(lida.falhou());
  ASSERT_TRUE(*lida);
  const Personalizacao& p = **lida;
  EXPECT_EQ(p.cd_mun, "7107");
  EXPECT_EQ(p.cd_inicializacao, 2);
  EXPECT_FALSE(p.in_barras);
}

TEST(DatabaseAccess, SelicLimitFromTheSeries) {
  PastaDeTrabalho pasta(
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-04-01', 1.0089);"
      "INSERT INTO Historico_Indices VALUES ('SELIC', '2024-05-01', 1.0083);"
      "INSERT INTO Historico_Indices VALUES ('UFIR', '2024-09-01', 1.0);");
  // The latest SELIC row is 2024-05-01 and the expected limit is 28/06/2024; the later UFIR row is
  // not taken.
  const auto limite = data_limite_selic();
  ASSERT_FALSE(limite.falhou());
  ASSERT_TRUE(*limite);
  EXPECT_EQ(format_ddmmyyyy(**limite), "28/06/2024");

  // No SELIC: no date and no failure; the caller says what is missing.
  pelorn::Connection(pasta.conexao(), OpenMode::ReadWrite).execute_script("DELETE FROM Historico_Indices;");
  const auto sem_selic = data_limite_selic();
  ASSERT_FALSE(sem_selic.falhou());
  EXPECT_FALSE(*sem_selic);

  // With the file gone, the reader fails instead of answering with no date, so a missing database
  // is not taken for a missing series.
  std::filesystem::remove(pasta.banco());
  const auto sem_banco = data_limite_selic();
  ASSERT_TRUE(sem_banco.falhou());
  EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());  // the routine shows nothing itself
}

TEST(DatabaseAccess, Identifier1_91RuleOfARevenueCode) {
  // Code 0220 carries IN_CPF_1_91 = 0 and 0211 carries 1; code 9999 has no row.
  PastaDeTrabalho pasta(
      "INSERT INTO Receita (CD_RECEITA, nm_receita, IN_CPF_1_91) VALUES ('0220', 'Recusa 1-91', 0);"
      "INSERT INTO Receita (CD_RECEITA, nm_receita, IN_CPF_1_91) VALUES ('0211', 'Aceita', 1);");
  struct Case { const char* ident; const char* codigo; bool esperado; };
  // Under 0220 only the identifier written as 00.000.000/0001-91 passes and the other spellings of
  // the same digits are refused, while 0211 and an unknown code accept them.
  const Case cases[] = {
      {"00.000.000.0001-91", "0220", false}, {"00000000191", "0220", false}, {"000.000.001-91", "0220", false},
      {"00000000000191", "0220", false},     {"00.000.000/0001-91", "0220", true},  // the usual written form
      {"00000000191", "0211", true},         {"00000000191", "9999", true},         // code not in the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ident << " " << c.codigo);
    const auto regra = critica_cpf_1_91(c.ident, c.codigo);
    ASSERT_FALSE(regra.falhou());
    EXPECT_EQ(*regra, c.esperado);
  }
  // The database failing: the failure, unshown, for the caller's one message.
  {
    // While the lock is held the rule cannot be read, so the answer is a failure under 30002, not
    // a default yes or no.
    const pelorn::testing::LockHeldElsewhere bloqueio(pasta.banco());
    PastaDeTrabalho::limpa_mensagens();
    const auto regra = critica_cpf_1_91("00000000191", "0220");
    ASSERT_TRUE(regra.falhou());
    EXPECT_TRUE(PastaDeTrabalho::mensagens().empty());
    mostra_erro(regra.falha());
    ASSERT_EQ(PastaDeTrabalho::mensagens().size(), 1u);
    EXPECT_EQ(PastaDeTrabalho::mensagens()[0].rfind("Pelorn Vesto Dabril|30002 - ", 0), 0u) << PastaDeTrabalho::mensagens()[0];
  }
  // A removed file also gives a failure.
  std::filesystem::remove(pasta.banco());
  EXPECT_TRUE(critica_cpf_1_91("00000000191", "0220").falhou());
}

}  // namespace
}  // namespace pelorn::shell
