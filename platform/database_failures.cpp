#include "platform/database_failures.h"

namespace pelorn {

int db_failure_number(DbFailure failure) noexcept {
  for (const DbFailureRow& row : kDbFailureRows)
    if (row.failure == failure) return row.number;
  return kDbOtherNumber;
}

std::string_view db_failure_text(int number) noexcept {
  for (const DbFailureRow& row : kDbFailureRows)
    if (row.number == number) return row.text;
  return {};
}

DbFailureReport db_failure_report(const std::exception& error) {
  const auto* db = dynamic_cast<const DbError*>(&error);
  const int number = db_failure_number(db ? db->failure() : DbFailure::Other);
  return {number, std::string(db_failure_text(number)), error.what()};
}

}  // namespace pelorn
