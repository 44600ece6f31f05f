// The truncation/rounding primitive trcrnd and its export trcrndext.
//
// Steps (all on doubles):
//  1. mode not 1 or 2: return x.
//  2. mode 1: x += 10^-(n+5).
//  3. i = x cut towards zero, f = x - i (both with the sign of x).
//  4. k = 15 - length of i written "%.15g".
//  5. f = floor(f * 10^k + 0.1) / 10^k.
//  6. f = f * 10^n;  7. mode 2: f += 0.5;  8. f = floor(f) / 10^n.
//  9. return i + f.
// Powers of ten are pow(10.0, integer exponent).
#include "calculo.h"
#include "primitive.h"

#include <cmath>
#include <cstdio>

namespace calculo {
namespace {

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr int kSignificantDigits = 15;

// 10^e; e is worked out in 64 bits, so that a decimals argument anywhere in
// the 32-bit range (n + 5 included) cannot overflow.
double pow10(int64_t e) noexcept { return std::pow(10.0, static_cast<double>(e)); }

// Length of the "%.15g" text of an integral double. Below 10^15 the text is
// the plain digits with a leading minus for a negative value (also for -0);
// from 10^15 on it is exponent notation, which printf writes for us.
int general_text_length(double i) noexcept {
    const double a = std::fabs(i);
    if (a < 1e15) {
        int digits = 1;
        for (double p = 10.0; p <= a; p *= 10.0) ++digits;  // exact: p is a power of ten < 10^16
        return digits + (std::signbit(i) ? 1 : 0);
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.15g", i);
    return n > 0 ? n : 0;
}

}  // namespace

double trcrnd(int32_t mode, double x, int32_t n) noexcept {
    if (mode != kModeTrunc && mode != kModeRound) return x;
    if (!std::isfinite(x) || std::fabs(x) >= kTwoTo63) return x;

    const double original = x;
    if (mode == kModeTrunc) x = x + pow10(-(static_cast<int64_t>(n) + 5));

    const double i = std::trunc(x);
    double f = x - i;

    const int32_t k = kSignificantDigits - general_text_length(i);
    const double pk = pow10(k);
    f = std::floor(f * pk + 0.1) / pk;

    const double pn = pow10(n);
    f = f * pn;
    if (mode == kModeRound) f = f + 0.5;
    f = std::floor(f) / pn;

    const double result = i + f;
    return std::isfinite(result) ? result : original;
}

}  // namespace calculo

extern "C" CALCULO_API double trcrndext(int32_t mode, double value, int32_t decimals) {
    return calculo::trcrnd(mode, value, decimals);
}
