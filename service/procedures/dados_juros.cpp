#include "dados_juros.h"

namespace pelorn::servico {

Dados_Juros& dados_juros() noexcept {
  thread_local Dados_Juros instancia;
  return instancia;
}

}  // namespace pelorn::servico
