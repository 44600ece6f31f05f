#include "program/shell/calculation_object.h"

#if __has_include("service/class/clsVetrasco.h")
#include "service/class/clsVetrasco.h"
#define PELORN_TEM_CLASSE_CALCULO 1
#endif

namespace pelorn::shell {

std::shared_ptr<void> cria_objeto_calculo() {
#ifdef PELORN_TEM_CLASSE_CALCULO
  return std::make_shared<clsVetrasco>();
#else
  return nullptr;
#endif
}

}  // namespace pelorn::shell
