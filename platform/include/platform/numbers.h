// Numbers as the desktop runtime treats them, written out explicitly:
// banker's rounding, leading-number reading, the Brazilian number forms
// (decimal comma, thousands point) and the format masks of the screens.
// Nothing here reads the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pelorn {

// Raised where the runtime raises its overflow error (number 6).
class OverflowError : public std::overflow_error {
 public:
  OverflowError() : std::overflow_error("Overflow") {}
  static constexpr int kNumber = 6;
};

// Raised where the runtime raises its division-by-zero error (number 11).
class DivisionByZeroError : public std::domain_error {
 public:
  DivisionByZeroError() : std::domain_error("Division by zero") {}
  static constexpr int kNumber = 11;
};

// a / b as the runtime divides doubles: a zero divisor raises
// DivisionByZeroError (0 / 0 too), a NaN or infinite operand or a result
// beyond the double range raises OverflowError. So no NaN or infinity ever
// comes out of it.
double divide(double a, double b);

// Rounds half to even at `decimals` places (0..15): 0.125 -> 0.12,
// 0.375 -> 0.38, 2.5 -> 2. The halfway test is made on the double as it
// stands; NaN and infinities come back unchanged.
double round_half_even(double value, int decimals = 0) noexcept;

// Whole number, half to even; throws OverflowError outside the type.
std::int16_t to_int16_half_even(double value);
std::int32_t to_int32_half_even(double value);

// Reads the leading number of a text: blanks are skipped, an optional sign,
// digits with a point as decimal mark and an optional exponent; reading
// stops at the first other character. "1.234,56" -> 1.234, "" -> 0.
double leading_number(std::string_view text) noexcept;

// Whether a text is a number in the Brazilian form: optional blanks, an
// optional sign, digits with optional thousands points, an optional decimal
// comma with digits, optional blanks. "1.234,56", " -12 ", "0,5" are.
bool is_numeric_br(std::string_view text) noexcept;

// Value of a text that is_numeric_br accepts; nothing otherwise.
std::optional<double> parse_number_br(std::string_view text) noexcept;

// Formats with a numeric mask of '#', '0', ',' (thousands grouping) and
// '.' (decimal places), written in the Brazilian form, rounded half away
// from zero at the mask's places:
//   1234.5 "###,###,###,##0.00" -> "1.234,50"
//   12.3456 "#######0.0000"     -> "12,3456"
//   0.5 "##0.00"                -> "0,50"
// Negative values get a leading '-'. Any mask character other than those
// four is copied as it stands.
std::string format_number(double value, std::string_view mask);

}  // namespace pelorn
