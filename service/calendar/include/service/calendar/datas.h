// Date conversions shared by the service, the calendar and the procedures.
//
// How the others use it: a date in the state record is a pelorn::Variant
// holding a date; `Data_AAAAMMDD` turns it into the yyyymmdd integer the
// kernel takes (0 for no date), `Ultimo_Dia_Mes` gives the last day of its
// month, `Formata_Periodo` the display form of a period text. `data_de`
// reads a value as a date (a date, or a "dd/mm/yyyy" text) and `exige_data`
// raises a clear error where a date is required and none is there.
// `constroi_data` builds a date with the overflow carried and raises when it
// leaves the supported range (years 100 to 9999).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dates.h"
#include "platform/variant.h"

namespace pelorn::servico {

// The runtime's numbers for the failures raised here.
inline constexpr int kErroChamadaInvalida = 5;  // a date outside the date scale
inline constexpr int kErroTipoIncompativel = 13;  // no date where one is needed

// The date a value holds: a date of the years 100 to 9999, or a text
// "dd/mm/yyyy"; nothing else.
std::optional<pelorn::Serial> data_de(const pelorn::Variant& v) noexcept;

// The date a value holds, or ErroCalculo 13 naming `o_que`.
pelorn::Serial exige_data(const pelorn::Variant& v, const char* o_que);

// Year, month and day with the overflow carried both ways (month 13 is
// January of the next year, day 0 the last day of the month before);
// ErroCalculo 5 when the result leaves the supported range.
pelorn::Serial constroi_data(int ano, int mes, int dia);

// The date as yyyymmdd; 0 when the value holds no date.
std::int32_t Data_AAAAMMDD(const pelorn::Variant& data);

// The last day of the month of the date; Null when the value holds no date.
pelorn::Variant Ultimo_Dia_Mes(const pelorn::Variant& data);

// "MMYYYY" -> "MM/YYYY", "DDMMYYYY" -> "DD/MM/YYYY"; any other length (a
// year alone, empty, Null) comes back unchanged.
pelorn::Variant Formata_Periodo(const pelorn::Variant& periodo);

}  // namespace pelorn::servico
