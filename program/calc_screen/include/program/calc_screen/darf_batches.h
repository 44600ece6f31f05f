// DARF slips made from the calculated lines: one slip per line, one for a
// chosen line, one per revenue code (its lines added up) or one for a
// chosen code, and the texts handed to the calculated DARF screen.
//
// A slip is the screen's slip row: period of assessment (dd/mm/yyyy),
// revenue code, due date, principal, fine (ex officio plus late-payment)
// and interest as money texts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program/line_rules/line_store.h"
#include "program/screen_kit/darf_handover.h"

namespace pelorn::calc {

struct Darf {
  std::array<std::string, 6> campos;  // tbrel row: pa, receita, vcto, principal, multa, juros
  std::string pdtvaldarf;             // valid for payment until (dd/mm/yyyy)
  std::optional<std::int16_t> condicao_pagamento;  // set by the one-line slips only
  int linha_alienacao = -1;           // line whose art. 39 answer and date the slip carries
};

// The period text of a line: its period-of-assessment date as dd/mm/yyyy.
std::string periodo_da_linha(const Linha& linha);
// Payment condition of a one-line slip; a line whose special condition no
// longer applies to the payment date loses it for good.
std::optional<std::int16_t> condicao_da_linha(Linha& linha, const std::string& dt_pagamento);

Darf darf_da_linha(LinhasCalculadas& linhas, int i, const std::string& dt_pagamento);
// The lines of one code added up: the earliest period, due date and
// validity date, the sums of the amounts.
Darf darf_da_receita(const LinhasCalculadas& linhas, const std::string& receita);
// The revenue codes of the lines, each once, in the order first met.
std::vector<std::string> receitas_distintas(const LinhasCalculadas& linhas);

// Slip options of the "Impressão de DARF" frame (opcao_darf) and the batch
// modes derived from them (indicador_relatorio).
enum OpcaoDarf : int { kAgrupado = 1, kTodas = 2, kUmaLinha = 3, kUmCodigo = 4 };
int indicador_relatorio(int opcao_darf);

// One step of a batch: a line (per-line modes) or a code.
struct PassoLote {
  int linha = -1;
  std::string receita;
  bool proximo = false;  // "&Próximo" enabled on this slip
};
std::vector<PassoLote> plano_do_lote(int indicador, const LinhasCalculadas& linhas, int linha_darf,
                                     const std::string& receita_escolhida);

// ---- Hand-over to the calculated DARF screen ------------------------------
using shell::TelaDarf;
using shell::VariaveisDarf;

// Empties the batch texts typed on the DARF screen (a new batch).
void zera_ct_darfs(VariaveisDarf& v);

// The slip handed to the DARF screen, with its face worked out.
TelaDarf tela_do_darf(const Darf& darf, const LinhasCalculadas& linhas, const VariaveisDarf& v, bool proximo);

}  // namespace pelorn::calc
