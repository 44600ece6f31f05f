// The imputation procedures: the payment against the debt, through the
// kernel's p61c, p62c, calcp6c and p8c.
//
//  - P61 imputes the payment balance E_VA_SALDO_PAGTO; P62 the same after P7
//    has corrected it (VA_SALDO_PAGTO_CORRIG). Both write the factor, the
//    uses and the amortizations; with a fine given only as a percentage
//    they pass E_PE_MULTA / 100 x the tax balance as the fine balance and
//    put E_VA_SALDO_DEVEDOR_MULTA back afterwards.
//  - Executa_Calcp6 splits the used payment over the three amounts paid.
//  - Executa_P8 works out the use of the amounts paid with linked lines;
//    a kernel status (21269 for kinds 2 and 4) is raised and nothing is
//    copied back then.
#pragma once

#include "calculo.h"

namespace pelorn::servico {

void P61();
void P62();
void Executa_Calcp6();
void Executa_P8();

// This thread's payment use record (filled completely before each p8c call).
Registro_P8& registro_p8() noexcept;

}  // namespace pelorn::servico
