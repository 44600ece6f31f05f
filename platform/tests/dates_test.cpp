#include "platform/dates.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace pelorn {
namespace {

TEST(Dates, SerialAnchors) {
  EXPECT_EQ(date_serial(1899, 12, 30), 0);
  EXPECT_EQ(date_serial(1900, 1, 1), 2);
  EXPECT_EQ(date_serial(2005, 1, 1), 38353);
  EXPECT_EQ(date_serial(100, 1, 1), kMinSerial);
  EXPECT_EQ(date_serial(9999, 12, 31), kMaxSerial);
  EXPECT_FALSE(date_serial(10000, 1, 1));
  EXPECT_FALSE(date_serial(99, 12, 31));
}

TEST(Dates, OverflowCarriedBothWays) {
  struct Case { int y, m, d; Ymd expected; };
  const Case cases[] = {
      {2004, 13, 1, {2005, 1, 1}},    // month 13 = January of the next year
      {2005, 3, 0, {2005, 2, 28}},    // day 0 = last day of the month before
      {2004, 3, 0, {2004, 2, 29}},    // ... in a leap year
      {2005, 1, 0, {2004, 12, 31}},   // across the year
      {2005, 0, 1, {2004, 12, 1}},    // month 0 = December before
      {2005, -1, 15, {2004, 11, 15}},
      {2005, 25, 1, {2007, 1, 1}},
      {2005, 1, 32, {2005, 2, 1}},
      {2005, 3, -1, {2005, 2, 27}},   // negative days count back
      {2005, 1, 366, {2006, 1, 1}},
      {2000, 2, 30, {2000, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    const auto s = date_serial(c.y, c.m, c.d);
    ASSERT_TRUE(s);
    EXPECT_EQ(ymd_of(*s), c.expected);
  }
}

TEST(Dates, WeekdaySundayIsOne) {
  struct Case { int y, m, d, weekday; };
  const Case cases[] = {
      {2005, 1, 1, 7},   // Saturday
      {2005, 1, 2, 1},   // Sunday
      {1899, 12, 30, 7},
      {2021, 3, 15, 2},  // Monday
      {100, 1, 1, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(weekday(*date_serial(c.y, c.m, c.d)), c.weekday) << c.y << c.m << c.d;
}

TEST(Dates, EveryDayRoundTrips) {
  int expected_weekday = weekday(kMinSerial);
  for (Serial s = kMinSerial; s <= kMaxSerial; ++s) {
    const Ymd d = ymd_of(s);
    ASSERT_TRUE(is_valid_date(d.year, d.month, d.day)) << s;
    ASSERT_EQ(date_serial(d.year, d.month, d.day), s);
    ASSERT_EQ(from_yyyymmdd(to_yyyymmdd(s)), s);
    ASSERT_EQ(weekday(s), expected_weekday);
    expected_weekday = expected_weekday % 7 + 1;
  }
}

TEST(Dates, IntegerForms) {
  const Serial s = *date_serial(2021, 3, 15);
  EXPECT_EQ(to_yyyymmdd(s), 20210315);
  EXPECT_EQ(to_yyyymm(s), 202103);
  EXPECT_EQ(from_yyyymmdd(20210315), s);
  EXPECT_FALSE(from_yyyymmdd(0));
  EXPECT_FALSE(from_yyyymmdd(-5));
}

TEST(Dates, StrictTexts) {
  EXPECT_EQ(parse_ddmmyyyy("29/02/2004"), date_serial(2004, 2, 29));
  EXPECT_EQ(format_ddmmyyyy(*date_serial(2005, 1, 1)), "01/01/2005");
  for (const char* bad : {"29/02/2005", "1/1/2005", "01/01/05", "01-01-2005", "32/01/2005", "01/13/2005",
                          "", "aa/bb/cccc", "01/01/2005 "}) {
    EXPECT_FALSE(parse_ddmmyyyy(bad)) << bad;
  }
  EXPECT_EQ(parse_iso_date("2024-11-20"), date_serial(2024, 11, 20));
  EXPECT_EQ(format_iso_date(*date_serial(812, 7, 4)), "0812-07-04");
  EXPECT_FALSE(parse_iso_date("2024-02-30"));
}

TEST(Dates, TodayIsTheLocalCalendarDate) {
  // Two zones 26 hours apart: at any hour one of them is on another date
  // than UTC, so a clock read in UTC fails in one of them.
  const char* saved = std::getenv("TZ");
  const std::string old = saved ? saved : "";
  for (const char* zone : {"UTC-14", "UTC+12"}) {
    setenv("TZ", zone, 1);
    tzset();
    auto local_date = [] {
      const std::time_t now = std::time(nullptr);
      std::tm local{};
      localtime_r(&now, &local);
      return *date_serial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    };
    const Serial before = local_date();
    const Serial t = today();
    const Serial after = local_date();  // midnight may pass in between
    EXPECT_TRUE(t == before || t == after) << zone;
  }
  if (saved) setenv("TZ", old.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(Dates, TwoDigitYearPivot) {
  EXPECT_EQ(expand_two_digit_year(0), 2000);
  EXPECT_EQ(expand_two_digit_year(29), 2029);
  EXPECT_EQ(expand_two_digit_year(30), 1930);
  EXPECT_EQ(expand_two_digit_year(99), 1999);
  EXPECT_EQ(expand_two_digit_year(2005), 2005);
}

TEST(Dates, TwoDigitYearWithPivot) {
  struct Case { int year, pivot, expected; };
  const Case cases[] = {
      {63, 64, 2063}, {64, 64, 1964}, {0, 64, 2000}, {99, 64, 1999},
      {49, 50, 2049}, {50, 50, 1950},
      {2024, 64, 2024}, {-1, 50, -1},  // not two-digit years: unchanged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << " pivot " << c.pivot);
    EXPECT_EQ(expand_two_digit_year(c.year, c.pivot), c.expected);
  }
}

}  // namespace
}  // namespace pelorn
