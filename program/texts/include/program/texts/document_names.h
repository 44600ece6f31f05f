// The file names "Salvar como PDF" offers, one per kind of document. Each
// tells its document apart from the others the user saves, and holds no
// character that a file name cannot have (a date's slashes become
// hyphens).
#pragma once

#include <string>
#include <string_view>

namespace pelorn::shell {

// A DARF: its revenue code, the month and year of its period of assessment
// and its due date: "DARF 2089 04-2024 venc 31-03-2025.pdf". The period
// and the due date come as the slip shows them ("dd/mm/yyyy", or a period
// as "mm/yyyy" or "yyyy"); a part left empty is left out.
std::string nome_arquivo_darf(std::string_view codigo, std::string_view periodo, std::string_view vencimento);

// The calculation report, by its payment date "dd/mm/yyyy":
// "Calculo para pagamento em 30-10-2026.pdf".
std::string nome_arquivo_relatorio(std::string_view data_pagamento);

// The index listing, by its index and its first and last months
// ("mm/yyyy"): "Indice SELIC 01-2024 a 09-2026.pdf".
std::string nome_arquivo_indices(std::string_view indice, std::string_view inicio, std::string_view fim);

}  // namespace pelorn::shell
