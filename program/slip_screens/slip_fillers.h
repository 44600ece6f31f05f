// The fillers of the slip report designs: build registro_darf from the
// seventeen texts and print the design's one page on the default printer,
// without the print dialog.
#pragma once

#include "program/slip_screens/slip_record.h"

namespace pelorn::slip {

// False when the page could not be printed (no printer, the job failed);
// the caller tells the user.
bool imprime_darf_sem_barras(const TextosFiller& textos);
bool imprime_darf_simples_sem_barras(const TextosFiller& textos);

}  // namespace pelorn::slip
