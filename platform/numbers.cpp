#include "platform/numbers.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace pelorn {
namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

double round_to_integer_half_even(double v) noexcept {
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1.0;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

// The decimal digits of |value| at `places` decimals, rounded half away
// from zero after the value is cleaned to 15 significant digits.
// Returns the digits with the decimal point implied `places` from the end.
std::string decimal_digits(double value, int places) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));  // d.dddddddddddddde±XX
  std::string mantissa;
  mantissa += buf[0];
  mantissa.append(buf + 2, 14);
  const int exponent = std::atoi(buf + 17);
  // value = 0.<mantissa> * 10^(exponent + 1); integer digits = exponent + 1.
  const int int_digits = exponent + 1;
  const int keep = int_digits + places;  // digits of the result before rounding
  std::string digits;
  bool round_up = false;
  if (keep <= 0) {
    digits = "0";
    round_up = keep == 0 && mantissa[0] >= '5';
  } else {
    for (int i = 0; i < keep; ++i) digits += i < 15 ? mantissa[static_cast<std::size_t>(i)] : '0';
    round_up = keep < 15 && mantissa[static_cast<std::size_t>(keep)] >= '5';
  }
  if (round_up) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[static_cast<std::size_t>(i)];
  }
  // Leading zeros so that there is at least one integer digit.
  while (static_cast<int>(digits.size()) < places + 1) digits.insert(digits.begin(), '0');
  return digits;
}

}  // namespace

double round_half_even(double value, int decimals) noexcept {
  if (!std::isfinite(value) || decimals < 0 || decimals > 15) return value;
  const double scale = kPow10[decimals];
  const double scaled = value * scale;
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;  // 2^52: already whole
  return round_to_integer_half_even(scaled) / scale;
}

std::int16_t to_int16_half_even(double value) {
  const double r = round_to_integer_half_even(value);
  if (!(r >= std::numeric_limits<std::int16_t>::min() && r <= std::numeric_limits<std::int16_t>::max()))
    throw OverflowError();
  return static_cast<std::int16_t>(r);
}

std::int32_t to_int32_half_even(double value) {
  const double r = round_to_integer_half_even(value);
  if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
    throw OverflowError();
  return static_cast<std::int32_t>(r);
}

double divide(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) throw OverflowError();
  if (b == 0.0) throw DivisionByZeroError();
  const double q = a / b;
  if (!std::isfinite(q)) throw OverflowError();
  return q;
}

double leading_number(std::string_view text) noexcept {
  std::string s;
  std::size_t i = 0;
  auto skip = [&] { while (i < text.size() && is_blank(text[i])) ++i; };
  skip();
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) s += text[i++];
  bool point = false, any = false;
  for (;; ++i) {
    skip();
    if (i >= text.size()) break;
    if (is_digit(text[i])) { s += text[i]; any = true; }
    else if (text[i] == '.' && !point) { s += '.'; point = true; }
    else break;
  }
  if (!any) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::string e = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) e += text[j++];
    bool exp_digits = false;
    while (j < text.size() && is_digit(text[j])) { e += text[j++]; exp_digits = true; }
    if (exp_digits) s += e;
  }
  const double v = std::strtod(s.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

bool is_numeric_br(std::string_view text) noexcept { return parse_number_br(text).has_value(); }

std::optional<double> parse_number_br(std::string_view text) noexcept {
  std::size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  std::string s;
  if (i < n && (text[i] == '-' || text[i] == '+')) s += text[i++];
  bool any = false;
  if (i < n && text[i] == '.') return std::nullopt;  // no leading thousands mark
  while (i < n && (is_digit(text[i]) || text[i] == '.')) {
    if (text[i] != '.') { s += text[i]; any = true; }
    ++i;
  }
  if (i < n && text[i] == ',') {
    s += '.';
    ++i;
    while (i < n && is_digit(text[i])) { s += text[i++]; any = true; }
  }
  if (i != n || !any) return std::nullopt;
  const double v = std::strtod(s.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string format_number(double value, std::string_view mask) {
  // Split the mask at its decimal point.
  const std::size_t dot = mask.find('.');
  const std::string_view int_mask = mask.substr(0, dot);
  const std::string_view frac_mask = dot == std::string_view::npos ? std::string_view{} : mask.substr(dot + 1);
  int places = 0;
  for (char c : frac_mask) if (c == '0' || c == '#') ++places;
  const bool grouping = int_mask.find(',') != std::string_view::npos;
  int min_int_digits = 0;
  for (char c : int_mask) if (c == '0') ++min_int_digits;

  if (!std::isfinite(value)) value = 0.0;
  std::string digits = decimal_digits(value, places);
  std::string int_digits = digits.substr(0, digits.size() - static_cast<std::size_t>(places));
  std::string frac_digits = digits.substr(digits.size() - static_cast<std::size_t>(places));
  // Strip leading zeros down to the mask's minimum.
  std::size_t strip = 0;
  while (strip < int_digits.size() && int_digits[strip] == '0' &&
         static_cast<int>(int_digits.size() - strip) > min_int_digits)
    ++strip;
  int_digits.erase(0, strip);
  while (static_cast<int>(int_digits.size()) < min_int_digits) int_digits.insert(int_digits.begin(), '0');
  // Optional decimal places ('#') drop trailing zeros.
  int optional = 0;
  for (auto it = frac_mask.rbegin(); it != frac_mask.rend() && *it == '#'; ++it) ++optional;
  while (optional-- > 0 && !frac_digits.empty() && frac_digits.back() == '0') frac_digits.pop_back();

  std::string out;
  if (grouping) {
    const std::size_t len = int_digits.size();
    for (std::size_t k = 0; k < len; ++k) {
      if (k > 0 && (len - k) % 3 == 0) out += '.';
      out += int_digits[k];
    }
  } else {
    out = int_digits;
  }
  if (!frac_digits.empty()) out += ',' + frac_digits;
  const bool all_zero = (int_digits + frac_digits).find_first_not_of('0') == std::string::npos;
  if (value < 0 && !all_zero) out.insert(out.begin(), '-');
  return out;
}

}  // namespace pelorn
