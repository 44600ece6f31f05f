#include "program/texts/command_name.h"

#include <cstdlib>
#include <string_view>

namespace pelorn::shell {
namespace {

std::string& comando() {
  static std::string nome = kComandoPrograma;
  return nome;
}

// A name fit to print as a command: a file name of letters, digits and
// ". _ -", no path, nothing a terminal would read as control.
bool nome_simples(std::string_view nome) {
  if (nome.empty() || nome.size() > 64 || nome.front() == '-' || nome == "." || nome == "..") return false;
  for (const char c : nome) {
    const bool permitido = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
    if (!permitido) return false;
  }
  return true;
}

std::string_view nome_de_arquivo(std::string_view caminho) {
  const auto barra = caminho.rfind('/');
  return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

}  // namespace

void registra_comando(const char* argv0) {
  if (const char* lancador = std::getenv(kVariavelComando); lancador && nome_simples(lancador)) {
    comando() = lancador;
    return;
  }
  const std::string_view proprio = argv0 ? nome_de_arquivo(argv0) : std::string_view{};
  comando() = nome_simples(proprio) ? std::string(proprio) : std::string(kComandoPrograma);
}

const std::string& nome_do_comando() { return comando(); }

}  // namespace pelorn::shell
