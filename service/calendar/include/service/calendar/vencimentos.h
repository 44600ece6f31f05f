// The legal due dates of a tax for one period of assessment: the entry
// point of the due-date machinery.
//
// How the others use it (ApresentaVencimentos / Busca_Vencimentos): store
// the place in `dados().E_CD_UF` and `dados().E_CD_MUNICIPIO`, hold a
// ConexaoServico, build the key with `monta_chave_vencimento` and call
// `Calcula_Vencimentos`. It returns false (list untouched) for a key outside
// the 90 keys; otherwise the rule of the key fills the list, the deadline
// extensions run over it, and it returns true. Errors of the rule, the
// extensions or the business-day lookups pass to the caller unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "service/calendar/regras_vencimento.h"

namespace pelorn::servico {

// "TIVE" + subgroup (4 digits, zero-filled) + kind (2 digits, zero-filled)
// + periodicity code: (117, 1, "AN") -> "TIVE011701AN".
std::string monta_chave_vencimento(std::int32_t subgrupo, std::int32_t tipo_vencimento,
                                   const std::string& periodicidade);

bool Calcula_Vencimentos(const std::string& chave, const std::string& municipio, const std::int16_t& subgrupo,
                         const std::int16_t& receita, const std::string& periodo, Lista_Vencimentos& lista);

}  // namespace pelorn::servico
