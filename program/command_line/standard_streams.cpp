#include "program/command_line/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pelorn::shell {
namespace {

bool fechado(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// /dev/null on the number fd, without the descriptor that opens it
// staying on another closed number.
void tapa(int fd, int modo) {
  const int aberto = ::open("/dev/null", modo);
  if (aberto < 0 || aberto == fd) return;
  ::dup2(aberto, fd);
  ::close(aberto);
}

FluxosFechados encontra_e_tapa() {
  // All three found before any is given /dev/null: each opening takes the
  // lowest closed number.
  const FluxosFechados f{fechado(STDIN_FILENO), fechado(STDOUT_FILENO), fechado(STDERR_FILENO)};
  if (f.entrada) tapa(STDIN_FILENO, O_RDONLY);
  if (f.saida) tapa(STDOUT_FILENO, O_WRONLY);
  if (f.erros) tapa(STDERR_FILENO, O_WRONLY);
  return f;
}

}  // namespace

const FluxosFechados& fluxos_fechados_no_inicio() {
  static const FluxosFechados fechados = encontra_e_tapa();
  return fechados;
}

}  // namespace pelorn::shell
