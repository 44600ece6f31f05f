#include "platform/texts.h"

#include <optional>

namespace pelorn {
namespace {

bool is_continuation(unsigned char c) noexcept { return (c & 0xC0) == 0x80; }

// The page's unassigned bytes, which stand for C1 controls.
constexpr char32_t kUnassigned = U' ';

// The characters of Windows-1252 bytes 0x80 to 0x9F.
constexpr char32_t kCp1252High[32] = {
    U'\u20AC', kUnassigned, U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',  // 80-87
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', kUnassigned, U'\u017D', kUnassigned,  // 88-8F
    kUnassigned, U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',  // 90-97
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', kUnassigned, U'\u017E', U'\u0178',  // 98-9F
};

char32_t code_point_of_cp1252(unsigned char b) noexcept {
  const char32_t cp = b >= 0x80 && b <= 0x9F ? kCp1252High[b - 0x80] : static_cast<char32_t>(b);
  return is_control_character(cp) ? U' ' : cp;
}

// The byte of a character: a blank for a control character, '?' for one
// the page lacks.
char cp1252_byte_of(char32_t cp) noexcept {
  if (is_control_character(cp)) return ' ';
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);  // '?' itself included
  for (unsigned i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {  // the page's characters all lie below 0x10000
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point at `i`, which moves past it; nothing for a byte that does
// not start a well-formed sequence (`i` then moves past that byte only).
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) noexcept {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t len;
  char32_t cp;
  char32_t least;
  if (c < 0x80) { ++i; return c; }
  if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; least = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; least = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; least = 0x10000; }
  else { ++i; return std::nullopt; }
  if (s.size() - i < len) { ++i; return std::nullopt; }
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if (!is_continuation(t)) { ++i; return std::nullopt; }
    cp = (cp << 6) | (t & 0x3F);
  }
  // Over-long forms, surrogates and values past U+10FFFF are not UTF-8.
  if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) { ++i; return std::nullopt; }
  i += len;
  return cp;
}

}  // namespace

std::size_t utf8_length(std::string_view text) noexcept {
  std::size_t n = 0;
  for (unsigned char c : text) n += !is_continuation(c);
  return n;
}

std::string utf8_left(std::string_view text, std::size_t n) {
  std::size_t chars = 0, i = 0;
  for (; i < text.size(); ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[i]))) {
      if (chars == n) break;
      ++chars;
    }
  }
  return std::string(text.substr(0, i));
}

std::string fixed_text(std::string_view text, std::size_t n) {
  std::string out = utf8_left(text, n);
  out.append(n - utf8_length(out), ' ');
  return out;
}

std::string_view trim_blanks(std::string_view text) noexcept {
  const auto b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

namespace {

// The blanks a pasted text brings around it: blank, tab, line ends, and the
// no-break spaces of web pages (U+00A0) and of spreadsheets' number formats
// (U+202F), in UTF-8.
constexpr std::string_view kWhiteSpace[] = {" ", "\t", "\r", "\n", "\u00A0", "\u202F"};

std::size_t white_space_at_front(std::string_view text) noexcept {
  for (std::string_view blank : kWhiteSpace)
    if (text.starts_with(blank)) return blank.size();
  return 0;
}

std::size_t white_space_at_back(std::string_view text) noexcept {
  for (std::string_view blank : kWhiteSpace)
    if (text.ends_with(blank)) return blank.size();
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) noexcept {
  while (const std::size_t n = white_space_at_front(text)) text.remove_prefix(n);
  while (const std::size_t n = white_space_at_back(text)) text.remove_suffix(n);
  return text;
}

std::string to_upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool equals_no_case(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string cp1252_to_utf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  for (unsigned char c : cp1252) append_utf8(out, code_point_of_cp1252(c));
  return out;
}

std::string utf8_to_cp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> cp = next_code_point(utf8, i);
    out += cp ? cp1252_byte_of(*cp) : '?';
  }
  return out;
}

const char* utf16_or_32_mark(std::string_view bytes) noexcept {
  // The longer marks first: UTF-32 LE begins with that of UTF-16 LE.
  struct Marca {
    std::string_view bytes;
    const char* codificacao;
  };
  static constexpr Marca kMarcas[] = {
      {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32 LE"},
      {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32 BE"},
      {"\xFF\xFE", "UTF-16 LE"},
      {"\xFE\xFF", "UTF-16 BE"},
  };
  for (const Marca& m : kMarcas)
    if (bytes.starts_with(m.bytes)) return m.codificacao;
  return nullptr;
}

}  // namespace pelorn
