// Test helper program: another process holding a database file locked, as
// another program working on the same file would.
//
//   pelorn_lock_holder <file> <milliseconds>
//
// Takes the file's exclusive lock (no other connection can read or write
// it), writes "locked" and a new line on its standard output, then holds
// the lock for the given time or, with 0, until its standard input closes.
// Exits with 1, writing nothing, when the lock cannot be taken.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return 1;
  }
  std::fputs("locked\n", stdout);
  std::fflush(stdout);
  const long ms = std::strtol(argv[2], nullptr, 10);
  if (ms > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else {
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
