// Puts the automatic calculation screen into the shell's screen registry
// when the program starts (this file is linked into the program itself).
#include "program/calc_screen/calc_screen.h"
#include "program/shell/screens.h"

namespace {

const bool kRegistrada = [] {
  pelorn::shell::registra_tela(pelorn::shell::Tela::frm_5cts,
                               [] { return new pelorn::calc::TelaCalculoAutomatico(); });
  return true;
}();

}  // namespace
