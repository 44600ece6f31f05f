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
  slip::VariaveisDarf s{v.pnome_darf, v.pfone_darf, v.pcpf_darf, v.pcgc_darf, v.pref_darf, v.pcancel_darf,
                        d.pdtvaldarf};
  const slip::GuiaCalculada guia{d.pa, d.cod_rec, d.dt_vcto, d.val_receita, d.val_multa, d.val_juros, d.alienacao};
  slip::imprime_darf(guia, d.proximo, s, shell::tela_existente(shell::Tela::frm_5cts));
  v.pnome_darf = s.pnome_darf;
  v.pfone_darf = s.pfone_darf;
  v.pcpf_darf = s.pcpf_darf;
  v.pcgc_darf = s.pcgc_darf;
  v.pref_darf = s.pref_darf;
  v.pcancel_darf = s.pcancel_darf;
}
#endif

bool registra() {
  shell::registra_tela(shell::Tela::frm_5cts, [] { return new TelaCalculoAutomatico(); });
#ifdef PELORN_TEM_TELA_DARF
  define_entrega_darf(&entrega_ao_frmdarlr);
#endif
  return true;
}

}  // namespace
}  // namespace pelorn::calc

extern "C" {
extern const bool pelorn_calc_registra_tela;
const bool pelorn_calc_registra_tela = pelorn::calc::registra();
}
