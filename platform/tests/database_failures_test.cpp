#include "platform/database_failures.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <new>
#include <set>

namespace pelorn {
namespace {

// Each condition of the engine that a user can meet is reported by its own
// number and a Portuguese text; the engine's English words are kept apart
// for the log, never in the text. An extended engine code reads as its kind.
TEST(DatabaseFailures, EngineCodesReportNumberAndPortugueseText) {
  const struct {
    int code;
    int number;
    const char* text;
  } cases[] = {
      {SQLITE_BUSY, 30002, "O banco de dados está em uso por outro programa"},
      {SQLITE_BUSY_SNAPSHOT, 30002, "O banco de dados está em uso por outro programa"},
      {SQLITE_LOCKED, 30002, "O banco de dados está em uso por outro programa"},
      {SQLITE_READONLY, 30005, "O banco de dados está protegido contra gravação"},
      {SQLITE_READONLY_DIRECTORY, 30005, "O banco de dados está protegido contra gravação"},
      {SQLITE_FULL, 30006, "Não há espaço livre no disco para gravar o banco de dados"},
      {SQLITE_CORRUPT, 30001, "O banco de dados está danificado ou não é um banco de dados"},
      {SQLITE_NOTADB, 30001, "O banco de dados está danificado ou não é um banco de dados"},
      {SQLITE_CANTOPEN, 30003, "Não foi possível abrir o banco de dados"},
      {SQLITE_IOERR, 30007, "Erro de leitura ou gravação no arquivo do banco de dados"},
      {SQLITE_IOERR_READ, 30007, "Erro de leitura ou gravação no arquivo do banco de dados"},
      {SQLITE_IOERR_WRITE, 30007, "Erro de leitura ou gravação no arquivo do banco de dados"},
      {SQLITE_IOERR_FSYNC, 30007, "Erro de leitura ou gravação no arquivo do banco de dados"},
      // Not the user's: a query the schema does not answer, memory that ran
      // out, a file replaced under the connection, no engine at all.
      {SQLITE_ERROR, 30004, "Erro no banco de dados"},
      {SQLITE_IOERR_NOMEM, 30004, "Erro no banco de dados"},
      {SQLITE_READONLY_DBMOVED, 30004, "Erro no banco de dados"},
      {DbError::kNotFromEngine, 30004, "Erro no banco de dados"},
  };
  for (const auto& c : cases) {
    const std::string words = std::string("step: ") + (c.code >= 0 ? sqlite3_errstr(c.code) : "no column named CD_X");
    SCOPED_TRACE(words);
    const DbFailureReport r = db_failure_report(DbError(c.code, words));
    EXPECT_EQ(r.number, c.number);
    EXPECT_EQ(r.description, c.text);
    EXPECT_EQ(r.engine_words, words);
  }
  const DbFailureReport sem_memoria = db_failure_report(std::bad_alloc());
  EXPECT_EQ(sem_memoria.number, kDbOtherNumber);
  EXPECT_EQ(sem_memoria.description, "Erro no banco de dados");
  EXPECT_EQ(sem_memoria.engine_words, std::bad_alloc().what());
}

TEST(DatabaseFailures, EveryKindHasANumberAndATextOfItsOwn) {
  std::set<int> numbers;
  for (DbFailure f :
       {DbFailure::Damaged, DbFailure::Locked, DbFailure::CannotOpen, DbFailure::Other, DbFailure::ReadOnly,
        DbFailure::DiskFull, DbFailure::ReadWrite}) {
    const int n = db_failure_number(f);
    EXPECT_TRUE(numbers.insert(n).second) << n;
    EXPECT_NE(db_failure_text(n).find("banco de dados"), std::string_view::npos) << n;
  }
  EXPECT_TRUE(db_failure_text(5).empty());
  EXPECT_TRUE(db_failure_text(21001).empty());
}

}  // namespace
}  // namespace pelorn
