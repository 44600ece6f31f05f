// What the manual DARF screen asks of the screens around it (the main
// window, the initial choice screen, the revenue-code lookup and the
// automatic calculation screen). The program hands them to the screen when
// it creates it; a step whose neighbour is not given is left out.
#pragma once

#include <functional>
#include <string>

namespace pelorn::slip {

struct Vizinhos {
  // Enables and shows the automatic calculation screen with the code in its
  // revenue-code box, which takes the focus; false when that screen is not
  // available (the manual screen then stays, with what was typed).
  std::function<bool(const std::string& codigo)> entrega_ao_calculo;
  // Hides the automatic calculation screen (manual screen activated while
  // the calculation screen is open).
  std::function<void()> esconde_calculo;
  // Loads the initial choice screen (manual screen unloaded).
  std::function<void()> carrega_telainic;
  // Selects option 2 of the initial choice screen (start window is the
  // initial choice screen).
  std::function<void()> seleciona_opcao2_telainic;
  // Shows the revenue-code lookup modal, with its "&Utilizar" button; the
  // chosen code arrives in the manual screen's TxtCodRec.
  std::function<void()> consulta_receita;
};

}  // namespace pelorn::slip
