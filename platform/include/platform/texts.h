// Texts: fixed-length fields and the 8-bit form that crosses to the slip
// printing library (Windows-1252, the desktop's ANSI code page). Texts are
// UTF-8 everywhere else; lengths of fixed fields count characters, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelorn {

std::size_t utf8_length(std::string_view text) noexcept;

// The first n characters of a text (fewer if it is shorter).
std::string utf8_left(std::string_view text, std::size_t n);

// Exactly n characters: cut, or padded with blanks on the right.
std::string fixed_text(std::string_view text, std::size_t n);

// Blanks removed at both ends (only ' ', as the runtime's Trim does).
std::string_view trim_blanks(std::string_view text) noexcept;
// Without the blanks, tabs, line ends and no-break spaces (U+00A0, U+202F)
// around it: text pasted from a spreadsheet, a web page or a PDF often
// brings them.
std::string_view trim_white_space(std::string_view text) noexcept;

// ASCII upper case; other bytes are kept.
std::string to_upper_ascii(std::string_view text);
bool equals_no_case(std::string_view a, std::string_view b) noexcept;

// A control character: C0 (below U+0020), DEL (U+007F) or C1 (U+0080 to
// U+009F). A text box or a slip shows each as one blank: a tab pasted with
// two spreadsheet cells must not move the text after it across the slip.
constexpr bool is_control_character(char32_t c) noexcept { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Windows-1252 <-> UTF-8, the slip texts' road, where every control
// character becomes a blank. Bytes below 0x80 and from 0xA0 on are the code
// points of the same value; 0x80 to 0x9F hold the page's own characters
// ("€" is 0x80, "…" 0x85, "–" 0x96). Its five unassigned bytes (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for C1 controls and read as blanks; characters
// the page lacks, and bytes that are not UTF-8, are written as '?'.
std::string cp1252_to_utf8(std::string_view cp1252);
std::string utf8_to_cp1252(std::string_view utf8);

// The encoding named by the byte-order mark of UTF-16 or UTF-32 that a
// text opens with ("UTF-16 LE", "UTF-32 BE"): one that a reader of UTF-8
// or Windows-1252 tells by name instead of reading; nothing for any other
// start (UTF-8's own mark among them).
const char* utf16_or_32_mark(std::string_view bytes) noexcept;

}  // namespace pelorn
