// Registers the working screens that the program's other parts provide
// (see screens.h). Called once by main before the start-up.
#pragma once

namespace pelorn::shell {
void registra_telas_do_programa();
}
