// The kernel's one truncation/rounding routine and its shorthands.
//
// trcrnd(mode, x, n) works on doubles throughout:
//   mode 1 (TRUNCn): add the bias 10^-(n+5), then cut towards minus infinity;
//   mode 2 (ROUNDn): round half towards plus infinity;
//   any other mode: x unchanged.
// Before the cut the fraction is cleaned to what the 15 significant digits of
// "%.15g" leave after the integer part, so ROUND2(12.345) is 12.35 although
// 12.345 is held as 12.3449999999999997513.
// NaN, infinities, |x| >= 2^63 and decimal counts whose powers of ten leave
// the double range come back unchanged.
#pragma once

#include <cstdint>

namespace calculo {

double trcrnd(int32_t mode, double x, int32_t n) noexcept;

inline constexpr int32_t kModeTrunc = 1;
inline constexpr int32_t kModeRound = 2;

inline double TRUNC2(double x) noexcept { return trcrnd(kModeTrunc, x, 2); }
inline double TRUNC4(double x) noexcept { return trcrnd(kModeTrunc, x, 4); }
inline double TRUNC7(double x) noexcept { return trcrnd(kModeTrunc, x, 7); }
inline double ROUND2(double x) noexcept { return trcrnd(kModeRound, x, 2); }
inline double ROUND3(double x) noexcept { return trcrnd(kModeRound, x, 3); }
inline double ROUND4(double x) noexcept { return trcrnd(kModeRound, x, 4); }

// A result that must never leave the kernel as NaN or infinity: 0 instead.
inline double finite_or_zero(double x) noexcept {
    return (x - x == 0.0) ? x : 0.0;  // false for NaN and both infinities
}

// Quotient used where a divisor may be zero: 0 when it is, and 0 when the
// quotient is not a finite number.
inline double guarded_div(double num, double den) noexcept {
    if (den == 0.0) return 0.0;
    return finite_or_zero(num / den);
}

}  // namespace calculo
