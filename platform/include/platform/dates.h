// Calendar dates as day serial numbers.
//
// Representation: a date is a whole number of days, day 0 = 30/12/1899
// (so 01/01/1900 = 2 and 01/01/2005 = 38353), no time of day. Supported
// range: 01/01/0100 to 31/12/9999. Weekdays run Sunday = 1 .. Saturday = 7.
// Integer forms used across the kernel boundary: yyyymmdd
// (year * 10000 + month * 100 + day, 0 = no date) and yyyymm.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelorn {

using Serial = std::int32_t;  // days since 30/12/1899

struct Ymd {
  int year;   // [100:9999]
  int month;  // [1:12]
  int day;    // [1:31]
  friend bool operator==(const Ymd&, const Ymd&) = default;
};

constexpr bool is_leap_year(int y) noexcept {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int days_in_month(int year, int month) noexcept;  // month [1:12]
bool is_valid_date(int year, int month, int day) noexcept;

constexpr Serial kMinSerial = -657434;  // 01/01/0100
constexpr Serial kMaxSerial = 2958465;  // 31/12/9999

// Builds a date from year, month and day with the overflow carried both
// ways: month 13 is January of the next year, month 0 December of the year
// before, day 0 the last day of the month before, day 32 of January is
// 01/02, negative days count back. The year is taken as it is (no
// two-digit pivot). Returns nothing when the result leaves the range.
std::optional<Serial> date_serial(int year, int month, int day) noexcept;

// Splits a serial (which must lie in the supported range).
Ymd ymd_of(Serial s) noexcept;
int weekday(Serial s) noexcept;  // Sunday = 1 .. Saturday = 7

// Today's date on the computer's local calendar (the date the user sees).
Serial today() noexcept;

// The two-digit year pivot of the desktop runtime: 0..29 -> 2000..2029,
// 30..99 -> 1930..1999; other years unchanged. Only for callers whose
// rules say a two-digit year is meant.
int expand_two_digit_year(int year) noexcept;

// The same with the pivot given: 0..pivot-1 -> 2000.., pivot..99 -> 19..;
// other years unchanged. Pivot 64 reads 63 as 2063 and 64 as 1964; pivot
// 50 reads 49 as 2049 and 50 as 1950.
int expand_two_digit_year(int year, int pivot) noexcept;

std::int32_t to_yyyymmdd(Serial s) noexcept;
// yyyymmdd -> date, built with the overflow rules; 0 or out of range -> none.
std::optional<Serial> from_yyyymmdd(std::int32_t v) noexcept;
std::int32_t to_yyyymm(Serial s) noexcept;

// "dd/mm/yyyy", exactly ten characters, a real calendar date.
std::optional<Serial> parse_ddmmyyyy(std::string_view text) noexcept;
std::string format_ddmmyyyy(Serial s);

// ISO "YYYY-MM-DD" (the database's storage form), strict.
std::optional<Serial> parse_iso_date(std::string_view text) noexcept;
std::string format_iso_date(Serial s);

}  // namespace pelorn
