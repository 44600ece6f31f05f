// What the screens decide on a revenue code's row: whether the code is
// extinct, and which screen pays it (IN_USO_PELORN_AUTO: 0 no screen of
// this program, 1 the automatic calculation, 2 the manual DARF).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dates.h"
#include "program/data/readers.h"

namespace pelorn::shell {

// Extinct once its extinction date has passed; a code extinct today may
// still be paid today.
bool receita_extinta(std::optional<Serial> dt_extin_receita, Serial hoje);

enum class DestinoReceita { NaoPermitida, CalculoAutomatico, DarfManual };

// On the automatic calculation screen: an empty column and 1 keep the code
// there, 0 refuses it, any other value hands it to the manual DARF.
DestinoReceita destino_no_calculo(std::optional<int> in_uso_pelorn_auto);
// On the manual DARF screen: an empty column and 0 refuse the code, 2
// keeps it there, any other value hands it to the automatic calculation.
DestinoReceita destino_no_darf_manual(std::optional<int> in_uso_pelorn_auto);

// The key that orders the periods of one periodicity, from a rule's period
// text: year, then month, then the part of the month.
std::string chave_da_regra(std::string_view periodicidade, std::string_view periodo);

// Whether the automatic calculation takes the period that a slip's PA date
// falls in: some rule's window holds that period in the rule's own
// periodicity. A yearly period is the exercise, the year after the PA
// date's, except for the rural land tax, whose PA date is in the exercise
// itself. Half-years are never calculated.
bool calculo_aceita_periodo(const std::vector<JanelaRegra>& regras, Serial pa, bool exercicio_no_ano_do_pa);

// False when the revenue code refuses the identifier ending in 1-91 (in
// one of its written forms) and the identifier is that one; true
// otherwise, also for a code that is not in the table; or the database
// failure, which the caller shows.
Lido<bool> critica_cpf_1_91(std::string_view identificador, std::string_view codigo_receita);

}  // namespace pelorn::shell
