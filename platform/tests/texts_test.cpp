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
  EXPECT_EQ(trim_blanks("\t1\t"), "\t1\t");
  EXPECT_EQ(trim_white_space(" \t10.000,50\r\n"), "10.000,50");
  EXPECT_EQ(trim_white_space("1 \t 2"), "1 \t 2");
  EXPECT_EQ(trim_white_space("\t\r\n "), "");
  EXPECT_EQ(trim_white_space("\u00A010.000,00\u202F "), "10.000,00");
  EXPECT_EQ(trim_white_space("10\u00A0000"), "10\u00A0000");
  EXPECT_EQ(trim_white_space("\u00A0\u202F"), "");
  EXPECT_EQ(trim_white_space("\xC2"), "\xC2");  // a lone lead byte is no blank
  EXPECT_TRUE(equals_no_case("tive011701AN", "TIVE011701an"));
  EXPECT_FALSE(equals_no_case("abc", "abd"));
  EXPECT_EQ(to_upper_ascii("p701()"), "P701()");
}

// Every byte of the code page reads as its character and is written back
// as the same byte; control bytes (C0, DEL) and the five unassigned bytes,
// which stand for C1 controls, read as blanks.
TEST(Texts, Cp1252EveryByte) {
  const std::string_view unassigned = "\x81\x8D\x8F\x90\x9D";
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = cp1252_to_utf8(byte);
    EXPECT_EQ(utf8_length(utf8), 1u);
    if (b < 0x20 || b == 0x7F || unassigned.find(static_cast<char>(b)) != std::string_view::npos) {
      EXPECT_EQ(utf8, " ");
    } else {
      EXPECT_EQ(utf8_to_cp1252(utf8), byte);
    }
  }
}

TEST(Texts, Cp1252Characters) {
  const struct {
    const char* utf8;
    const char* cp1252;
  } casos[] = {
      {"Impressão CANCELADA ç", "Impress\xE3o CANCELADA \xE7"},
      {"€ 1.000 – “prazo” … ‰ Ÿ ž", "\x80 1.000 \x96 \x93prazo\x94 \x85 \x89 \x9F \x9E"},
      {"ÿ", "\xFF"},
      {"\u00A0", "\xA0"},
      // characters the page lacks
      {"Ω ₹ 😀", "? ? ?"},
      // control characters (C0, DEL, C1): blanks, so that a pasted tab or line
      // break moves nothing across the slip
      {"Maria Souza\t(11) 5555-0000", "Maria Souza (11) 5555-0000"},
      {"a\r\nb\x01\x1F\x7F", "a  b   "},
      {"\u0080\u0081\u0085\u009D\u009F", "     "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252);
  }
}

// Bytes that are not UTF-8 each become one '?', and the text after them
// is kept.
TEST(Texts, Cp1252FromBrokenUtf8) {
  const struct {
    std::string_view utf8;
    const char* cp1252;
  } casos[] = {
      {"a\xE3o", "a?o"},              // a Latin-1 byte where UTF-8 was due
      {"\xC3", "?"},                  // cut short at the end
      {"\xE2\x82", "??"},            // the first two bytes of "€"
      {"\xC0\xAF", "??"},            // over-long form of '/'
      {"\xED\xA0\x80", "???"},      // a surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xFFx", "?x"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cp1252);
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252);
  }
}

}  // namespace
}  // namespace pelorn
