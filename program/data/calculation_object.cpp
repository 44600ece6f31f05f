/*
 * Makes a new shared-owned clsVetrasco on every call.
 */
#include "calculation_object.h"

#include "service/class/clsVetrasco.h"

namespace pelorn::shell {

std::shared_ptr<clsVetrasco> cria_objeto_calculo() { return std::make_shared<clsVetrasco>(); }

}  // namespace pelorn::shell
