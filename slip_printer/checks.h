// The field checks that run before anything is printed. Every check counts
// digits with ContaDigitos, and no amount (nor the gross revenue or the
// percentage of a DARF SIMPLES) may be negative; a failing set is reported
// once, whatever the number of faults.
#pragma once

#include "fields.h"

namespace brevant {

// Slip origin of a black DARF: 1 from a calculation, 2 manual, 0 neither.
int origem_do_darf(std::string_view origem) noexcept;

bool critica_darf_preto(const CamposDarfPreto& c) noexcept;
bool critica_darf_simples(const CamposDarfSimples& c) noexcept;

}  // namespace brevant
