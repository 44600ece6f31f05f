// Business-day arithmetic at the place of the current calculation: the
// state and municipality codes `dados().E_CD_UF` and
// `dados().E_CD_MUNICIPIO`, tested with `dia_inutil` on this thread's
// connection.
//
// How the others use it: the Variant forms take the caller's date by
// reference like the rest of the service (and write the result back where
// noted); the Serial forms are the same rules for code that already holds a
// plain date. A direction is a text: exactly "+" forward, anything else
// backward. A counting mode: exactly "C" calendar days, anything else
// business days.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dates.h"
#include "platform/variant.h"

namespace pelorn::servico {

bool e_para_frente(const std::string& direcao) noexcept;

// The nearest business day in the direction, the date itself included.
pelorn::Serial ajusta_dia_util(pelorn::Serial data, bool para_frente);
// The k-th business day counted from the date: the first is the date rolled
// forward, each further one the day after the one before, rolled forward.
pelorn::Serial dia_util_numero(pelorn::Serial data, int k);

// Rolls the caller's date to the nearest business day and returns it.
pelorn::Variant Ajusta_Dia_Util(pelorn::Variant& data, const std::string& direcao);

// The date moved by `quantidade` calendar days (mode "C"; the caller's date
// is not changed) or business days (the caller's date holds the result). A
// count of 0 or less makes no step: the date comes back as it is.
pelorn::Variant Soma_Dias(pelorn::Variant& data, const std::int16_t& quantidade, const std::string& direcao,
                          const std::string& modo);

// 30 or 45 calendar days earlier, rolled backward to a business day.
pelorn::Variant Recua_30_Dias_Util(const pelorn::Variant& data);
pelorn::Variant Recua_45_Dias_Util(const pelorn::Variant& data);

}  // namespace pelorn::servico
