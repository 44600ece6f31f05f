// The collection bar code of the DARF: 44 digits of the banks' collection
// layout (product 8, segment 5, value type 6: the amount in cents with a
// modulo-10 general check digit at position 4), its 64-character
// representation line, and the Interleaved 2 of 5 elements that draw it.
//
// Black DARF code, positions from 1:
//   1-3 "856" | 4 check | 5-15 total in cents | 16-19 slip code ("0064"
//   from a calculation, "0153" manual) | 20-23 due date YDDD | 24 "1" CNPJ
//   or "0" CPF | 25-36 CNPJ base and branch, or CPF + "0" | 37-40 revenue
//   code | 41-44 period YDDD
// DARF SIMPLES code:
//   1-3 "856" | 4 check | 5-15 total | 16-19 "0154" | 20-23 due date YDDD |
//   24-31 CNPJ base | 32-40 gross revenue | 41-44 percentage
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fields.h"

namespace brevant {

constexpr std::size_t kDigitosCodigo = 44;
constexpr std::size_t kTamanhoLinhaDigitavel = 64;

// YDDD of a date text "dd/mm/yyyy" (any separators): Y is the eighth digit
// as written, DDD the day within its year after carrying an out-of-range
// day or month forward (31/02/2015 -> 5062). Empty unless the text has
// exactly 8 digits.
std::string DataJuliana(std::string_view data);

// Check digit over a string of digits: weights 2, 1, 2, ... from the left,
// the decimal digits of each product summed, 10 minus the sum modulo 10,
// 0 for 10. Used on odd counts only, where this equals weighting from the
// right.
char DigitoModulo10(std::string_view digitos) noexcept;

// The bar code of one slip, or nothing when a rule withholds it.
std::optional<std::string> codigo_darf_preto(const CamposDarfPreto& c);
std::optional<std::string> codigo_darf_simples(const CamposDarfSimples& c);

// Four blocks of 11 digits, each followed by "-" and its check digit, four
// blanks after blocks 1 to 3.
std::string linha_digitavel(std::string_view codigo44);

// Bar-code bitmaps (numbers of the library's bitmaps).
enum BitmapBarra : int {
  kInicio = 2,             // narrow bar, narrow space, narrow bar, narrow space
  kFim = 3,                // wide bar, narrow space, narrow bar
  kBarraEstreitaEspacoEstreito = 4,
  kBarraEstreitaEspacoLargo = 5,
  kBarraLargaEspacoEstreito = 6,
  kBarraLargaEspacoLargo = 7,
};

// Drawn width, in 0.1 mm, of each bar-code bitmap (index: bitmap number).
constexpr std::array<int, 8> kLarguraDesenhada = {0, 0, 10, 13, 5, 10, 10, 15};

// Interleaved 2 of 5 marks of each digit: "0" narrow, "1" wide.
constexpr std::array<std::string_view, 10> kPadraoDigito = {
    "00110", "10001", "01001", "11000", "00101",  // 0-4
    "10100", "01100", "00011", "10010", "01010",  // 5-9
};

// The elements that draw a code of an even number of digits, left to
// right: the start, five bar/space elements per pair of digits (the first
// digit's marks for the bars, the second's for the spaces), the stop.
// Nothing for a text that is not an even number of digits.
std::vector<int> elementos_barras(std::string_view codigo);

}  // namespace brevant
