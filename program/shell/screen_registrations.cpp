#include "program/shell/screen_registrations.h"

#include "program/shell/screens.h"

namespace pelorn::shell {

void registra_telas_do_programa() {
  // Each working screen adds its line here as it joins the program, e.g.
  //   registra_tela(Tela::frm_5cts, [] { return new Frm5cts(); });
}

}  // namespace pelorn::shell
