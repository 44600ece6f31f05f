/*
 * Reports on the standard error that a save of the command line waits for another program's write.
 * An EsperaNaLinhaDeComando is installed with set_save_wait while it lives; begins first runs the
 * current clean-up hook, then writes one line with the file's path. AntesDaLinhaDeEspera swaps
 * that hook, held in one static, and puts the previous one back when destroyed, so nested scopes
 * must end in reverse order.
 */
#include "command_line_wait.h"

#include <thread>
#include <utility>

#include "program/texts/command_name.h"

namespace pelorn::shell {
namespace {

std::function<void()>& antes_da_linha() {
  static std::function<void()> limpa;
  return limpa;
}

}  // namespace

EsperaNaLinhaDeComando::EsperaNaLinhaDeComando(std::ostream& erros) : erros_(erros) { set_save_wait(this); }

EsperaNaLinhaDeComando::~EsperaNaLinhaDeComando() { set_save_wait(nullptr); }

void EsperaNaLinhaDeComando::begins(const std::filesystem::path& file) {
  // An empty hook (none installed) is skipped.
  if (antes_da_linha()) antes_da_linha()();
  erros_ << nome_do_comando() << ": aguardando outro programa terminar de gravar o arquivo " << file.string()
         << " (até 30 segundos)…\n"
         << std::flush;
}

bool EsperaNaLinhaDeComando::goes_on(std::chrono::milliseconds pause) {
  std::this_thread::sleep_for(pause);
  // Sleeps the pause and answers true every time.
  return true;
}

AntesDaLinhaDeEspera::AntesDaLinhaDeEspera(std::function<void()> limpa)
    : anterior_(std::exchange(antes_da_linha(), std::move(limpa))) {}

AntesDaLinhaDeEspera::~AntesDaLinhaDeEspera() { antes_da_linha() = std::move(anterior_); }

}  // namespace pelorn::shell
