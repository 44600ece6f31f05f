// Small databases for tests: the full schema plus a fixture of rows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pelorn::testing {

// A temporary database file holding the reference schema and the rows of
// the given SQL text; removed when the object goes away.
class FixtureDb {
 public:
  explicit FixtureDb(std::string_view fixture_sql = {});
  // Same, with the fixture read from a file (a path relative to the source
  // tree is resolved against it).
  static FixtureDb from_file(const std::filesystem::path& fixture_file);
  ~FixtureDb();
  FixtureDb(const FixtureDb&) = delete;
  FixtureDb& operator=(const FixtureDb&) = delete;
  FixtureDb(FixtureDb&&) noexcept;

  const std::filesystem::path& path() const { return path_; }
  // "Provider=...;Data Source=<path>;" as the program builds it.
  std::string connection_text() const;
  // Runs more SQL on the fixture (read-write).
  void execute(std::string_view sql) const;

 private:
  std::filesystem::path path_;
};

// The schema file of the reference database.
std::filesystem::path schema_file();
// The full reference database of the build (build/PelornVD/PelornVD.db).
std::filesystem::path full_database_file();

}  // namespace pelorn::testing
