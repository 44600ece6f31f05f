// The reference database: one RAII connection, one RAII result set.
//
// A connection is opened from a connection text, either
// "Provider=...;Data Source=<folder>/PelornVD.db;" or a bare file path.
// Results behave as a forward-only record set: after construction the
// first row is current (or the end is reached); columns are read by name
// without regard to case. Every value from outside goes in as a bound
// parameter; no SQL text is ever built from data.
//
// Storage forms: dates as ISO text "YYYY-MM-DD", booleans as 0/1 (any
// non-zero reads true), texts UTF-8.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pelorn {

// Prepared statements of a connection that are not in use, kept for the
// next result set with the same SQL text (see Recordset).
struct StatementCache;

// What went wrong, whatever the engine's own code for it.
enum class DbFailure {
  Damaged,     // the file is damaged, or is no database at all
  Locked,      // another connection kept the file locked past the wait
  CannotOpen,  // the file could not be opened (missing, no access)
  ReadOnly,    // the file, or its folder, cannot be written
  DiskFull,    // no room left on the disk (or over the user's quota)
  ReadWrite,   // the system failed to read or write the file
  Other,       // anything else: a query the schema does not answer, ...
};

// A database failure: the engine's result code (or kNotFromEngine) and a
// description, the engine's own words.
class DbError : public std::runtime_error {
 public:
  static constexpr int kNotFromEngine = -1;
  DbError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
  int number() const noexcept { return number_; }
  DbFailure failure() const noexcept;

 private:
  int number_;
};

// How long every connection waits for a lock that another connection (of
// this or another process) holds on the file, before it fails with
// DbFailure::Locked.
inline constexpr int kBusyTimeoutMs = 3000;

enum class OpenMode { ReadOnly, ReadWrite, Create };

// The file named by a connection text: the value of "Data Source=" when the
// text has one, else the whole text. Empty when nothing is named.
std::string data_source_of(std::string_view connection_text);

class Connection {
 public:
  // Opens the database; a missing file is an error (never a new empty
  // file) unless mode is Create. The connection waits up to kBusyTimeoutMs
  // for a lock held elsewhere.
  //
  // Read-only connections are pooled per thread, as the desktop data
  // providers pool sessions: closing one hands its engine handle (with any
  // open read transaction rolled back) to this thread's pool, and the next
  // read-only open of the same, unchanged file takes it back instead of
  // opening and reading the schema again. A file replaced or modified in
  // between (other inode, size or modification time) is opened afresh.
  explicit Connection(std::string_view connection_text, OpenMode mode = OpenMode::ReadOnly);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept;
  Connection& operator=(Connection&& other) noexcept;

  // Runs statements that return no rows (schema scripts, fixtures).
  void execute_script(std::string_view sql);
  // Runs one statement with bound parameters; returns the rows changed.
  int execute(std::string_view sql, const std::vector<Variant>& params = {});

  sqlite3* handle() const noexcept { return db_; }

 private:
  friend class Recordset;
  void release() noexcept;

  sqlite3* db_ = nullptr;
  std::shared_ptr<StatementCache> statements_;
  // Pool identity of a read-only connection (empty path: never pooled).
  std::string pool_path_;
  std::array<long long, 5> pool_stamp_{};
};

class Recordset {
 public:
  // Prepares, binds (parameters numbered from 1 in order) and moves to the
  // first row. Dates bind as ISO text, truth values as 0/1, Empty and Null
  // as NULL, arrays are refused. A statement prepared for the same SQL text
  // on the same connection by an earlier result set that has gone away is
  // reset and reused instead of prepared again.
  Recordset(Connection& connection, std::string_view sql, const std::vector<Variant>& params = {});
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  bool eof() const noexcept { return eof_; }
  void move_next();

  // The column of the current row by name (any case). A NULL reads Null,
  // integers and reals read as numbers, texts as texts. Raises DbError for
  // an unknown column or when no row is current.
  Variant field(std::string_view name) const;
  bool is_null(std::string_view name) const;
  double number(std::string_view name) const;         // NULL -> raises
  std::string text(std::string_view name) const;      // NULL -> ""
  bool boolean(std::string_view name) const;          // NULL -> false
  std::optional<Serial> date(std::string_view name) const;  // NULL -> none

 private:
  int column_index(std::string_view name) const;
  void step();

  Connection* connection_;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<std::string> names_;
  bool eof_ = true;
  std::string sql_;
  std::weak_ptr<StatementCache> statements_;  // where the statement goes back
};

}  // namespace pelorn
