// The legal due date of the part being converted, from the kernel's
// 21-character due-date rule record.
//
// How the others use it: `P2` runs `P21()` (the dispatcher runs it for
// "P21()"); it reads the state record and writes REGRA_VENCIMENTO, DA_DAM,
// DA_VENCIMENTO_LEGAL_AAAAMMDD, DA_INICIO_MES_VENCIMENTO_LEGAL and, for a
// yearly period, DA_PA / DA_PA_AAAAMMDD / IN_PA_ANUAL_AJUSTADO.
//
// Record positions (from 1): 1 kind "1","2","3","4","6","7"; 2 periods
// forward; 3 "F" last day / "I" first day; 4 "U" first roll, 5 its
// calendar days before it (kind 7: ordinal of the business day), 6 its
// direction; 7 "C" calendar-day offset, 8-9 the offset, 10 its direction;
// 11 "U" second roll; 12 unused; 13 direction of the second roll and of the
// kind-7 count; 14-21 base date yyyymmdd of kinds 6 and 7.
#pragma once

#include <cstdint>
#include <string>

#include "platform/variant.h"

namespace pelorn::servico {

inline constexpr int kErroTipoRegraVencimento = 21051;

// The fields of the last record cut on this thread.
struct Campos_Regra {
  char tipo = ' ';
  int periodos = 0;
  char inicio_fim = ' ';
  char ajuste = ' ';
  int dias = 0;
  char direcao_ajuste = ' ';
  char modo_deslocamento = ' ';
  int deslocamento = 0;
  char direcao_deslocamento = ' ';
  char segundo_ajuste = ' ';
  int numero_segundo_ajuste = 0;
  char direcao_segundo_ajuste = ' ';
  std::string data_base;  // positions 14-21 as written
};
const Campos_Regra& campos_regra() noexcept;

// Cuts a rule record (shorter records read as padded with blanks).
void Le_Regra_Vencimento(const std::string& regra);

// Applies the last record cut to DA_PA and returns the legal due date.
// Raises 21051 for an unknown kind, and for kind 6 or 7 without a base date
// (a zero or missing date in positions 14-21).
pelorn::Variant Aplica_Regra_Vencimento();

// Finds and stores the legal due date; always returns 0.
std::int16_t P21();

}  // namespace pelorn::servico
