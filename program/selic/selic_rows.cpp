/*
 * Reads and writes the SELIC months of the Historico_Indices table. Each month is a row dated on
 * its first day that holds the factor 1 + rate/100. In memory a month is an integer number of
 * hundredths of a percent: 1.07 % is 107, stored as 1.0107. Replaced rates are also recorded in
 * Selic_Corrigida, a table created on first use. planeja_transporte compares an older copy of the
 * database with a newer one to decide which months and recorded corrections to carry over, and
 * grava_transporte writes that plan in one transaction.
 */
#include "program/selic/selic_rows.h"

#include <cmath>

#include "platform/dates.h"
#include "program/selic/selic_series.h"

namespace pelorn::shell::selic {
namespace {

constexpr const char* kLeSelic =
    "SELECT DT_INDICE, VL_INDICE_SER_HIST FROM Historico_Indices WHERE SG_INDICE = 'SELIC' ORDER BY DT_INDICE";
constexpr const char* kGravaSelic =
    "INSERT INTO Historico_Indices (SG_INDICE, DT_INDICE, VL_INDICE_SER_HIST) VALUES ('SELIC', ?, ?)";
constexpr const char* kSubstituiSelic =
    "UPDATE Historico_Indices SET VL_INDICE_SER_HIST = ?2 WHERE SG_INDICE = 'SELIC' AND DT_INDICE = ?1";
constexpr const char* kTemCorrecoes =
    "SELECT 1 AS n FROM sqlite_master WHERE type = 'table' AND name = 'Selic_Corrigida'";
constexpr const char* kCriaCorrecoes =
    "CREATE TABLE IF NOT EXISTS Selic_Corrigida (DT_INDICE TEXT PRIMARY KEY NOT NULL, VL_INDICE_SER_HIST REAL)";
constexpr const char* kLeCorrecoes = "SELECT DT_INDICE, VL_INDICE_SER_HIST FROM Selic_Corrigida ORDER BY DT_INDICE";
constexpr const char* kRegistraCorrecao =
    "INSERT OR REPLACE INTO Selic_Corrigida (DT_INDICE, VL_INDICE_SER_HIST) VALUES (?, ?)";

// How far from a whole ten-thousandth a stored factor may lie: the binary
// form's own error, far below a fifth decimal.
constexpr double kFolga = 1e-3;

// Months are yyyymm integers: 202610 becomes 1 October 2026. The result of date_serial is used
// without a check, so `mes` must name a real month.
Variant primeiro_dia(std::int32_t mes) { return Variant::date(*date_serial(mes / 100, mes % 100, 1)); }

MesesDaBase le_linhas(Connection& cn, const char* sql) {
  MesesDaBase meses;
  for (Recordset rs(cn, sql); !rs.eof(); rs.move_next()) {
    const std::optional<Serial> dia = rs.date("DT_INDICE");
    // Rows with no date, rows not dated on a first day, and rows with a null factor are skipped,
    // as are factors that centesimos_do_fator refuses. A later row for the same month overwrites
    // an earlier one.
    if (!dia || ymd_of(*dia).day != 1 || rs.is_null("VL_INDICE_SER_HIST")) continue;
    if (const auto taxa = centesimos_do_fator(rs.number("VL_INDICE_SER_HIST"))) meses[to_yyyymm(*dia)] = *taxa;
  }
  return meses;
}

}  // namespace

// Open range of hundredths, 1 to 999, which is 0.01 % to 9.99 % a month.
bool taxa_valida(int centesimos) { return centesimos > 0 && centesimos < 1000; }

// For example, 107 gives 10107 / 10000 = 1.0107.
double fator(int centesimos) { return static_cast<double>(10000 + centesimos) / 10000.0; }

std::optional<int> centesimos_do_fator(double f) {
  if (!std::isfinite(f)) return std::nullopt;
  // 1.0107 * 10000 lies within a tiny binary error of 10107. llround gives 10107, the gap is far
  // below kFolga, and 10107 - 10000 = 107. By contrast, 1.01075 gives 10107.5, which lies 0.5 from
  // its rounding and is refused.
  const double decimos_de_milesimo = f * 10000.0;
  const long long arredondado = std::llround(decimos_de_milesimo);
  if (std::fabs(decimos_de_milesimo - static_cast<double>(arredondado)) > kFolga) return std::nullopt;
  const long long taxa = arredondado - 10000;
  // Same range as taxa_valida: 1.0 (zero) and 1.1 (ten percent) both give none.
  if (taxa <= 0 || taxa >= 1000) return std::nullopt;
  return static_cast<int>(taxa);
}

MesesDaBase le_meses(Connection& cn) { return le_linhas(cn, kLeSelic); }

MesesDaBase le_correcoes(Connection& cn) {
  // A database without Selic_Corrigida yields no corrections instead of a query error.
  if (Recordset(cn, kTemCorrecoes).eof()) return {};
  return le_linhas(cn, kLeCorrecoes);
}

void grava_mes(Connection& cn, std::int32_t mes, int centesimos) {
  cn.execute(kGravaSelic, {primeiro_dia(mes), Variant(fator(centesimos))});
}

void substitui_mes(Connection& cn, std::int32_t mes, int centesimos) {
  cn.execute(kSubstituiSelic, {primeiro_dia(mes), Variant(fator(centesimos))});
}

void registra_correcao(Connection& cn, std::int32_t mes, int centesimos) {
  // Creating the table if it does not exist lets the first correction work on any database. INSERT
  // OR REPLACE on the primary key keeps one row per month, holding the latest rate.
  cn.execute_script(kCriaCorrecoes);
  cn.execute(kRegistraCorrecao, {primeiro_dia(mes), Variant(fator(centesimos))});
}

Transporte planeja_transporte(const MesesDaBase& antiga, const MesesDaBase& correcoes, const MesesDaBase& nova) {
  Transporte t;
  // Months after the newer copy's latest, one after the other.
  std::int32_t anterior = nova.empty() ? 0 : nova.rbegin()->first;
  // The walk runs only if the newer copy has months at all. It goes through the older copy's
  // months after the newer copy's last month and stops at the first gap. Example: if the newer
  // copy ends at 202609 and the older has 202610, 202611 and 202701, the first two are carried
  // over and 202701 stops the walk.
  for (auto it = antiga.upper_bound(anterior); anterior != 0 && it != antiga.end(); ++it) {
    if (it->first != mes_seguinte(anterior)) break;
    t.acrescentados.insert(*it);
    anterior = it->first;
  }
  // A recorded correction is carried over in one of two ways. For a month the newer copy holds at
  // another rate, the row is replaced and the correction recorded. For a month just carried over
  // at that same rate, only the record is kept. Invalid rates are ignored.
  for (const auto& [mes, taxa] : correcoes) {
    if (!taxa_valida(taxa)) continue;
    if (const auto na_nova = nova.find(mes); na_nova != nova.end()) {
      if (na_nova->second == taxa) continue;  // the newer copy has the central bank's rate
      t.corrigidos[mes] = taxa;
      t.registros[mes] = taxa;
    } else if (const auto acrescentado = t.acrescentados.find(mes);
               acrescentado != t.acrescentados.end() && acrescentado->second == taxa) {
      t.registros[mes] = taxa;
    }
  }
  return t;
}

void grava_transporte(Connection& cn, const Transporte& t) {
  // An empty plan opens no transaction.
  if (t.vazio()) return;
  // Takes the write lock at the start. New rows are written first, then replacements, then
  // records, and any failure rolls back all of them.
  cn.execute_script("BEGIN IMMEDIATE");
  try {
    for (const auto& [mes, taxa] : t.acrescentados) grava_mes(cn, mes, taxa);
    for (const auto& [mes, taxa] : t.corrigidos) substitui_mes(cn, mes, taxa);
    for (const auto& [mes, taxa] : t.registros) registra_correcao(cn, mes, taxa);
    cn.execute_script("COMMIT");
  } catch (...) {
    try {
      cn.execute_script("ROLLBACK");
    } catch (const DbError&) {
      // The transaction has already ended.
    }
    throw;
  }
}

}  // namespace pelorn::shell::selic
