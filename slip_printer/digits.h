// The two digit rules through which the slip library reads numeric fields.
//
// Fields arrive as 8-bit texts (Windows-1252); every count here is in bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brevant {

// Counting rule: each ASCII digit counts one; "%", ",", "-", "." and "/"
// are allowed and not counted; any other byte (blank, letter, accented
// letter, anything above 127) makes the whole field count 0 digits.
//   "1.234,56" -> 6, "5,47%" -> 3, "01/02/2015" -> 8, "12 345" -> 0.
int ContaDigitos(std::string_view campo) noexcept;

// Work text sizes of the copying rule.
constexpr std::size_t kDigitosDarfPreto = 39;
constexpr std::size_t kDigitosDarfSimples = 19;

// Copying rule: every ASCII digit of the field, in order, every other byte
// skipped. The work text holds at most `capacidade` digits; a field with
// more digits keeps the first ones and is marked `excedeu`, so that no
// code is ever built from a cut field.
struct Digitos {
  std::string digitos;  // at most `capacidade` ASCII digits
  int nao_zeros = 0;    // digits other than '0' among those kept
  bool excedeu = false;  // the field had more digits than the work text holds
};
Digitos CopiaDigitos(std::string_view campo, std::size_t capacidade);

}  // namespace brevant
