// The calculation procedures of the service, in one include.
//
// How the service uses them (the order of one calculation):
//   P1 (a fine given only as a percentage), P2 for the tax and for the fine,
//   P3 (late-payment fine), P4 for the tax and for the fine (interest),
//   Executa_P5 (instalment charge) -- the calculating phase of
//   valores_debito.h runs these -- then the imputation step: P7, P61, P62,
//   Executa_Calcp6, Executa_P8.
// Each reads and writes this thread's Dados_Calculo (service/calendar/
// dados_calculo.h) and raises ErroCalculo (service/calendar/erro_calculo.h);
// none of them traps anything. Eval runs any of them by name.
#pragma once

#include "service/calendar/regra_vencimento.h"
#include "composicoes_tjm.h"
#include "conversoes.h"
#include "dados_juros.h"
#include "service/procedures/eval.h"
#include "service/procedures/imputacao.h"
#include "p1_p2.h"
#include "p23.h"
#include "p3.h"
#include "p4.h"
#include "service/procedures/p7.h"
#include "taxas_tj.h"
#include "service/procedures/valores_debito.h"
