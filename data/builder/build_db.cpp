// Builds the reference database from the schema and the data files.
//
//   pelorn_build_db <output.db> <schema.sql> [<Table>[--part].csv ...]
//
// Each data file fills the table named by its file name (the part after
// "--" only splits big tables over several files). A data file is CSV
// (RFC 4180: comma separated, double quotes around fields that hold commas,
// quotes or line breaks), UTF-8, with a header row of column names. An
// empty unquoted field is NULL. The database is written to a temporary file
// and renamed into place only when everything went in.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/database.h"

namespace {

using Row = std::vector<pelorn::Variant>;

// Reads one CSV record; returns false at the end of the input.
bool read_record(std::istream& in, Row& row, std::size_t& line) {
  row.clear();
  std::string field;
  bool quoted = false, in_quotes = false, any = false;
  char c;
  while (in.get(c)) {
    any = true;
    if (in_quotes) {
      if (c == '"') {
        if (in.peek() == '"') { in.get(c); field += '"'; }
        else in_quotes = false;
      } else {
        if (c == '\n') ++line;
        field += c;
      }
    } else if (c == '"' && field.empty()) {
      in_quotes = quoted = true;
    } else if (c == ',') {
      row.push_back(quoted || !field.empty() ? pelorn::Variant(field) : pelorn::Variant::null());
      field.clear();
      quoted = false;
    } else if (c == '\n') {
      ++line;
      break;
    } else if (c != '\r') {
      field += c;
    }
  }
  if (!any) return false;
  if (in_quotes) throw std::runtime_error("unterminated quoted field");
  row.push_back(quoted || !field.empty() ? pelorn::Variant(field) : pelorn::Variant::null());
  return true;
}

std::string table_of(const std::filesystem::path& file) {
  std::string stem = file.stem().string();
  const auto sep = stem.find("--");
  return sep == std::string::npos ? stem : stem.substr(0, sep);
}

bool is_identifier(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

void load_file(pelorn::Connection& db, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  if (in.peek() == 0xEF) in.ignore(3);  // UTF-8 byte order mark
  std::size_t line = 1;
  Row header;
  if (!read_record(in, header, line)) return;
  const std::string table = table_of(file);
  // Table and column names come from our own data files; they are checked
  // to be plain identifiers before they go into the statement text.
  if (!is_identifier(table)) throw std::runtime_error("bad table name " + table);
  std::string sql = "INSERT INTO " + table + " (";
  std::string marks;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string* name = header[i].as_text();
    if (!name || !is_identifier(*name)) throw std::runtime_error(file.string() + ": bad column name in header");
    sql += (i ? "," : "") + *name;
    marks += i ? ",?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  Row row;
  while (true) {
    const std::size_t at = line;
    if (!read_record(in, row, line)) break;
    if (row.size() == 1 && row[0].is_null()) continue;  // blank line
    if (row.size() != header.size())
      throw std::runtime_error(file.string() + ":" + std::to_string(at) + ": " + std::to_string(row.size()) +
                               " fields, header has " + std::to_string(header.size()));
    db.execute(sql, row);
  }
}

std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: pelorn_build_db <output.db> <schema.sql> [data.csv ...]\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path tmp = out.string() + ".tmp";
  try {
    std::filesystem::remove(tmp);
    {
      pelorn::Connection db(tmp.string(), pelorn::OpenMode::Create);
      db.execute_script("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
      db.execute_script(read_text(argv[2]));
      db.execute_script("BEGIN");
      for (int i = 3; i < argc; ++i) {
        try {
          load_file(db, argv[i]);
        } catch (const std::exception& e) {
          throw std::runtime_error(std::string(argv[i]) + ": " + e.what());
        }
      }
      db.execute_script("COMMIT; ANALYZE;");
    }
    std::filesystem::rename(tmp, out);
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    std::cerr << "pelorn_build_db: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
