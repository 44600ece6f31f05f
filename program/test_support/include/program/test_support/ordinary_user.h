// Test helper: work done as an ordinary user. The superuser reads and
// writes any file, so what a user may not do is tried in a child process
// that has become the user 65534 (group 65534, no other group); tests that
// already run as an ordinary user run it as themselves.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace pelorn::test_support {

inline constexpr unsigned kUsuarioComum = 65534;

// Runs fn in a child process as that user and answers what it answered;
// "(o processo filho falhou)" when the child could not become the user or
// did not end normally. fn must not throw.
inline std::string como_usuario_comum(const std::function<std::string()>& fn) {
  int cano[2];
  if (::pipe(cano) != 0) return "(o processo filho falhou)";
  std::fflush(nullptr);
  const pid_t filho = ::fork();
  if (filho == 0) {
    ::close(cano[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kUsuarioComum, kUsuarioComum, kUsuarioComum) != 0 ||
                             ::setresuid(kUsuarioComum, kUsuarioComum, kUsuarioComum) != 0))
      ::_exit(2);
    const std::string resposta = fn();
    for (std::size_t feito = 0; feito < resposta.size();) {
      const ssize_t n = ::write(cano[1], resposta.data() + feito, resposta.size() - feito);
      if (n <= 0) ::_exit(3);
      feito += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(cano[1]);
  std::string resposta;
  char bloco[4096];
  for (ssize_t n; (n = ::read(cano[0], bloco, sizeof bloco)) > 0;) resposta.append(bloco, static_cast<std::size_t>(n));
  ::close(cano[0]);
  int estado = 0;
  if (filho < 0 || ::waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
    return "(o processo filho falhou)";
  return resposta;
}

}  // namespace pelorn::test_support
