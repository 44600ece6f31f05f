// Dados_Juros: the interest state of the calculating thread.
//
// The interest procedure P4 fills the dates of the monthly SELIC sums and the
// method code; the rate blocks TJ1..TJ25 read those dates; the compositions
// TJM01..TJM86 store their number, their six rates and their factor here and
// hand them to the kernel's interest computation.
//
// Rates are doubles in hundredths of a percent (1 % = 100). The blocks that
// return a fixed integer (0, 100, 5900) give it as a double: every place
// that reads a rate adds it as a double, so nothing depends on the integer
// form. Dates of the SELIC sums are yyyymmdd integers (0 = none).
//
// One instance per thread, never cleared as a whole; it starts with every
// number 0 and every text empty.
#pragma once

#include <cstdint>
#include <string>

#include "platform/variant.h"

namespace pelorn::servico {

struct Dados_Juros {
  // the running composition
  double TX_JUROS_1 = 0;
  double TX_JUROS_2 = 0;
  double TX_JUROS_3 = 0;
  double TX_JUROS_4 = 0;
  double TX_JUROS_5 = 0;
  double TX_JUROS_6 = 0;
  std::int16_t NR_REGRA_TJM = 0;  // the kernel's method number
  double FATOR = 0;               // factor handed to the kernel with the rates

  // scratch of the rounding divisions (TRD blocks and P4)
  double VA_ARREDONDADO = 0;
  std::int32_t CD_STATUS_ARREDONDADO = 0;

  Variant DA_TRD_REFERENCIA;  // TRD reference date of the 1991 case

  // monthly SELIC sums (yyyymmdd)
  std::int32_t DA_INICIO_SELIC = 0;    // the sum begins with the month after it
  std::int32_t DA_FIM_SELIC = 0;       // 0: the payment date
  std::int32_t DA_INICIO_SELIC_2 = 0;  // second start of TJM86

  // work fields of P4
  std::string CD_REGRA_TJM = std::string(5, ' ');  // method code, exactly 5 characters
  std::int32_t DA_VENCIMENTO_MARCO = 0;            // last business day up to 31 March after the period
  double VA_UFIR_ARRECADACAO = 0;
  double VA_UFIR_VENCIMENTO_LEGAL = 0;
};

// The calling thread's instance.
Dados_Juros& dados_juros() noexcept;

}  // namespace pelorn::servico
