#include "service/calendar/kernel.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

namespace pelorn::servico::kernel {

namespace {

// Any function of this module: dladdr names the file that holds it.
void marca_do_modulo() {}

std::filesystem::path pasta_do_modulo() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&marca_do_modulo), &info) == 0 || info.dli_fname == nullptr) return {};
  std::error_code erro;
  auto arquivo = std::filesystem::weakly_canonical(info.dli_fname, erro);
  if (erro) arquivo = info.dli_fname;
  return arquivo.parent_path();
}

}  // namespace

std::vector<std::filesystem::path> pastas_de_busca() {
  std::vector<std::filesystem::path> pastas;
  if (auto propria = pasta_do_modulo(); !propria.empty()) pastas.push_back(propria);
  if (const char* programa = std::getenv("PELORN_PROGRAM_DIR"); programa != nullptr && *programa != '\0')
    pastas.emplace_back(programa);
  return pastas;
}

void* abre_biblioteca(const std::vector<std::filesystem::path>& pastas) {
  std::string procuradas;
  for (const auto& pasta : pastas) {
    const auto arquivo = pasta / kArquivoBiblioteca;
    std::error_code erro;
    if (!std::filesystem::is_regular_file(arquivo, erro)) {
      procuradas += (procuradas.empty() ? "" : ", ") + pasta.string();
      continue;
    }
    dlerror();
    if (void* h = dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
    const char* motivo = dlerror();
    throw ErroCalculo(kErroBibliotecaAusente, "Não foi possível carregar a biblioteca de cálculo " + arquivo.string() +
                                                  ": " + (motivo ? motivo : "motivo desconhecido"));
  }
  throw ErroCalculo(kErroBibliotecaAusente, std::string("Biblioteca de cálculo ") + kArquivoBiblioteca +
                                                " não encontrada (pastas procuradas: " +
                                                (procuradas.empty() ? "nenhuma" : procuradas) + ")");
}

void* simbolo_em(void* biblioteca, const char* nome) {
  dlerror();
  void* s = dlsym(biblioteca, nome);
  if (s == nullptr) {
    throw ErroCalculo(kErroExportacaoAusente,
                      std::string("Função ") + nome + " não encontrada na biblioteca de cálculo " + kArquivoBiblioteca);
  }
  return s;
}

void* biblioteca() {
  // Opened once for the process. A failure is kept and raised again at every
  // call, so each calculation reports it the same way.
  struct Carga {
    void* handle = nullptr;
    int numero = 0;
    std::string texto;
  };
  static const Carga carga = [] {
    Carga c;
    try {
      c.handle = abre_biblioteca(pastas_de_busca());
    } catch (const ErroCalculo& e) {
      c.numero = e.numero();
      c.texto = e.what();
    }
    return c;
  }();
  if (carga.handle == nullptr) throw ErroCalculo(carga.numero, carga.texto);
  return carga.handle;
}

void* simbolo(const char* nome) { return simbolo_em(biblioteca(), nome); }

}  // namespace pelorn::servico::kernel
