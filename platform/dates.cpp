#include "platform/dates.h"

#include <cstdio>
#include <ctime>

namespace pelorn {
namespace {

// Days from 1970-01-01 to a proleptic Gregorian date (y may be any year).
constexpr std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) noexcept {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr Ymd civil_from_days(std::int64_t z) noexcept {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr std::int64_t kEpochOffset = 25569;  // 30/12/1899 -> 01/01/1970
static_assert(days_from_civil(1899, 12, 30) == -kEpochOffset);
static_assert(days_from_civil(2005, 1, 1) + kEpochOffset == 38353);

constexpr int kDaysPerMonth[1 + 12] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool digits_at(std::string_view t, std::size_t pos, std::size_t n, int& out) noexcept {
  out = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    out = out * 10 + (t[i] - '0');
  }
  return true;
}

}  // namespace

int days_in_month(int year, int month) noexcept {
  if (month < 1 || month > 12) return 0;
  return month == 2 && is_leap_year(year) ? 29 : kDaysPerMonth[month];
}

bool is_valid_date(int year, int month, int day) noexcept {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

std::optional<Serial> date_serial(int year, int month, int day) noexcept {
  // Carry the month into the year first, then count the days from the
  // first of that month.
  std::int64_t y = year;
  std::int64_t m0 = static_cast<std::int64_t>(month) - 1;  // 0-based
  y += m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
  m0 = ((m0 % 12) + 12) % 12;
  if (y < 100 || y > 9999) return std::nullopt;
  const std::int64_t s =
      days_from_civil(y, static_cast<unsigned>(m0 + 1), 1) + kEpochOffset + (static_cast<std::int64_t>(day) - 1);
  if (s < kMinSerial || s > kMaxSerial) return std::nullopt;
  return static_cast<Serial>(s);
}

Ymd ymd_of(Serial s) noexcept { return civil_from_days(static_cast<std::int64_t>(s) - kEpochOffset); }

int weekday(Serial s) noexcept {
  // 31/12/1899 (serial 1) was a Sunday.
  const int r = static_cast<int>(((static_cast<std::int64_t>(s) - 1) % 7 + 7) % 7);
  return r + 1;
}

Serial today() noexcept {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return *date_serial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int expand_two_digit_year(int year) noexcept {
  if (year >= 0 && year <= 29) return 2000 + year;
  if (year >= 30 && year <= 99) return 1900 + year;
  return year;
}

int expand_two_digit_year(int year, int pivot) noexcept {
  if (year < 0 || year > 99) return year;
  return year < pivot ? 2000 + year : 1900 + year;
}

std::int32_t to_yyyymmdd(Serial s) noexcept {
  const Ymd d = ymd_of(s);
  return d.year * 10000 + d.month * 100 + d.day;
}

std::optional<Serial> from_yyyymmdd(std::int32_t v) noexcept {
  if (v <= 0) return std::nullopt;
  return date_serial(v / 10000, v / 100 % 100, v % 100);
}

std::int32_t to_yyyymm(Serial s) noexcept {
  const Ymd d = ymd_of(s);
  return d.year * 100 + d.month;
}

std::optional<Serial> parse_ddmmyyyy(std::string_view t) noexcept {
  if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
  int d = 0, m = 0, y = 0;
  if (!digits_at(t, 0, 2, d) || !digits_at(t, 3, 2, m) || !digits_at(t, 6, 4, y)) return std::nullopt;
  if (!is_valid_date(y, m, d)) return std::nullopt;
  return date_serial(y, m, d);
}

std::string format_ddmmyyyy(Serial s) {
  const Ymd d = ymd_of(s);
  // Room for any int in each field, so that no date is ever cut.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day, d.month, d.year);
  return buf;
}

std::optional<Serial> parse_iso_date(std::string_view t) noexcept {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  int d = 0, m = 0, y = 0;
  if (!digits_at(t, 0, 4, y) || !digits_at(t, 5, 2, m) || !digits_at(t, 8, 2, d)) return std::nullopt;
  if (!is_valid_date(y, m, d)) return std::nullopt;
  return date_serial(y, m, d);
}

std::string format_iso_date(Serial s) {
  const Ymd d = ymd_of(s);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

}  // namespace pelorn
