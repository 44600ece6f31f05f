// Layout of the black DARF and DARF SIMPLES pages: one portrait page, two
// copies of the slip (copy 1 with its frame top at T = 130, copy 2 at
// T = 1280), each with its bar code or, once under copy 2, the notice that
// replaces it, and a closing box under copy 2.
//
// Copy frame: x 110 to 1940, y T to T+756; left column 110-1025 (header,
// box 01, free area), label column 1025-1460, value column 1460-1940, nine
// rows of 84 units for boxes 02 to 10; box 11 below the frame on the right.
#pragma once

#include <optional>
#include <string>

#include "fields.h"
#include "page_items.h"

namespace brevant {

constexpr int kTopoCopia1 = 130;
constexpr int kDistanciaCopias = 1150;

// `codigo`: the 44-digit collection code, or nothing when it is withheld.
Pagina pagina_darf_preto(const CamposDarfPreto& c, const std::optional<std::string>& codigo);
Pagina pagina_darf_simples(const CamposDarfSimples& c, const std::optional<std::string>& codigo);

}  // namespace brevant
