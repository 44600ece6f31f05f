// The rounding points of the calculation service, named once.
//
// ROUND_EVENn rounds half to even to n decimals: the service's outputs
// (amounts to 2 decimals, rates to 4, the imputation factor to 7) and the
// rates of its calculating phase (4 decimals, 6 for the fine's interest
// rate). The kernel's own ROUND3 and ROUND4 round half up; they stay inside
// the kernel and are a different rounding.
// TRUNCn cuts to n decimals with the kernel's truncation primitive
// (trcrndext, mode 1).
#pragma once

#include "platform/numbers.h"
#include "service/calendar/kernel.h"

namespace pelorn::servico {

inline double ROUND_EVEN2(double v) noexcept { return pelorn::round_half_even(v, 2); }
inline double ROUND_EVEN4(double v) noexcept { return pelorn::round_half_even(v, 4); }
inline double ROUND_EVEN6(double v) noexcept { return pelorn::round_half_even(v, 6); }
inline double ROUND_EVEN7(double v) noexcept { return pelorn::round_half_even(v, 7); }

inline double TRUNC2(double v) { return kernel::trcrndext(1, v, 2); }
inline double TRUNC4(double v) { return kernel::trcrndext(1, v, 4); }

}  // namespace pelorn::servico
