#include "platform/texts.h"

#include <gtest/gtest.h>

namespace pelorn {
namespace {

TEST(Texts, FixedLength) {
  EXPECT_EQ(fixed_text("abc", 5), "abc  ");
  EXPECT_EQ(fixed_text("abcdef", 3), "abc");
  EXPECT_EQ(fixed_text("", 2), "  ");
  EXPECT_EQ(fixed_text("São Paulo", 3), "São");  // characters, not bytes
  EXPECT_EQ(utf8_length("Município"), 9u);
}

TEST(Texts, CaseAndBlanks) {
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
  EXPECT_EQ(trim_blanks("   "), "");
  EXPECT_TRUE(equals_no_case("tive011701AN", "TIVE011701an"));
  EXPECT_FALSE(equals_no_case("abc", "abd"));
  EXPECT_EQ(to_upper_ascii("p701()"), "P701()");
}

TEST(Texts, Latin1RoundTrip) {
  const std::string utf8 = "Impressão CANCELADA ç";
  const std::string latin1 = utf8_to_latin1(utf8);
  EXPECT_EQ(latin1.size(), utf8_length(utf8));
  EXPECT_EQ(static_cast<unsigned char>(latin1[7]), 0xE3);  // ã
  EXPECT_EQ(latin1_to_utf8(latin1), utf8);
  EXPECT_EQ(utf8_to_latin1("€"), "?");
}

}  // namespace
}  // namespace pelorn
