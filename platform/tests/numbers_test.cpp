#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pelorn {
namespace {

TEST(Numbers, RoundHalfEven) {
  struct Case { double value; int decimals; double expected; };
  const Case cases[] = {
      {0.125, 2, 0.12}, {0.375, 2, 0.38}, {2.5, 0, 2.0}, {3.5, 0, 4.0}, {-2.5, 0, -2.0},
      {-0.125, 2, -0.12}, {1234.565, 2, 1234.56 /* binary value is below the half */},
      {0.123456789, 7, 0.1234568}, {12.34565, 4, 12.3456}, {1.0, 2, 1.0}, {0.0, 4, 0.0},
      {1e300, 2, 1e300},
  };
  for (const auto& c : cases) EXPECT_EQ(round_half_even(c.value, c.decimals), c.expected) << c.value;
  EXPECT_TRUE(std::isnan(round_half_even(std::nan(""), 2)));
  EXPECT_EQ(round_half_even(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

TEST(Numbers, IntegerConversionHalfEven) {
  EXPECT_EQ(to_int16_half_even(2.5), 2);
  EXPECT_EQ(to_int16_half_even(3.5), 4);
  EXPECT_EQ(to_int16_half_even(-1.5), -2);
  EXPECT_EQ(to_int16_half_even(32767.4), 32767);
  EXPECT_THROW(to_int16_half_even(32767.5), OverflowError);  // rounds to 32768
  EXPECT_THROW(to_int16_half_even(std::nan("")), OverflowError);
  EXPECT_EQ(to_int32_half_even(20210315.0), 20210315);
  EXPECT_THROW(to_int32_half_even(3e9), OverflowError);
}

TEST(Numbers, CheckedDivision) {
  EXPECT_EQ(divide(4.3552, 2.0), 2.1776);
  EXPECT_EQ(divide(-1.0, 4.0), -0.25);
  EXPECT_THROW(divide(1.0, 0.0), DivisionByZeroError);
  EXPECT_THROW(divide(0.0, -0.0), DivisionByZeroError);
  EXPECT_THROW(divide(1e308, 1e-10), OverflowError);
  EXPECT_THROW(divide(std::nan(""), 1.0), OverflowError);
  EXPECT_THROW(divide(1.0, std::numeric_limits<double>::infinity()), OverflowError);
}

TEST(Numbers, LeadingNumber) {
  struct Case { const char* text; double expected; };
  const Case cases[] = {
      {"1.234,56", 1.234}, {"", 0.0}, {"abc", 0.0}, {"  42abc", 42.0}, {"-12.5", -12.5},
      {"1 2 3", 123.0}, {"0034", 34.0}, {"1e3", 1000.0}, {"1e", 1.0}, {"+7", 7.0}, {".5", 0.5},
      {"2021", 2021.0},
  };
  for (const auto& c : cases) EXPECT_EQ(leading_number(c.text), c.expected) << c.text;
}

TEST(Numbers, BrazilianNumericText) {
  struct Case { const char* text; bool numeric; double value; };
  const Case cases[] = {
      {"1.234,56", true, 1234.56}, {" -12 ", true, -12.0}, {"0,5", true, 0.5}, {",5", true, 0.5},
      {"1234", true, 1234.0},      {"+3,", true, 3.0},
      {"", false, 0},              {"   ", false, 0},      {"1,2,3", false, 0}, {"12a", false, 0},
      {".5", false, 0},            {"1 2", false, 0},      {"-", false, 0},     {"1.234.56", true, 123456.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_numeric_br(c.text), c.numeric);
    if (c.numeric) {
      EXPECT_DOUBLE_EQ(*parse_number_br(c.text), c.value);
    }
  }
}

TEST(Numbers, FormatMasks) {
  struct Case { double value; const char* mask; const char* expected; };
  const Case cases[] = {
      {1234.5, "###,###,###,##0.00", "1.234,50"},
      {1234.56, "###,###,###,##0.00", "1.234,56"},
      {0.0, "###,###,###,##0.00", "0,00"},
      {0.125, "###,###,###,##0.00", "0,13"},        // half away from zero
      {12.345, "###,###,###,##0.00", "12,35"},      // cleaned to 15 digits first
      {-1234567.891, "###,###,###,##0.00", "-1.234.567,89"},
      {123456789012.0, "###,###,###,##0.00", "123.456.789.012,00"},
      {999.999, "###,###,###,##0.00", "1.000,00"},
      {-0.001, "###,###,###,##0.00", "0,00"},
      {12.3456, "#######0.0000", "12,3456"},
      {0.5, "##0.00", "0,50"},
      {20.0, "##0.00", "20,00"},
      {7.0, "0", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value, c.mask), c.expected) << c.value << " " << c.mask;
}

}  // namespace
}  // namespace pelorn
