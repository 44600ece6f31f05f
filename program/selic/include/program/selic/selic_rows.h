// The SELIC months as the database keeps them, in one place for every
// reader and writer (the update, the carry-over to a newer copy): rows of
// Historico_Indices with SG_INDICE "SELIC", dated the first day of the
// month, holding the monthly factor 1 + rate / 100 with four decimals
// (1,07 % -> 1.0107). Rates are exact hundredths of a percent; a factor
// read back is rounded to its four decimals, never cut (1.0332 is stored as
// 1.03319999...).
//
// A month whose rate the user replaced by the central bank's is also kept
// in Selic_Corrigida (made in the working copy when first needed): the
// carry-over gives it to a newer copy that still holds the older rate.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/database.h"

namespace pelorn::shell::selic {

// yyyymm -> hundredths of a percent a month.
using MesesDaBase = std::map<std::int32_t, int>;

// A rate the series may hold: more than 0 and less than 10 % a month.
bool taxa_valida(int centesimos);

// The monthly factor as stored: 1 + centesimos / 10000.
double fator(int centesimos);
// The rate of a stored factor, rounded to the factor's four decimals; none
// when the factor is no rate the series may hold, or has more decimals.
std::optional<int> centesimos_do_fator(double fator);

// The SELIC months of a database: the rows on the first day of a month
// whose factor is a rate of the series (any other row is no month of it).
MesesDaBase le_meses(Connection& cn);
// The months the user corrected, with the central bank's rate (none when
// the copy holds no correction).
MesesDaBase le_correcoes(Connection& cn);

// Writes, inside the caller's transaction. Database failures arrive as
// DbError.
void grava_mes(Connection& cn, std::int32_t mes, int centesimos);      // a month the series lacks
void substitui_mes(Connection& cn, std::int32_t mes, int centesimos);  // the rate of a month it holds
void registra_correcao(Connection& cn, std::int32_t mes, int centesimos);

// What a newer copy of the database takes over from the working copy it
// replaces: the months after its own latest one that the older copy holds
// (the user added them), without a gap; and the months the user corrected,
// unless the newer copy already holds that same rate.
struct Transporte {
  MesesDaBase acrescentados;
  MesesDaBase corrigidos;  // months the newer copy holds at another rate
  MesesDaBase registros;   // corrections the newer copy keeps a record of
  bool vazio() const { return acrescentados.empty() && corrigidos.empty(); }
};
Transporte planeja_transporte(const MesesDaBase& antiga, const MesesDaBase& correcoes, const MesesDaBase& nova);
// Writes a carry-over in one transaction; on a failure nothing of it stays
// and the DbError goes on to the caller.
void grava_transporte(Connection& cn, const Transporte& t);

}  // namespace pelorn::shell::selic
