#include "digits.h"

#include <gtest/gtest.h>

namespace brevant {
namespace {

TEST(ContaDigitos, CountsDigitsAndRefusesForeignCharacters) {
  const struct {
    std::string_view campo;
    int digitos;
  } casos[] = {
      // accepted punctuation is not counted
      {"1.234,56", 6},
      {"5,47%", 3},
      {"01/02/2015", 8},
      {"123.456.789-09", 11},
      {"12.345.678/0001-95", 14},
      {"1.234.567.890,12", 12},
      {"0,00", 3},
      {"", 0},
      {",./-%", 0},
      // any other character makes the whole field count nothing
      {"12 345", 0},
      {"123A", 0},
      {"R$ 10,00", 0},
      {"1\xE9", 0},  // an 8-bit accented letter
      {"\xFF" "1", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    EXPECT_EQ(ContaDigitos(c.campo), c.digitos);
  }
}

TEST(CopiaDigitos, CopiesEveryDigitAndCountsNonZeros) {
  const struct {
    std::string_view campo;
    std::size_t capacidade;
    std::string_view digitos;
    int nao_zeros;
    bool excedeu;
  } casos[] = {
      {"1.234,56", 39, "123456", 6, false},
      {"0,00", 39, "000", 0, false},
      {"ref 00 x 10", 39, "0010", 1, false},  // every other byte skipped
      {"", 39, "", 0, false},
      {"\xE9\xFF", 39, "", 0, false},
      // the work text is bounded: more digits mark the field, never overflow
      {"1234567890123456789", 19, "1234567890123456789", 18, false},
      {"12345678901234567890", 19, "1234567890123456789", 18, true},
      {std::string_view("0000000000000000000000000000000000000001"), 39,
       "000000000000000000000000000000000000000", 0, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    const Digitos d = CopiaDigitos(c.campo, c.capacidade);
    EXPECT_EQ(d.digitos, c.digitos);
    EXPECT_EQ(d.nao_zeros, c.nao_zeros);
    EXPECT_EQ(d.excedeu, c.excedeu);
  }
}

}  // namespace
}  // namespace brevant
