// The 90 due-date rules: the legal due dates of a tax for one period of
// assessment, by due-date key "TIVE" + subgroup (4 digits) + kind (2 digits)
// + periodicity ("AN", "TR", "ME", "QZ", "DC", "SM", "DI").
//
// How the others use it: `Calcula_Vencimentos` (vencimentos.h) is the entry
// point; `chaves_vencimento()` lists the keys (for the reference-data
// checks). A rule replaces the list by n empty texts and fills them with
// dates "dd/mm/yyyy" rolled to business days at the place of
// `dados().E_CD_UF` / `E_CD_MUNICIPIO`, on this thread's connection.
//
// Period text: optional two-digit sub-period (QZ fortnight, DC ten-day
// period, SM week, DI day), then the two-digit month (quarter for TR, none
// for AN), then the four-digit year: "2009", "042008", "31032020".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelorn::servico {

using Lista_Vencimentos = std::vector<std::string>;

// Every key, in the order of the rule table.
std::span<const std::string_view> chaves_vencimento() noexcept;

// Number of dates that the rule of a key computes (0 for an unknown key).
int quantidade_de_datas(std::string_view chave) noexcept;

// Runs the rule of the key (exact match, letter case counts). Returns the
// number of dates it sized the list for, or -1 (list untouched) when no key
// is equal.
int executa_regra_vencimento(std::string_view chave, const std::string& periodo, Lista_Vencimentos& lista);

}  // namespace pelorn::servico
