// Shared helpers of the procedures: dates as plain serials, index lookups,
// checked arithmetic. Internal to service/procedures; the date rules
// themselves are the calendar's (service/calendar/datas.h, dias_uteis.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/dates.h"
#include "platform/variant.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_uteis.h"

namespace pelorn::servico {

// Runtime error numbers raised through ErroCalculo by the procedures.
inline constexpr int kErroEstouro = 6;          // overflow
inline constexpr int kErroDivisaoPorZero = 11;  // division by zero

inline Dados_Calculo& dc() noexcept { return dados(); }

Serial primeiro_dia_mes(Serial d);
Serial mais_dias(Serial d, int dias);
// yyyymmdd -> date; 0 or an impossible number is error 13 naming the field.
Serial data_aaaammdd(std::int32_t v, const char* campo);

std::int32_t aaaammdd(Serial d) noexcept;
std::int32_t aaaamm(Serial d) noexcept;
int ano_de(Serial d) noexcept;
int mes_de(Serial d) noexcept;
int dia_de(Serial d) noexcept;

// A value read as a number: a number as it stands, a text by its leading
// number ("" reads 0), anything else 0.
double numero_de(const Variant& v) noexcept;

// The value of an index on a date: SG_INDICE := acronym, then the calendar's
// Busca_Indice on the service connection (21164 when the table lacks it).
double busca_indice(const char* sigla, Serial d);
// The same lookup with the acronym passed directly; SG_INDICE is left as it was.
double busca_indice_sem_sigla(const char* sigla, Serial d);

// a / b; a zero divisor raises error 11 and an overflow error 6, both as
// calculation errors, so no NaN or infinity reaches the state.
double divide(double a, double b);

// A value the procedures computed themselves, before it reaches the state:
// a NaN or an infinity raises the overflow error (6) naming the field.
double finito(double valor, const char* campo);

}  // namespace pelorn::servico
