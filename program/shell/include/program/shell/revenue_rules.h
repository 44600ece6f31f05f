// What the screens decide on a revenue code's row: whether the code is
// extinct, and which screen pays it (IN_USO_PELORN_AUTO: 0 no screen of
// this program, 1 the automatic calculation, 2 the manual DARF).
#pragma once

#include <optional>

#include "platform/dates.h"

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

}  // namespace pelorn::shell
