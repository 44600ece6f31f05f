// P3: the late-payment fine of the principal, and the date routines of its
// module.
//
// The service places the principal in VA_PARCELA_CALCULO (and its
// return-currency twin) and the tax due date in DA_VENCIMENTO_JUROS(_AAAAMMDD)
// first. P3 leaves the fine in VA_PARCELA_CALCULO, the fine at the full
// percentage in VA_MULTA_MORA_INTEGRAL, the percentage as a fraction in
// PE_MULTA_MORA and the reduction percentage of the payment condition in
// PE_REDUCAO_MULTA. Only debt records of kinds 1 and 4 are computed. The
// due dates it moves for a judgement date are put back.
#pragma once

#include <cstdint>

#include "platform/dates.h"
#include "platform/variant.h"

namespace pelorn::servico {

void P3();

// Date routines: "rolled" means moved to a business day of the debt's place.
Serial Proximo_Dia_Util(Serial d);               // d + 1, rolled forward
std::int32_t Soma_14_Dias(Serial d);             // d + 14, rolled forward
std::int32_t Soma_29_Dias(Serial d);
std::int32_t Soma_44_Dias(Serial d);
std::int32_t Soma_59_Dias(Serial d);
std::int32_t Soma_89_Dias(Serial d);
std::int32_t Quinto_Dia_Util();                  // fifth business day after DA_VENCIMENTO_JUROS
std::int32_t Fim_Mes(Serial d);                  // last day of d's month
std::int32_t Fim_Mes_Seguinte(Serial d);         // last day of the following month
std::int32_t Ultimo_Dia_Util_Mes_Seguinte(Serial d);
std::int32_t Ultimo_Dia_Util_Terceiro_Mes(Serial d);
std::int32_t Data_AAAAMM(const Variant& d);      // yyyymm

// The reduction percentage of a payment condition (as P3 sets it); nothing when
// the condition leaves PE_REDUCAO_MULTA unchanged.
int Reducao_Por_Condicao(std::int32_t condicao, int atual);

}  // namespace pelorn::servico
