// The calculation object of the run (an instance of the calculation
// service's class clsVetrasco), created once by the start-up and kept in
// the program-wide state (estado().obj_vetrasco) until the program ends.
#pragma once

#include <memory>

class clsVetrasco;

namespace pelorn::shell {

std::shared_ptr<clsVetrasco> cria_objeto_calculo();

}  // namespace pelorn::shell
