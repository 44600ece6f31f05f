// While a save of the command line waits for another program that writes
// the same file: one line on the standard error says so, under the
// command's name, as the command's other messages.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "platform/files.h"

namespace pelorn::shell {

class EsperaNaLinhaDeComando : public SaveWait {
 public:
  // Installed for every save of the process while it lives (set_save_wait),
  // its line written on `erros`.
  explicit EsperaNaLinhaDeComando(std::ostream& erros);
  ~EsperaNaLinhaDeComando() override;
  EsperaNaLinhaDeComando(const EsperaNaLinhaDeComando&) = delete;
  EsperaNaLinhaDeComando& operator=(const EsperaNaLinhaDeComando&) = delete;

  void begins(const std::filesystem::path& file) override;
  bool goes_on(std::chrono::milliseconds pause) override;
  void ends() override {}

 private:
  std::ostream& erros_;
};

// While it lives, `limpa` runs before the wait's line is written: a command
// that keeps a line of its own on the terminal (its progress) blanks it.
class AntesDaLinhaDeEspera {
 public:
  explicit AntesDaLinhaDeEspera(std::function<void()> limpa);
  ~AntesDaLinhaDeEspera();
  AntesDaLinhaDeEspera(const AntesDaLinhaDeEspera&) = delete;
  AntesDaLinhaDeEspera& operator=(const AntesDaLinhaDeEspera&) = delete;

 private:
  std::function<void()> anterior_;
};

}  // namespace pelorn::shell
