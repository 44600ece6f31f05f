// The calculation object of the run, created once by the start-up.
#pragma once

#include <memory>

namespace pelorn::shell {

// A new calculation object, or an empty holder while the calculation
// service's class is not part of the build.
std::shared_ptr<void> cria_objeto_calculo();

}  // namespace pelorn::shell
