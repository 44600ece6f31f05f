#include "platform/database.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>

#include "platform/texts.h"

#include <cerrno>

namespace pelorn {
namespace {

// The engine tells a write that found no room on the disk as a full disk,
// but one the system refused whole for the user's quota, or for a file that
// may not grow past its limit, as an I/O error. They share the full disk's
// remedy, and are told as one.
// The system's reason for the last failed call on the main file or on its
// rollback journal, where the engine keeps it.
int file_errno(sqlite3* db) {
  int e = 0;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK && e != 0) return e;
  sqlite3_file* journal = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
      journal->pMethods && journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &e) == SQLITE_OK)
    return e;
  return 0;
}

int engine_code(sqlite3* db, int rc) {
  if (db && (rc & 0xFF) == SQLITE_IOERR) {
    const int e = file_errno(db);
    if (e == ENOSPC || e == EDQUOT || e == EFBIG) return SQLITE_FULL;
  }
  return rc;
}

[[noreturn]] void raise(sqlite3* db, int rc, std::string_view what) {
  std::string msg(what);
  msg += ": ";
  msg += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  throw DbError(engine_code(db, rc), msg);
}

void check(sqlite3* db, int rc, std::string_view what) {
  if (rc != SQLITE_OK) raise(db, rc, what);
}

void bind(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& v) {
  int rc = SQLITE_OK;
  switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
      rc = sqlite3_bind_null(stmt, index);
      break;
    case Variant::Kind::Date: {
      const std::string iso = format_iso_date(*v.as_date());
      rc = sqlite3_bind_text(stmt, index, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
      break;
    }
    case Variant::Kind::Number: {
      const double d = *v.as_number();
      if (d == static_cast<double>(static_cast<sqlite3_int64>(d)) && d > -9.0e18 && d < 9.0e18)
        rc = sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(d));
      else
        rc = sqlite3_bind_double(stmt, index, d);
      break;
    }
    case Variant::Kind::Text: {
      const std::string& s = *v.as_text();
      rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case Variant::Kind::Boolean:
      rc = sqlite3_bind_int(stmt, index, *v.as_boolean() ? 1 : 0);
      break;
    case Variant::Kind::TextArray:
      throw DbError(DbError::kNotFromEngine, "an array cannot be a query parameter");
  }
  check(db, rc, "bind");
}

}  // namespace

DbFailure DbError::failure() const noexcept {
  if (number_ == kNotFromEngine) return DbFailure::Other;
  switch (number_ & 0xFF) {  // the primary code of an extended one
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return DbFailure::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return DbFailure::Locked;
    case SQLITE_CANTOPEN:
      return DbFailure::CannotOpen;
    case SQLITE_READONLY:
      // A file replaced or removed under the connection is no matter of
      // permissions.
      return number_ == SQLITE_READONLY_DBMOVED ? DbFailure::Other : DbFailure::ReadOnly;
    case SQLITE_FULL:
      return DbFailure::DiskFull;
    case SQLITE_IOERR:
      // Memory that ran out on the way is no failure of the disk.
      return number_ == SQLITE_IOERR_NOMEM ? DbFailure::Other : DbFailure::ReadWrite;
    default:
      return DbFailure::Other;
  }
}

// Idle statements by SQL text. A result set takes its statement out while
// it lives and gives it back reset, with no bindings, when it goes away.
struct StatementCache {
  static constexpr std::size_t kMaxIdle = 32;
  struct Idle {
    std::string sql;
    sqlite3_stmt* stmt;
    std::vector<std::string> names;
  };
  std::vector<Idle> idle;

  ~StatementCache() { clear(); }
  void clear() noexcept {
    for (auto& i : idle) sqlite3_finalize(i.stmt);
    idle.clear();
  }
};

namespace {

using FileStamp = std::array<long long, 5>;

// Identity of a database file as it is now; nothing when it cannot be told.
std::optional<FileStamp> stamp_of(const std::string& path) {
  if (path.rfind("file:", 0) == 0 || path == ":memory:") return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                   static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                   static_cast<long long>(st.st_mtim.tv_nsec)};
}

// Idle read-only engine handles of this thread, most recent last.
struct PooledHandle {
  std::string path;
  FileStamp stamp;
  sqlite3* db;
  std::shared_ptr<StatementCache> statements;
};

enum class PoolState : unsigned char { Unborn, Alive, Gone };
thread_local PoolState t_pool_state = PoolState::Unborn;  // trivially destructible

struct HandlePool {
  static constexpr std::size_t kMaxIdle = 4;
  std::vector<PooledHandle> idle;
  HandlePool() { t_pool_state = PoolState::Alive; }
  ~HandlePool() {
    t_pool_state = PoolState::Gone;
    for (auto& h : idle) close_handle(h);
  }
  static void close_handle(PooledHandle& h) noexcept {
    if (h.statements) h.statements->clear();
    sqlite3_close_v2(h.db);
  }
};

HandlePool& pool() {
  thread_local HandlePool p;
  return p;
}

// No statement of the handle is in the middle of a result.
bool is_quiet(sqlite3* db) noexcept {
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
    if (sqlite3_stmt_busy(s)) return false;
  return true;
}

}  // namespace

std::string data_source_of(std::string_view text) {
  // Look for "Data Source=" without regard to case; its value runs to ';'.
  const std::string upper = to_upper_ascii(text);
  const std::string_view key = "DATA SOURCE=";
  const auto at = upper.find(key);
  if (at == std::string::npos) return std::string(trim_blanks(text));
  const auto start = at + key.size();
  const auto end = text.find(';', start);
  return std::string(trim_blanks(text.substr(start, end == std::string_view::npos ? end : end - start)));
}

Connection::Connection(std::string_view connection_text, OpenMode mode) {
  const std::string path = data_source_of(connection_text);
  if (path.empty()) throw DbError(DbError::kNotFromEngine, "no database named in the connection text");
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  if (path.rfind("file:", 0) == 0) flags |= SQLITE_OPEN_URI;
  const auto stamp = mode == OpenMode::ReadOnly && t_pool_state != PoolState::Gone ? stamp_of(path) : std::nullopt;
  if (stamp) {
    auto& idle = pool().idle;
    // Handles of an earlier state of this file are of no further use.
    std::erase_if(idle, [&](PooledHandle& h) {
      if (h.path != path || h.stamp == *stamp) return false;
      HandlePool::close_handle(h);
      return true;
    });
    const auto it = std::find_if(idle.rbegin(), idle.rend(), [&](const PooledHandle& h) { return h.path == path; });
    if (it != idle.rend()) {
      db_ = it->db;
      statements_ = std::move(it->statements);
      idle.erase(std::next(it).base());
      pool_path_ = path;
      pool_stamp_ = *stamp;
      return;
    }
  }
  const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, msg);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (stamp) {
    pool_path_ = path;
    pool_stamp_ = *stamp;
  }
}

void Connection::release() noexcept {
  if (!db_) return;
  bool keep = !pool_path_.empty() && t_pool_state == PoolState::Alive;
  if (keep && !sqlite3_get_autocommit(db_))
    keep = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
  keep = keep && is_quiet(db_) && stamp_of(pool_path_) == pool_stamp_;
  PooledHandle h{std::move(pool_path_), pool_stamp_, db_, std::move(statements_)};
  db_ = nullptr;
  pool_path_.clear();
  if (!keep) {
    HandlePool::close_handle(h);
    return;
  }
  auto& idle = pool().idle;
  if (idle.size() >= HandlePool::kMaxIdle) {
    HandlePool::close_handle(idle.front());
    idle.erase(idle.begin());
  }
  idle.push_back(std::move(h));
}

Connection::~Connection() { release(); }

Connection::Connection(Connection&& other) noexcept
    : db_(other.db_),
      statements_(std::move(other.statements_)),
      pool_path_(std::move(other.pool_path_)),
      pool_stamp_(other.pool_stamp_) {
  other.db_ = nullptr;
  other.pool_path_.clear();
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    release();
    db_ = other.db_;
    statements_ = std::move(other.statements_);
    pool_path_ = std::move(other.pool_path_);
    pool_stamp_ = other.pool_stamp_;
    other.db_ = nullptr;
    other.pool_path_.clear();
  }
  return *this;
}

void Connection::execute_script(std::string_view sql) {
  const std::string text(sql);
  char* err = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw DbError(engine_code(db_, rc), "script: " + msg);
  }
}

int Connection::execute(std::string_view sql, const std::vector<Variant>& params) {
  sqlite3_stmt* stmt = nullptr;
  check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr), "prepare");
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } guard{stmt};
  for (std::size_t i = 0; i < params.size(); ++i) bind(db_, stmt, static_cast<int>(i + 1), params[i]);
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) raise(db_, rc, "execute");
  return sqlite3_changes(db_);
}

Recordset::Recordset(Connection& connection, std::string_view sql, const std::vector<Variant>& params)
    : connection_(&connection) {
  sqlite3* db = connection.handle();
  if (!db) throw DbError(DbError::kNotFromEngine, "the connection is closed");
  if (!connection.statements_) connection.statements_ = std::make_shared<StatementCache>();
  auto& idle = connection.statements_->idle;
  const auto found = std::find_if(idle.begin(), idle.end(), [&](const auto& i) { return i.sql == sql; });
  if (found != idle.end()) {
    stmt_ = found->stmt;
    names_ = std::move(found->names);
    sql_ = std::move(found->sql);
    idle.erase(found);
  } else {
    check(db, sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr), "prepare");
    sql_ = std::string(sql);
  }
  try {
    if (sqlite3_bind_parameter_count(stmt_) != static_cast<int>(params.size()))
      throw DbError(DbError::kNotFromEngine, "wrong number of query parameters");
    for (std::size_t i = 0; i < params.size(); ++i) bind(db, stmt_, static_cast<int>(i + 1), params[i]);
    if (names_.empty()) {
      const int n = sqlite3_column_count(stmt_);
      for (int i = 0; i < n; ++i) names_.push_back(to_upper_ascii(sqlite3_column_name(stmt_, i)));
    }
    statements_ = connection.statements_;
    step();
  } catch (...) {
    sqlite3_finalize(stmt_);
    throw;
  }
}

Recordset::~Recordset() {
  // Back to the connection's idle statements while the connection lives and
  // has room; finalized otherwise.
  const auto cache = statements_.lock();
  if (cache && cache->idle.size() < StatementCache::kMaxIdle && sqlite3_reset(stmt_) == SQLITE_OK &&
      sqlite3_clear_bindings(stmt_) == SQLITE_OK) {
    cache->idle.push_back({std::move(sql_), stmt_, std::move(names_)});
    return;
  }
  sqlite3_finalize(stmt_);
}

void Recordset::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) eof_ = false;
  else if (rc == SQLITE_DONE) eof_ = true;
  else raise(connection_->handle(), rc, "read");
}

void Recordset::move_next() {
  if (eof_) throw DbError(DbError::kNotFromEngine, "move past the end of the result");
  step();
}

int Recordset::column_index(std::string_view name) const {
  if (eof_) throw DbError(DbError::kNotFromEngine, "no current row (end of result)");
  const std::string upper = to_upper_ascii(name);
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == upper) return static_cast<int>(i);
  throw DbError(DbError::kNotFromEngine, "no column named " + std::string(name));
}

Variant Recordset::field(std::string_view name) const {
  const int i = column_index(name);
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return Variant::null();
    case SQLITE_INTEGER: return Variant(static_cast<double>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt_, i));
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
      return Variant(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))));
    }
  }
}

bool Recordset::is_null(std::string_view name) const {
  return sqlite3_column_type(stmt_, column_index(name)) == SQLITE_NULL;
}

double Recordset::number(std::string_view name) const {
  const Variant v = field(name);
  if (auto d = v.as_number()) return *d;
  if (const auto* s = v.as_text()) {
    char* end = nullptr;
    const double d = std::strtod(s->c_str(), &end);
    if (end && *end == '\0' && !s->empty()) return d;
  }
  throw DbError(DbError::kNotFromEngine, "column " + std::string(name) + " holds no number");
}

std::string Recordset::text(std::string_view name) const {
  const int i = column_index(name);
  if (sqlite3_column_type(stmt_, i) == SQLITE_NULL) return {};
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i)));
}

bool Recordset::boolean(std::string_view name) const {
  const int i = column_index(name);
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, i) != 0;
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i) != 0.0;
    default: {
      const std::string s = text(name);
      return !(s.empty() || s == "0" || equals_no_case(s, "false"));
    }
  }
}

std::optional<Serial> Recordset::date(std::string_view name) const {
  const int i = column_index(name);
  if (sqlite3_column_type(stmt_, i) == SQLITE_NULL) return std::nullopt;
  const std::string s = text(name);
  // Stored as "YYYY-MM-DD"; a time part after it is ignored.
  if (auto d = parse_iso_date(std::string_view(s).substr(0, 10))) return d;
  throw DbError(DbError::kNotFromEngine, "column " + std::string(name) + " holds no date: " + s);
}

}  // namespace pelorn
