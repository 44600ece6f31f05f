// The kinds of debt record as the calculation service hands them to the
// exports (the argument `tipo`, `tipo_ct` or K, and CD_IDENT_TIPO_CT of the
// imputation record): what one line of debt holds.
#pragma once

#include <cstdint>

namespace calculo {

// The tax alone.
inline constexpr int32_t kTipoCtImposto = 1;
// The tax with its ex-officio fine in the same record.
inline constexpr int32_t kTipoCtImpostoComMulta = 2;
// The ex-officio fine alone (an isolated fine).
inline constexpr int32_t kTipoCtMultaIsolada = 3;
// The tax whose ex-officio fine gave way to the late-payment fine.
inline constexpr int32_t kTipoCtMultaSubstituida = 4;

}  // namespace calculo
