// Joins the automatic calculation screen to the program: registers it with
// the shell's screen registry and hands its DARF batches to the calculated
// DARF screen. Linked only into the program; the link keeps this object in
// through the symbol at the end.
#include "program/calc_screen/calc_screen.h"
#include "program/shell/screens.h"

#if __has_include("program/slip_screens/calculated_darf_screen.h")
#include "program/slip_screens/calculated_darf_screen.h"
#define PELORN_TEM_TELA_DARF 1
#endif

namespace pelorn::calc {
namespace {

#ifdef PELORN_TEM_TELA_DARF
// One slip shown modal on the calculated DARF screen; the texts the user
// types there come back for the next slip of the batch.
void entrega_ao_frmdarlr(const TelaDarf& d, VariaveisDarf& v) {
  slip::imprime_darf(d, v, shell::tela_existente(shell::Tela::frm_5cts));
}
#endif

bool registra() {
#ifdef PELORN_TEM_TELA_DARF
  shell::registra_tela(shell::Tela::frm_5cts, [] { return new TelaCalculoAutomatico(&entrega_ao_frmdarlr); });
#else
  shell::registra_tela(shell::Tela::frm_5cts, [] { return new TelaCalculoAutomatico(); });
#endif
  return true;
}

}  // namespace
}  // namespace pelorn::calc

extern "C" {
extern const bool pelorn_calc_registra_tela;
const bool pelorn_calc_registra_tela = pelorn::calc::registra();
}
