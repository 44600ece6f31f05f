// The interest rate blocks TJ1..TJ25 and their shared helpers.
//
// Each block takes no arguments, reads the thread's calculation state
// (Dados_Calculo) and interest state (Dados_Juros) and returns one rate in
// hundredths of a percent (one month at 1 % = 100). The compositions
// TJM01..TJM86 (composicoes_tjm.h) store these rates and hand them to the
// kernel; every block is also reachable through Eval ("TJ5()").
//
// Index values come from the calendar's Busca_Indice on the service's
// connection; a missing value is calculation error 21164. A zero index in a
// division, or a date field without a date where a block needs one, is a
// reported error, never a NaN or infinite rate.
#pragma once

#include "platform/variant.h"

namespace pelorn::servico {

// Month index: two-digit year x 12 + month (31/12/1996 -> 1164,
// 15/03/2000 -> 3: the index restarts with the year 2000).
double Indice_Mes(const Variant& d);

double Meses_Ate_1996();
double Meses_Ate_1996_TRD();
double Taxa_1992_1996();    // the fixed 5900
double Selic_Desde_1997();  // DA_INICIO_SELIC := 19961201, then TJ23
double Selic_Menos_1();     // TJ23 - 100

double TJ1();
double TJ2();
double TJ3();
double TJ4();
double TJ5();
double TJ6();
double TJ7();
double TJ8();
double TJ9();
double TJ10();
double TJ11();
double TJ12();
double TJ13();
double TJ14();
double TJ15();
double TJ16();
double TJ17();
double TJ18();
double TJ19();
double TJ20();
double TJ21();
double TJ22();
double TJ23();
double TJ24();
double TJ25();

}  // namespace pelorn::servico
