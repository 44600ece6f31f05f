// Adding SELIC months to the working copy of the database, and correcting
// the months it holds on the user's word.
//
// The months read are compared with the latest months of the database (a
// window of kMesesComparados); months older than the window are never
// touched. A month of the window whose rate differs from ours is a
// correction: it is written only when the user accepts the corrections.
// Every check is made before anything is written, inside the transaction
// that writes: either every new month and every accepted correction goes
// in, or nothing changes. The rows are those of selic_rows.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/dates.h"
#include "program/selic/selic_rows.h"
#include "program/selic/selic_series.h"

namespace pelorn::shell::selic {

// The latest months of the database that every update compares.
inline constexpr int kMesesComparados = 12;

MesesDaBase le_meses_da_base(Connection& cn);

// The first month asked of the service: the first of the database's latest
// kMesesComparados months. The answer then holds months we have (their
// rates are compared with ours) also when no new month has been published.
std::int32_t primeiro_mes_pedido(const MesesDaBase& base);

// A month the database holds at another rate than the series read.
struct Correcao {
  std::int32_t mes = 0;
  int nossa = 0;     // the database's rate (hundredths)
  int do_banco = 0;  // the series' rate
  std::string onde;  // "Item 2", "Linha 3"
};

// What a series read would do to a database.
struct Plano {
  std::vector<MesLido> novos;            // to add, in order, without a gap after the latest month
  std::vector<Correcao> correcoes;       // to write only when the user accepts them
  std::optional<std::int32_t> em_curso;  // the running month, left out
  std::optional<std::string> recusa;     // why nothing may be written
  bool sem_meses = false;                // the series holds none of the months compared (recusa says so)
  std::int32_t ultimo = 0;               // the database's latest month (0: none)
  std::int32_t desde = 0;                // the first month compared
};

// Checks the months read against those of the database, on the date
// `hoje`: months before the window are left aside; at least one month of
// the window; a month we hold at another rate is a correction; new months
// only after the latest one, without a gap; only months that have ended
// (the running month is left out, a later one refused); the same month
// twice must have one rate.
Plano planeja(const std::vector<MesLido>& lidos, const MesesDaBase& base, Serial hoje);

// Checks again and writes, in one transaction: the new months, and the
// corrections when `aceita_correcoes`. Nothing is written when the plan
// refuses, has nothing to write, or has corrections not accepted (the
// plan's corrections say which). Database failures arrive as DbError, with
// nothing written.
Plano grava(Connection& cn, const std::vector<MesLido>& lidos, Serial hoje, bool aceita_correcoes = false);

// Whether a plan that writes would leave corrections unaccepted.
inline bool falta_aceitar(const Plano& p, bool aceita) { return !p.recusa && !p.correcoes.empty() && !aceita; }

// Texts the dialog and the command line share.
std::string texto_ultimo_mes(std::int32_t ultimo);  // "… até 09/2026; … pagamentos até 30/10/2026."
std::string texto_ja_atualizada(std::int32_t ultimo);
std::string texto_em_curso(std::int32_t mes);
std::string texto_adicionados(const std::vector<MesLido>& novos);
// "A taxa de 10/2026 na base de dados é 1,08 %; a série lida traz 1,07 % (Item 2)." one a line.
std::string texto_correcoes(const std::vector<Correcao>& correcoes);
// "Taxa corrigida: 10/2026, de 1,08 % para 1,07 %."
std::string texto_corrigidos(const std::vector<Correcao>& correcoes);
// "10/2026 e 11/2026".
std::string texto_lista_meses(const std::vector<std::int32_t>& meses);
// A series without any month compared: from the service, or from a file.
std::string texto_sem_meses_servico(std::int32_t desde);
std::string texto_sem_meses_arquivo(std::int32_t desde);
inline constexpr const char* kNadaAlterado = "Nenhum mês foi adicionado nem corrigido.";

}  // namespace pelorn::shell::selic
