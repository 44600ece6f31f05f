// A change of the installation's municipality (the tax domicile) brings the
// calculated lines under the new municipality's calendar: each line's due
// date is taken again as a line typed there would get it, the lines are
// calculated again, and the user is told which lines changed.
#pragma once

#include <string>
#include <vector>

#include "program/line_rules/line_store.h"

namespace pelorn::calc {

// The due date of a line in the new domicile. `legais_antes` and
// `legais_depois` are the legal due dates of the line's code and period in
// the old and in the new municipality (the list the screen offers once the
// period is accepted; empty where the period has none). A date at place i
// of the old list becomes the date at place i of the new one; a date in
// none of the old legal dates was typed by the user and stays.
std::string vencimento_no_novo_domicilio(const std::string& vencimento, const std::vector<std::string>& legais_antes,
                                         const std::vector<std::string>& legais_depois);

// The message after the recalculation: that the lines were recalculated for
// the municipality (its name and state, "São Paulo - SP"), and each line
// whose due date or amounts changed, by its number, code and period, with
// its due date and total before and after.
std::string mensagem_novo_domicilio(const std::string& municipio, const std::vector<Linha>& antes,
                                    const LinhasCalculadas& depois);

// What the message says of the entry cleared with the move: a line being
// typed (its code, when there is one) or the changes to a loaded line, whose
// due date came from the old calendar.
std::string aviso_entrada_descartada(const std::string& receita, bool linha_carregada);

}  // namespace pelorn::calc
