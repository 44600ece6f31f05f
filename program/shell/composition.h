// The program wired in one place: the working screens are registered with
// the shell's screen registry, each with what it needs of its neighbours,
// and the automatic calculation screen hands its DARF slips to the
// calculated DARF screen. main holds one for the whole run, ahead of the
// main window; a test holds one to work with the program's own screens.
#pragma once

#include "program/screen_kit/darf_handover.h"

namespace pelorn::shell {

class ComposicaoPrograma {
 public:
  ComposicaoPrograma();
  // Withdraws the registrations: nothing created afterwards reaches what
  // this object held.
  ~ComposicaoPrograma();
  ComposicaoPrograma(const ComposicaoPrograma&) = delete;
  ComposicaoPrograma& operator=(const ComposicaoPrograma&) = delete;

 private:
  // The batch texts of a calculated DARF screen opened through the registry
  // (outside a batch of the calculation screen, which keeps its own).
  VariaveisDarf variaveis_darf_;
};

}  // namespace pelorn::shell
