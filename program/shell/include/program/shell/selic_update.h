// Adding SELIC months to the working copy of the database.
//
// Every check is made before anything is written, inside the transaction
// that writes: either every new month goes in or nothing changes. The
// months go into Historico_Indices as the installed rows are: SG_INDICE
// "SELIC", dated the first day of the month, the monthly factor
// 1 + rate / 100 with four decimals (1,07 % -> 1.0107).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/dates.h"
#include "program/shell/selic_series.h"

namespace pelorn {
struct DownloadResult;
}

namespace pelorn::shell::selic {

// The SELIC months of a database: yyyymm -> hundredths.
using MesesDaBase = std::map<std::int32_t, int>;
MesesDaBase le_meses_da_base(Connection& cn);

// The first month asked of the service: the latest month of the database,
// not the one after it. The answer then always holds a month (its rate must
// agree with ours), also when no new month has been published, where a
// query of months not yet published may find nothing at all.
std::int32_t primeiro_mes_pedido(const MesesDaBase& base);

// What a series read would do to a database.
struct Plano {
  std::vector<MesLido> novos;  // to add, in order, without a gap after the latest month
  std::optional<std::int32_t> em_curso;  // the running month, left out
  std::optional<std::string> recusa;     // why nothing may be added
  std::int32_t ultimo = 0;               // the database's latest month (0: none)
};

// Checks the months read against those of the database, on the date
// `hoje`: only months after the latest one, without a gap; only months
// that have ended (the running month is left out, a later one refused); a
// month the database has must have the same rate (then it is ignored); the
// same month twice must have one rate.
Plano planeja(const std::vector<MesLido>& lidos, const MesesDaBase& base, Serial hoje);

// Checks again and writes the new months, in one transaction; nothing is
// written when the plan refuses or has nothing new. Database failures
// arrive as DbError, with nothing written.
Plano grava(Connection& cn, const std::vector<MesLido>& lidos, Serial hoje);

// The monthly factor as stored: 1 + centesimos / 10000.
double fator(int centesimos);

// Texts the dialog and the command line share.
std::string texto_ultimo_mes(std::int32_t ultimo);  // "… até 09/2026; … pagamentos até 30/10/2026."
std::string texto_ja_atualizada(std::int32_t ultimo);
std::string texto_em_curso(std::int32_t mes);
std::string texto_adicionados(const std::vector<MesLido>& novos);
inline constexpr const char* kNadaAlterado = "Nenhum mês foi adicionado.";
// Where a download failed, and, without a connection, the way by a file.
std::string texto_falha_download(const DownloadResult& r, const QUrl& endereco, int limite_ms);

}  // namespace pelorn::shell::selic
