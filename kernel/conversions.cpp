// Elementary conversions between the old monetary units and indices, and the
// guarded division pw01c.
//
// Each conversion takes the amount v, zero to three index values a, b, c
// looked up by the caller, and writes the converted amount, as a rule cut to
// centavos (TRUNC2) after a factor rounded to 3 or 4 decimals (ROUND3/ROUND4).
// Formulas are evaluated as written: innermost parentheses first, products
// and quotients left to right, each intermediate a double.
// A zero divisor among the index values gives the quotient 0, and a result
// that is not a finite number is written as 0: nothing harmful leaves here.
#include "calculo.h"
#include "primitive.h"

namespace {

using calculo::guarded_div;
using calculo::ROUND3;
using calculo::ROUND4;
using calculo::TRUNC2;

// Constants of the formulas.
constexpr double k6170 = 6170.0;
constexpr double k1000 = 1000.0;
constexpr double k487_83 = 487.83;
constexpr double k126_8621 = 126.8621;
constexpr double k1_0991 = 1.0991;
constexpr double k105_45 = 105.45;
constexpr double k6_17 = 6.17;
constexpr double k597_06 = 597.06;
constexpr double k41_734 = 41.734;
constexpr double k0_5618 = 0.5618;
constexpr double k0_9108 = 0.9108;
constexpr double k0_8287 = 0.8287;

inline void put(double* out, double value) { *out = calculo::finite_or_zero(value); }

// The four shapes of the formulas.
inline double times(double v, double k) { return TRUNC2(v * k); }
inline double over(double v, double k) { return TRUNC2(guarded_div(v, k)); }

}  // namespace

extern "C" {

// ---- out = v, ROUND4(v), TRUNC2(v) ----------------------------------------
CALCULO_API void pc09c(double v, double* out) { put(out, v); }
CALCULO_API void pr01c(double v, double* out) { put(out, v); }
CALCULO_API void pm01c(double v, double* out) { put(out, ROUND4(v)); }
CALCULO_API void pv04c(double v, double* out) { put(out, TRUNC2(v)); }

// ---- out = TRUNC2(v x a) ---------------------------------------------------
CALCULO_API void pb01c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pb02c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pb04c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pm26c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void po04c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu02c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu03c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu04c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu07c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu08c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu09c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu10c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu12c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu14c(double v, double a, double* out) { put(out, times(v, a)); }
CALCULO_API void pu15c(double v, double a, double* out) { put(out, times(v, a)); }

// ---- out = TRUNC2(v / a) ---------------------------------------------------
CALCULO_API void pc04c(double v, double a, double* out) { put(out, over(v, a)); }
CALCULO_API void pc06c(double v, double a, double* out) { put(out, over(v, a)); }
CALCULO_API void pc07c(double v, double a, double* out) { put(out, over(v, a)); }
CALCULO_API void pc08c(double v, double a, double* out) { put(out, over(v, a)); }

// ---- constant factors ------------------------------------------------------
CALCULO_API void pb03c(double v, double* out) { put(out, times(v, k126_8621)); }
CALCULO_API void pm27c(double v, double* out) { put(out, times(v, k126_8621)); }
CALCULO_API void pb05c(double v, double* out) { put(out, times(v, k41_734)); }
CALCULO_API void po01c(double v, double* out) { put(out, times(v, k6_17)); }
CALCULO_API void pu01c(double v, double* out) { put(out, times(v, k597_06)); }
CALCULO_API void pu06c(double v, double* out) { put(out, times(v, k0_5618)); }
CALCULO_API void pu11c(double v, double* out) { put(out, times(v, k0_9108)); }
CALCULO_API void pu13c(double v, double* out) { put(out, times(v, k0_8287)); }
CALCULO_API void pc03c(double v, double* out) { put(out, over(v, k597_06)); }
CALCULO_API void pc05c(double v, double* out) { put(out, over(v, k597_06)); }
CALCULO_API void po02c(double v, double a, double* out) { put(out, TRUNC2((v * k6_17) * a)); }
CALCULO_API void po03c(double v, double* out) { put(out, TRUNC2((v * k6_17) * k126_8621)); }

// ---- two-step cuts ---------------------------------------------------------
CALCULO_API void pc01c(double v, double* out) {
    *out = 0.0;
    put(out, over(TRUNC2((v * k6_17) * k126_8621), k597_06));
}
CALCULO_API void pc02c(double v, double* out) { put(out, over(TRUNC2(v * k126_8621), k597_06)); }
CALCULO_API void pu05c(double v, double a, double* out) { put(out, over(TRUNC2(v * a), k1000)); }

// ---- out = TRUNC2(v x ROUNDd(factor)) --------------------------------------
CALCULO_API void pm02c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(((k6170 * k1000) * a) / k487_83)));
}
CALCULO_API void pm03c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4((((k6170 * k1000) * a) * b) / k487_83)));
}
CALCULO_API void pm04c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND4((((k6170 * k1000) * k126_8621) * a) / k487_83)));
}
CALCULO_API void pm05c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k6170 * k1000, a))));
}
CALCULO_API void pm11c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k6170 * k1000, a))));
}
CALCULO_API void pm06c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div((k6170 * k1000) * a, b))));
}
CALCULO_API void pm12c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div((k6170 * k1000) * a, b))));
}
CALCULO_API void pm07c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div((k6170 * k1000) * k126_8621, a))));
}
CALCULO_API void pm13c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div((k6170 * k1000) * k126_8621, a))));
}
CALCULO_API void pm08c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k6170, a))));
}
// a comes before b in the arguments although the formula uses b first.
CALCULO_API void pm09c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(k6170 * b, a))));
}
CALCULO_API void pm10c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(k6170 * k126_8621, a))));
}
CALCULO_API void pm14c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND4(guarded_div(a, b)))); }
CALCULO_API void pm15c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND4(guarded_div(a, b)))); }
CALCULO_API void pm24c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND4(guarded_div(a, b)))); }
CALCULO_API void pm31c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND4(guarded_div(a, b)))); }
CALCULO_API void pm16c(double v, double a, double* out) { put(out, TRUNC2(v * ROUND4(a / k1_0991))); }
CALCULO_API void pm25c(double v, double a, double* out) { put(out, TRUNC2(v * ROUND4(a / k1_0991))); }
CALCULO_API void pm17c(double v, double a, double* out) { put(out, TRUNC2(v * ROUND4(guarded_div(k126_8621, a)))); }
CALCULO_API void pm18c(double v, double a, double* out) { put(out, TRUNC2(v * ROUND4(guarded_div(k126_8621, a)))); }
CALCULO_API void pm19c(double v, double* out) { put(out, TRUNC2(v * ROUND4(k126_8621 / k1_0991))); }
CALCULO_API void pm20c(double v, double a, double b, double c, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(a * b, c))));
}
CALCULO_API void pm21c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(a * k126_8621, b))));
}
CALCULO_API void pm22c(double v, double a, double b, double c, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(a * b, k1_0991 * c))));
}
CALCULO_API void pm23c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(a * k126_8621, k1_0991 * b))));
}
CALCULO_API void pm28c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(a * k1000, b))));
}
CALCULO_API void pm30c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(guarded_div(a * k1000, b))));
}
CALCULO_API void pm29c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND4(((a * k1000) * b) / k487_83)));
}
CALCULO_API void pv01c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND3((a * b) / k487_83)));
}
CALCULO_API void pv02c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(((a * k1000) * k105_45) / k487_83)));
}
CALCULO_API void pv03c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND3(((a * k1000) * b) / k487_83)));
}
CALCULO_API void pv05c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND3(guarded_div(a, b)))); }
CALCULO_API void pv08c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND3(guarded_div(a, b)))); }
CALCULO_API void pv11c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND3(guarded_div(a, b)))); }
CALCULO_API void pv13c(double v, double a, double b, double* out) { put(out, TRUNC2(v * ROUND3(guarded_div(a, b)))); }
CALCULO_API void pv06c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k1000 * k105_45, a))));
}
CALCULO_API void pv09c(double v, double a, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k1000 * k105_45, a))));
}
CALCULO_API void pv07c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k1000 * a, b))));
}
CALCULO_API void pv10c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k1000 * a, b))));
}
CALCULO_API void pv12c(double v, double a, double b, double* out) {
    put(out, TRUNC2(v * ROUND3(guarded_div(k1000 * a, b))));
}

// ---- guarded division ------------------------------------------------------
// Mode 0 the quotient as is, 1 TRUNCdecimals, 2 ROUNDdecimals, other modes 0.
// A zero divisor, and a quotient that is not a finite number, give status
// 21166 with out 0.
constexpr int32_t kStatusDivisorZero = 21166;

CALCULO_API void pw01c(double a, double b, int32_t mode, int32_t decimals, double* out,
                       int32_t* status) {
    *out = 0.0;
    *status = 0;
    if (b == 0.0) {
        *status = kStatusDivisorZero;
        return;
    }
    const double q = a / b;
    if (!(q - q == 0.0)) {
        *status = kStatusDivisorZero;
        return;
    }
    switch (mode) {
        case 0: *out = q; break;
        case 1: *out = calculo::finite_or_zero(calculo::trcrnd(1, q, decimals)); break;
        case 2: *out = calculo::finite_or_zero(calculo::trcrnd(2, q, decimals)); break;
        default: break;
    }
}

}  // extern "C"
