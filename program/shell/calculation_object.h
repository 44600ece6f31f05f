// The calculation object of the run (an instance of the calculation
// service's class clsVetrasco), created once by the start-up and kept in
// the program-wide state until the program ends. Holders read it with
// std::static_pointer_cast<clsVetrasco>(estado().obj_vetrasco).
#pragma once

#include <memory>

namespace pelorn::shell {

std::shared_ptr<void> cria_objeto_calculo();

}  // namespace pelorn::shell
