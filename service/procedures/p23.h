// P23: converts one amount of a debt (the tax or the fine) from the monetary
// unit of its due date into that of the payment date.
//
// Before P23 the caller sets CD_PARCELA_P23 (1 tax, 2 or 3 fine) and the
// amount in VA_A_CONVERTER. The kernel's list builders name the steps (a
// conversion routine list of up to eight 5-character tokens such as
// "pm06c"); P23 runs each step through Eval ("pm06()"), feeding every step
// the previous one's result. Afterwards the converted amount is in
// VA_CONVERTIDO (VA_CONVERTIDO_MOEDA_RETORNO in the return currency); the
// payment date it may have moved for the chain is put back. The status it
// returns is always 0; failures are raised.
#pragma once

#include <cstdint>
#include <string>

#include "platform/variant.h"

namespace pelorn::servico {

// Working values of the conversion chain, one set per thread, kept between
// calls. The wrappers read the dates; Executa_P5 reads the due date of the
// last conversion; P7 moves AM_VENCIMENTO_ROTEIRO for its run.
struct Roteiro_P23 {
  std::int32_t DA_VENCIMENTO_ROTEIRO_AAAAMMDD = 0;  // due date of the part being converted
  std::int32_t AM_ARRECADACAO_ROTEIRO = 0;          // yyyymm of the payment date as the chain uses it
  std::int32_t AM_DAM_ROTEIRO = 0;                  // yyyymm of DA_DAM
  std::int32_t AM_VENCIMENTO_ROTEIRO = 0;           // yyyymm of the part's due date
  std::int32_t AM_MES_SEGUINTE_ROTEIRO = 0;         // yyyymm of the month after it
  Variant DA_VENCIMENTO_ROTEIRO;                    // the part's due date
  Variant DA_MES_SEGUINTE_ROTEIRO;                  // first day of the month after it
  Variant DA_VENCIMENTO_RECUADO;                    // due date less 30 days, on a business day
  std::int32_t DA_VENCIMENTO_RECUADO_AAAAMMDD = 0;
  std::string ROTEIRO_PARCIAL = std::string(40, ' ');  // the expanders' buffer
  double VA_UFIR_ARRECADACAO_ROTEIRO = 0;
  double VA_UFIR_DAM_ROTEIRO = 0;
};

Roteiro_P23& roteiro_p23() noexcept;

std::int16_t P23();

// The list builders and expanders; each fills or rewrites the list (40
// characters, blank-padded).
void Monta_Roteiro(std::string& roteiro);
void Monta_Roteiro_Subgrupo_135(std::string& roteiro);
void Monta_Roteiro_P1(std::string& roteiro);
void Expande_tbtfc(std::string& roteiro);
void Expande_tbufc(std::string& roteiro);
void Expande_tbtjc(std::string& roteiro, std::int32_t vencimento);
void Expande_tbujc(std::string& roteiro, std::int32_t vencimento);

}  // namespace pelorn::servico
