// The columns of the command line's list of debts, by their titles in the
// list's header: what the list reader (input_list.h) finds in the header
// and what a refused line's readings (line_readings.h) place its cells
// under.
#pragma once

#include <cstddef>

namespace pelorn::planilha {

inline constexpr const char* kCabecalhoEsperado = "receita;periodo;vencimento;valor";

// The columns a list may have: the four of every list, in this order, then
// those of a capital gain (revenue 4600), in any order, when the list has
// such lines.
enum Campo : std::size_t { kReceita, kPeriodo, kVencimento, kValor, kAlienacaoData, kAlienacaoArt39, kCampos };
inline constexpr const char* kTitulosDosCampos[kCampos] = {"receita",        "periodo",        "vencimento",
                                                           "valor",          "alienacao_data", "alienacao_art39"};
inline constexpr std::size_t kCamposObrigatorios = 4;

}  // namespace pelorn::planilha
