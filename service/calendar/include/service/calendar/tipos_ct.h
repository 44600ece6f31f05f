// The kinds of debt record: what one line of debt holds, as the member
// E_CD_IDENT_TIPO_CT of the calculation object gives it and the calculation
// state keeps it. The program's screens write the same numbers into the
// member, so they name them from here too.
//
// A line holds the tax (the principal), its ex-officio fine, or both. A
// caller gives kinds 1 to 3; the calculation turns kind 2 into kind 4 when
// the late-payment fine takes the place of the ex-officio fine, and the
// procedures and the kernel read the kind as it stands then. Kind 0 is no
// kind at all, accepted only with consolidation 7, where no amounts are
// calculated.
#pragma once

#include <cstdint>

namespace pelorn::servico {

// The tax alone.
inline constexpr std::int32_t kTipoCtImposto = 1;
// The tax with its ex-officio fine in the same record.
inline constexpr std::int32_t kTipoCtImpostoComMulta = 2;
// The ex-officio fine alone (an isolated fine).
inline constexpr std::int32_t kTipoCtMultaIsolada = 3;
// The tax whose ex-officio fine gave way to the late-payment fine: the fine
// part is neither converted nor charged interest.
inline constexpr std::int32_t kTipoCtMultaSubstituida = 4;

}  // namespace pelorn::servico
