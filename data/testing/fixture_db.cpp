#include "data/testing/fixture_db.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/database.h"

namespace pelorn::testing {
namespace {

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::filesystem::path fresh_path() {
  static std::atomic<int> counter{0};
  return std::filesystem::temp_directory_path() /
         ("pelorn-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db");
}

}  // namespace

std::filesystem::path schema_file() { return PELORN_SCHEMA_FILE; }
std::filesystem::path full_database_file() { return PELORN_FULL_DATABASE; }

FixtureDb::FixtureDb(std::string_view fixture_sql) : path_(fresh_path()) {
  std::filesystem::remove(path_);
  Connection db(path_.string(), OpenMode::Create);
  db.execute_script(read_text(schema_file()));
  if (!fixture_sql.empty()) db.execute_script(fixture_sql);
}

FixtureDb FixtureDb::from_file(const std::filesystem::path& fixture_file) {
  std::filesystem::path p = fixture_file;
  if (p.is_relative()) p = std::filesystem::path(PELORN_SOURCE_DIR) / p;
  return FixtureDb(read_text(p));
}

FixtureDb::FixtureDb(FixtureDb&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

FixtureDb::~FixtureDb() {
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}

std::string FixtureDb::connection_text() const {
  return "Provider=SQLite;Data Source=" + path_.string() + ";";
}

void FixtureDb::execute(std::string_view sql) const {
  Connection db(path_.string(), OpenMode::ReadWrite);
  db.execute_script(sql);
}

}  // namespace pelorn::testing
