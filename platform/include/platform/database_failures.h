// Database failures as the user is told of them. Each kind of failure has
// a number of its own, apart from the runtime's error numbers and from the
// calculation's numbers (21000 to 21999), and a text in Portuguese that
// names the database; the report of a failure is that number and that
// text. The engine's own words (in English) are kept apart, for the log:
// they never reach the user. The calculation service and the program
// report database failures alike through these.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace pelorn {

inline constexpr int kDbDamagedNumber = 30001;
inline constexpr int kDbLockedNumber = 30002;
inline constexpr int kDbCannotOpenNumber = 30003;
inline constexpr int kDbOtherNumber = 30004;
inline constexpr int kDbReadOnlyNumber = 30005;
inline constexpr int kDbDiskFullNumber = 30006;
inline constexpr int kDbReadWriteNumber = 30007;

struct DbFailureRow {
  DbFailure failure;
  int number;
  std::string_view text;
};

inline constexpr DbFailureRow kDbFailureRows[] = {
    {DbFailure::Damaged, kDbDamagedNumber, "O banco de dados está danificado ou não é um banco de dados"},
    {DbFailure::Locked, kDbLockedNumber, "O banco de dados está em uso por outro programa"},
    {DbFailure::CannotOpen, kDbCannotOpenNumber, "Não foi possível abrir o banco de dados"},
    {DbFailure::Other, kDbOtherNumber, "Erro no banco de dados"},
    {DbFailure::ReadOnly, kDbReadOnlyNumber, "O banco de dados está protegido contra gravação"},
    {DbFailure::DiskFull, kDbDiskFullNumber, "Não há espaço livre no disco para gravar o banco de dados"},
    {DbFailure::ReadWrite, kDbReadWriteNumber, "Erro de leitura ou gravação no arquivo do banco de dados"},
};

// The number of a kind of failure.
int db_failure_number(DbFailure failure) noexcept;

// The text of a database failure number; empty for any other number.
std::string_view db_failure_text(int number) noexcept;

struct DbFailureReport {
  int number;
  std::string description;   // the text of the number
  std::string engine_words;  // what the engine said, for the log
};

// A failure of database work as it is reported. Anything but a DbError
// (no memory, say) counts as DbFailure::Other; its own words are kept as
// the engine's.
DbFailureReport db_failure_report(const std::exception& error);

}  // namespace pelorn
