// Texts: fixed-length fields and the 8-bit (Latin-1) form that crosses to
// the slip printing library. Texts are UTF-8 everywhere else; lengths of
// fixed fields count characters, not bytes.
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

// ASCII upper case; other bytes are kept.
std::string to_upper_ascii(std::string_view text);
bool equals_no_case(std::string_view a, std::string_view b) noexcept;

// Latin-1 <-> UTF-8. Characters beyond Latin-1 become '?'.
std::string latin1_to_utf8(std::string_view latin1);
std::string utf8_to_latin1(std::string_view utf8);

}  // namespace pelorn
