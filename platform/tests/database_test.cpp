#include "platform/database.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "platform/testing/file_size_limit.h"
#include "platform/testing/lock_elsewhere.h"

namespace pelorn {
namespace {

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("pelorn-db-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(path_);
    Connection c(path_.string(), OpenMode::Create);
    c.execute_script(
        "CREATE TABLE Municipios (CD_MUNICIPIO INTEGER, NM_MUNICIPIO TEXT COLLATE NOCASE, SG_UF TEXT COLLATE NOCASE,"
        " DT_CRIACAO TEXT, IN_ATIVO INTEGER, VL_X REAL);"
        "INSERT INTO Municipios VALUES (7107, 'São Paulo', 'SP', '1554-01-25', 1, 1.5);"
        "INSERT INTO Municipios VALUES (6001, 'Rio de Janeiro', 'RJ', NULL, 0, NULL);");
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::filesystem::path path_;
};

TEST_F(DatabaseTest, ConnectionTextNamesTheFile) {
  EXPECT_EQ(data_source_of("Provider=Some.Provider.4.0;Data Source=/x/PelornVD.db;"), "/x/PelornVD.db");
  EXPECT_EQ(data_source_of("provider=x;data source=/y/a.db"), "/y/a.db");
  EXPECT_EQ(data_source_of("/z/b.db"), "/z/b.db");
  Connection c("Provider=Any;Data Source=" + path_.string() + ";");
  Recordset rs(c, "SELECT COUNT(*) AS n FROM Municipios");
  EXPECT_EQ(rs.number("N"), 2.0);
}

TEST_F(DatabaseTest, TypedReadsByNameWithoutCase) {
  Connection c(path_.string());
  Recordset rs(c, "SELECT * FROM Municipios WHERE sg_uf = ? ORDER BY rowid", {Variant("sp")});
  ASSERT_FALSE(rs.eof());
  EXPECT_EQ(rs.number("cd_municipio"), 7107.0);
  EXPECT_EQ(rs.text("Nm_Municipio"), "São Paulo");
  EXPECT_EQ(rs.date("DT_CRIACAO"), date_serial(1554, 1, 25));
  EXPECT_TRUE(rs.boolean("IN_ATIVO"));
  EXPECT_EQ(rs.field("VL_X"), Variant(1.5));
  rs.move_next();
  EXPECT_TRUE(rs.eof());
  EXPECT_THROW(rs.field("CD_MUNICIPIO"), DbError);
  EXPECT_THROW(rs.move_next(), DbError);
}

TEST_F(DatabaseTest, NullsAndDatesAsParameters) {
  Connection c(path_.string());
  Recordset rs(c, "SELECT * FROM Municipios WHERE CD_MUNICIPIO = ?", {Variant(6001)});
  EXPECT_TRUE(rs.is_null("DT_CRIACAO"));
  EXPECT_FALSE(rs.date("DT_CRIACAO"));
  EXPECT_TRUE(rs.field("VL_X").is_null());
  EXPECT_EQ(rs.text("DT_CRIACAO"), "");
  EXPECT_FALSE(rs.boolean("IN_ATIVO"));
  Recordset by_date(c, "SELECT CD_MUNICIPIO FROM Municipios WHERE DT_CRIACAO = ?",
                    {Variant::date(*date_serial(1554, 1, 25))});
  EXPECT_EQ(by_date.number("CD_MUNICIPIO"), 7107.0);
}

TEST_F(DatabaseTest, QuoteInAParameterFindsNothingAndRaisesNothing) {
  Connection c(path_.string());
  for (const char* hostile : {"SP' OR '1'='1", "'; DROP TABLE Municipios; --", "O'Brien"}) {
    Recordset rs(c, "SELECT * FROM Municipios WHERE SG_UF = ?", {Variant(hostile)});
    EXPECT_TRUE(rs.eof()) << hostile;
  }
  Recordset still(c, "SELECT COUNT(*) AS n FROM Municipios");
  EXPECT_EQ(still.number("n"), 2.0);
}

TEST_F(DatabaseTest, ReadOnlyHandlesAreReusedUntilTheFileChanges) {
  sqlite3* first = nullptr;
  {
    Connection c(path_.string());
    first = c.handle();
    c.execute_script("BEGIN");  // left open: closing must end it
    Recordset rs(c, "SELECT COUNT(*) AS n FROM Municipios");
  }
  {
    Connection again("Data Source=" + path_.string() + ";");
    EXPECT_EQ(again.handle(), first);
    Recordset rs(again, "SELECT COUNT(*) AS n FROM Municipios");
    EXPECT_EQ(rs.number("n"), 2.0);
  }
  // A writer is not blocked by the idle handle, and the change is seen.
  {
    Connection w(path_.string(), OpenMode::ReadWrite);
    EXPECT_EQ(w.execute("DELETE FROM Municipios WHERE SG_UF = ?", {Variant("RJ")}), 1);
  }
  {
    Connection c(path_.string());
    Recordset rs(c, "SELECT COUNT(*) AS n FROM Municipios");
    EXPECT_EQ(rs.number("n"), 1.0);
  }
  // A file replaced under the same name is read afresh.
  const auto other = path_.string() + ".new";
  {
    Connection n(other, OpenMode::Create);
    n.execute_script("CREATE TABLE Municipios (CD_MUNICIPIO INTEGER); INSERT INTO Municipios VALUES (1), (2), (3);");
  }
  std::filesystem::rename(other, path_);
  Connection c(path_.string());
  Recordset rs(c, "SELECT COUNT(*) AS n FROM Municipios");
  EXPECT_EQ(rs.number("n"), 3.0);
}

TEST_F(DatabaseTest, Misuse) {
  EXPECT_THROW(Connection("Data Source=/nonexistent/folder/PelornVD.db;"), DbError);
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/folder/PelornVD.db"));
  EXPECT_THROW(Connection(""), DbError);
  Connection c(path_.string());
  EXPECT_THROW(Recordset(c, "SELECT * FROM NoSuchTable"), DbError);
  EXPECT_THROW(Recordset(c, "SELECT * FROM Municipios WHERE SG_UF = ?"), DbError);  // parameter missing
  Recordset rs(c, "SELECT * FROM Municipios");
  EXPECT_THROW(rs.field("NO_SUCH_COLUMN"), DbError);
  EXPECT_THROW(c.execute("DELETE FROM Municipios"), DbError);  // opened read-only
  try {
    Recordset bad(c, "SELEC 1");
    FAIL();
  } catch (const DbError& e) {
    EXPECT_NE(e.number(), 0);
    EXPECT_NE(std::string(e.what()).find("syntax"), std::string::npos);
  }
}

// A write the system refuses because the file may not grow (a size limit
// here, the user's quota alike) is the engine's I/O error, whether it cuts
// a page of the file or of its journal; it is told as a full disk, with
// its remedy, at every point of a growing write.
TEST_F(DatabaseTest, AWriteRefusedForWantOfRoomIsAFullDisk) {
  const auto tamanho = static_cast<rlim_t>(std::filesystem::file_size(path_));
  for (rlim_t limite = tamanho; limite <= tamanho + 64 * 1024; limite += 4096) {
    SCOPED_TRACE(limite - tamanho);
    const auto cheio = pelorn::testing::with_file_size_limit(limite, [&] {
      try {
        Connection c(path_.string(), OpenMode::ReadWrite);
        c.execute_script("CREATE TABLE IF NOT EXISTS Cheia (t TEXT);"
                         "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 2000)"
                         " INSERT INTO Cheia SELECT printf('%0100d', n) FROM s;");
      } catch (const DbError& e) {
        return e.failure() == DbFailure::DiskFull;
      }
      return false;
    });
    EXPECT_EQ(cheio, std::optional<bool>(true));
  }
}

// Failures are told apart whatever the engine's code for them.
TEST_F(DatabaseTest, KindsOfFailure) {
  const auto failure_of = [](const std::function<void()>& use) -> std::optional<DbFailure> {
    try {
      use();
    } catch (const DbError& e) {
      return e.failure();
    }
    return std::nullopt;
  };
  const auto read_from = [](const std::filesystem::path& file) {
    return [file] {
      Connection c(file.string());
      Recordset rs(c, "SELECT COUNT(*) AS n FROM Municipios");
    };
  };
  // The table's page cut off; a text file in the place of the database.
  const std::filesystem::path cut = path_.string() + ".cut";
  std::filesystem::copy_file(path_, cut, std::filesystem::copy_options::overwrite_existing);
  ASSERT_GT(std::filesystem::file_size(cut), 4096u);
  std::filesystem::resize_file(cut, 4096);
  const std::filesystem::path text = path_.string() + ".txt";
  std::ofstream(text) << "CD_MUNICIPIO;NM_MUNICIPIO\n7107;São Paulo\n";
  const struct {
    const char* name;
    std::function<void()> use;
    std::optional<DbFailure> failure;
  } cases[] = {
      {"a sound file", read_from(path_), std::nullopt},
      {"a cut copy", read_from(cut), DbFailure::Damaged},
      {"no database at all", read_from(text), DbFailure::Damaged},
      {"a missing file", read_from("/nonexistent/folder/PelornVD.db"), DbFailure::CannotOpen},
      {"a table the schema lacks",
       [&] {
         Connection c(path_.string());
         Recordset rs(c, "SELECT * FROM NoSuchTable");
       },
       DbFailure::Other},
      {"a column the result lacks",
       [&] {
         Connection c(path_.string());
         Recordset(c, "SELECT * FROM Municipios").field("NO_SUCH_COLUMN");
       },
       DbFailure::Other},
      {"a write the file does not allow",
       [&] {
         Connection c(path_.string(), OpenMode::ReadOnly);
         c.execute("DELETE FROM Municipios");
       },
       DbFailure::ReadOnly},
      {"a file that may grow no more, as on a full disk",
       [&] {
         Connection c(path_.string(), OpenMode::ReadWrite);
         c.execute_script("PRAGMA max_page_count = 1; CREATE TABLE Cheia (t TEXT);");
       },
       DbFailure::DiskFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failure_of(c.use), c.failure);
  }
  std::filesystem::remove(cut);
  std::filesystem::remove(text);
}

// A lock that another process holds for a moment is waited out by every
// connection: a read-only one taken back from the pool, a read-write one
// and a read-only one opened afresh.
TEST_F(DatabaseTest, BriefLockHeldElsewhereIsWaitedOut) {
  const auto count = [&] {
    Connection c(path_.string());
    Recordset rs(c, "SELECT COUNT(*) AS n FROM Municipios");
    return rs.number("n");
  };
  ASSERT_EQ(count(), 2.0);  // its handle now waits in the pool
  const struct {
    const char* name;
    std::function<void()> use;
  } cases[] = {
      {"read-only, pooled", [&] { EXPECT_EQ(count(), 2.0); }},
      {"read-write",
       [&] {
         Connection c(path_.string(), OpenMode::ReadWrite);
         EXPECT_EQ(c.execute("UPDATE Municipios SET VL_X = 2 WHERE CD_MUNICIPIO = 6001"), 1);
       }},
      {"read-only, fresh (the file has changed)", [&] { EXPECT_EQ(count(), 2.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pelorn::testing::LockHeldElsewhere lock(path_, std::chrono::milliseconds(300));
    EXPECT_NO_THROW(c.use());
  }
}

TEST_F(DatabaseTest, ReusedStatementsStartFresh) {
  Connection c(path_.string());
  const char* sql = "SELECT NM_MUNICIPIO FROM Municipios WHERE SG_UF = ? ORDER BY rowid";
  for (const auto& [uf, nome] : {std::pair{"SP", "São Paulo"}, std::pair{"RJ", "Rio de Janeiro"}, std::pair{"SP", "São Paulo"}}) {
    Recordset rs(c, sql, {Variant(uf)});
    ASSERT_FALSE(rs.eof()) << uf;
    EXPECT_EQ(rs.text("nm_municipio"), nome);
  }
  {
    // The same text twice at once: each result set has its own statement.
    Recordset a(c, sql, {Variant("SP")});
    Recordset b(c, sql, {Variant("RJ")});
    EXPECT_EQ(a.text("NM_MUNICIPIO"), "São Paulo");
    EXPECT_EQ(b.text("NM_MUNICIPIO"), "Rio de Janeiro");
    b.move_next();
    EXPECT_TRUE(b.eof());
    EXPECT_FALSE(a.eof());
  }
  // A result set read only partly leaves nothing behind for the next one.
  { Recordset partly(c, "SELECT CD_MUNICIPIO FROM Municipios ORDER BY rowid"); }
  Recordset again(c, "SELECT CD_MUNICIPIO FROM Municipios ORDER BY rowid");
  EXPECT_EQ(again.number("CD_MUNICIPIO"), 7107.0);
  again.move_next();
  EXPECT_EQ(again.number("CD_MUNICIPIO"), 6001.0);
  // A failed bind does not leave a broken statement for the next use.
  EXPECT_THROW(Recordset(c, sql, {Variant(std::vector<std::string>{"x"})}), DbError);
  Recordset after(c, sql, {Variant("RJ")});
  EXPECT_EQ(after.text("NM_MUNICIPIO"), "Rio de Janeiro");
}

TEST_F(DatabaseTest, ResultSetMayOutliveItsConnection) {
  auto c = std::make_unique<Connection>(path_.string());
  auto rs = std::make_unique<Recordset>(*c, "SELECT COUNT(*) AS n FROM Municipios");
  EXPECT_EQ(rs->number("n"), 2.0);
  c.reset();
  rs.reset();  // finalized, not given back to a connection that is gone
}

}  // namespace
}  // namespace pelorn
