// The calculating phase of a debt line: the principal and the fine as
// updated to the payment date, the late-payment fine on the principal, the
// interest on principal and fine with their TRD parts, and the totals. It
// chooses which procedures run (P1, P2, P3, P4, Executa_P5) with which parts
// of the state as their arguments, then applies the reductions that the
// payment condition grants. The calculation service runs it, and so do the
// tests and the benchmark of the procedures.
//
// The steps are numbered as they run:
//   1 substitution of the fine by the late-payment fine, 2 fine given only
//   as a percentage (P1), 3-4 conversion of the principal (P2), 5 conversion
//   of the fine (P2) -- Converte_Principal_E_Multa;
//   6 reset of the part's work fields, 7 late-payment fine on the principal
//   (P3), 8 interest on the principal (P4), 9 interest on the fine (P4),
//   10 return currency, 11 instalment charges (Executa_P5), 12 total
//   interest, 13 reduced isolated fine, 14 isolated interest, 15 amounts
//   already charged -- Calcula_Multa_Mora_E_Juros.
// Between the two the service copies DA_DAM and DA_PA to its outputs.
//
// Both work on the calculation state given (the thread's Dados_Calculo) and
// raise the procedures' errors; they trap nothing.
#pragma once

#include "service/calendar/dados_calculo.h"

namespace pelorn::servico {

void Converte_Principal_E_Multa(Dados_Calculo& d);
void Calcula_Multa_Mora_E_Juros(Dados_Calculo& d);

// Both phases in a row.
void Calcula_Valores_Debito(Dados_Calculo& d);

}  // namespace pelorn::servico
