// P7: the SELIC update of a payment made before its reference date.
//
// The service puts the amount in VA_SALDO_PAGTO_IMPUT and calls P7(); the
// corrected amount is then in VA_SALDO_PAGTO_CORRIG. The reference date is
// DA_PA_AJUSTADA for a debt record of kind 1, else E_DA_CIENCIA_NOTIFICACAO;
// a payment on or after it is not updated. The kernel's p7c names the update
// variant ("p704"); its sub-procedure P7NN, run through Eval, loads the two
// index values; p7calc computes the update. Raises 21241..21244, 21260,
// 21246, 21224, 21253 and 21160 for the checks on revenues and dates; a
// payment for which the kernel finds no variant is an error as well (the
// kernel's status), not a silent 0. The due dates it moves are put back.
#pragma once

#include <cstdint>

#include "platform/dates.h"

namespace pelorn::servico {

void P7();

// (SELIC factor of d's month - 1) x 100; the factor is the one of the first
// day of the month.
double Selic_Mes(Serial d);
// Sum of the monthly SELIC percentages from the month of `inicio` to the
// month before that of `fim`, plus 1 (1 when both lie in one month).
double Selic_Acumulada(Serial inicio, Serial fim);
// Quarter code year x 100 + quarter of d; a mode other than 0 moves to the
// next quarter (November 1995, mode 1 -> 199601).
void Codigo_Trimestre(Serial d, int modo, std::int32_t& codigo);

// The variant sub-procedures: each loads its two index values and returns 0.
// "P732()" runs P701.
double P701();
double P702();
double P703();
double P704();
double P705();
double P706();
double P707();
double P708();
double P709();
double P710();
double P711();
double P712();
double P713();
double P714();
double P715();
double P716();
double P717();
double P718();
double P719();
double P720();
double P721();
double P722();
double P723();
double P724();
double P725();
double P726();
double P727();
double P728();
double P729();
double P730();
double P731();

}  // namespace pelorn::servico
