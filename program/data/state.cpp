/*
 * Keeps one program state and one replaceable exit hook as function-local statics built on first
 * use. Ending the program runs any installed hook with the code, then calls std::_Exit.
 */
#include "program/data/state.h"

#include <cstdlib>
#include <utility>

namespace pelorn::shell {
namespace {
EncerraHandler& handler() {
  static EncerraHandler h;
  return h;
}
}  // namespace

EstadoPrograma& estado() {
  static EstadoPrograma e;
  return e;
}

const std::string& titulo_mensagens() {
  static const std::string padrao = kTituloAplicacao;
  return estado().titulo_aplicacao.empty() ? padrao : estado().titulo_aplicacao;
}

EncerraHandler define_encerramento(EncerraHandler h) { return std::exchange(handler(), std::move(h)); }

void encerra_programa(int codigo) {
  if (handler()) handler()(codigo);
  std::_Exit(codigo);
}

}  // namespace pelorn::shell
