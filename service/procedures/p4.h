// P4: the late-payment interest of one part (the tax or the fine).
//
// The service places the part in the state record first: CD_PARCELA_JUROS
// (0 tax, 2 fine), VA_PARCELA_CALCULO and its return-currency twin,
// VA_SALDO_DEVEDOR_PARCELA, FA_JUSOD_PARCELA(_TJ), DA_VENCIMENTO_JUROS
// (_AAAAMMDD), DA_ARRECADACAO_JUROS(_AAAAMMDD), and PE_JUROS_ACUMULADO,
// PE_JUROS_TRD_ACUMULADO, VA_TOTAL_PARCELA(_MOEDA_RETORNO) at 0. Then it
// calls P4(). Afterwards the interest of the part is in VA_PARCELA_CALCULO
// (VA_JUROS_TRD_PARCELA for the TRD interest) and the two rates are
// fractions in PE_JUROS_ACUMULADO and PE_JUROS_TRD_ACUMULADO. The due date
// that P4 moves for its run is put back. When the kernel names no interest
// method for the dates, P4 raises an error (5) instead of leaving the amount
// as its own interest.
#pragma once

namespace pelorn::servico {

void P4();

// The conversions of the accumulated rates (hundredths of a percent) into
// the fractions P4 leaves: rate / 100 rounded to 2 decimals and divided by
// 100, and rate / 10000 rounded to 4 decimals, both rounded by the kernel's
// pw01c.
double Converte_Juros_Acumulado(double hundredths);
double Converte_Juros_Trd_Acumulado(double hundredths);

}  // namespace pelorn::servico
