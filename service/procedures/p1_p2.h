// P1, P2, P22, Executa_P5: the amounts of one debt before fine and interest.
//
//  - P2 converts one part (CD_PARCELA_P2: 1 the tax, 2 or 3 the fine) from
//    the unit of its due date (DA_VENCIMENTO_CONVERSAO) to the payment date:
//    payment dates, legal due date (P21), fine reduction (P22) and the
//    conversion chain (P23). The caller puts the tax balance in
//    VA_A_CONVERTER first (a fine fills it itself) and reads VA_CONVERTIDO
//    and VA_CONVERTIDO_MOEDA_RETORNO afterwards. Returns P23's status.
//  - P1 computes a fine given only as a percentage into E_VA_MULTA and
//    E_VA_SALDO_DEVEDOR_MULTA (21041 when the result is not a number).
//  - P22 reduces the ex-officio fine (p22c) into VA_MULTA_REDUZIDA,
//    VA_MULTA_SEM_REDUCAO and PE_REDUCAO_MULTA; 21037 when the payment
//    precedes the instalment request under conditions 2 and 3.
//  - Executa_P5 computes the instalment charge into VA_ENCARGOS.
#pragma once

#include <cstdint>

#include "platform/variant.h"

namespace pelorn::servico {

std::int16_t P1();
std::int16_t P2();
void P22();
void Executa_P5(double& valor);
Variant Prepara_Datas_Arrecadacao(const Variant& data);

}  // namespace pelorn::servico
