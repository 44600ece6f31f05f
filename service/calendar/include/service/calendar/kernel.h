// The calculation kernel, bound by name.
//
// How the others use it: call an export through this namespace with the
// arguments of its declaration in kernel/include/calculo.h, e.g.
//   kernel::p211c(origem, tipo, ano, ..., &status, registro);
//   Verifica_Erro_Calculo(status);
// At the first kernel call the library libcalculo.so.72 is opened from the
// folder of the module that holds this code (the service library); a
// program that links the service statically (the tests) finds it in the
// folder named by PELORN_PROGRAM_DIR. Each export is resolved once, at its
// first call. A missing library raises ErroCalculo 53, a missing export
// ErroCalculo 453, each with a text naming the file or the export; nothing
// crashes. Binding is thread-safe.
//
// Test programs link the static library, so the module's own folder is the
// test's; their common entry point sets PELORN_PROGRAM_DIR to the build's
// program folder.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "calculo.h"
#include "service/calendar/erro_calculo.h"

namespace pelorn::servico::kernel {

inline constexpr const char* kArquivoBiblioteca = "libcalculo.so.72";
inline constexpr int kErroBibliotecaAusente = 53;   // the runtime's "file not found"
inline constexpr int kErroExportacaoAusente = 453;  // the runtime's "entry point not found"

// Folders searched for the library, in order: the folder of this module,
// then PELORN_PROGRAM_DIR when set.
std::vector<std::filesystem::path> pastas_de_busca();

// Opens the library from the first folder that holds it; raises 53 when
// none does or it cannot be loaded. Never closed.
void* abre_biblioteca(const std::vector<std::filesystem::path>& pastas);

// The export of that name in an opened library; raises 453 when missing.
void* simbolo_em(void* biblioteca, const char* nome);

// The process-wide library (opened once) and an export of it.
void* biblioteca();
void* simbolo(const char* nome);

// Every export of the kernel, as in calculo.h.
#define PELORN_KERNEL_EXPORTACOES(X) \
  X(trcrndext) X(pb03c) X(pb05c) X(pc01c) X(pc02c) X(pc03c) X(pc05c) X(pc09c) X(pm01c) X(pm19c) X(pm27c)  \
  X(po01c) X(po03c) X(pr01c) X(pu01c) X(pu06c) X(pu11c) X(pu13c) X(pv04c) X(pb01c) X(pb02c) X(pb04c)  \
  X(pc04c) X(pc06c) X(pc07c) X(pc08c) X(pm02c) X(pm04c) X(pm05c) X(pm07c) X(pm08c) X(pm10c) X(pm11c)  \
  X(pm13c) X(pm16c) X(pm17c) X(pm18c) X(pm25c) X(pm26c) X(po02c) X(po04c) X(pu02c) X(pu03c) X(pu04c)  \
  X(pu05c) X(pu07c) X(pu08c) X(pu09c) X(pu10c) X(pu12c) X(pu14c) X(pu15c) X(pv02c) X(pv06c) X(pv09c)  \
  X(pm03c) X(pm06c) X(pm09c) X(pm12c) X(pm14c) X(pm15c) X(pm21c) X(pm23c) X(pm24c) X(pm28c) X(pm29c)  \
  X(pm30c) X(pm31c) X(pv01c) X(pv03c) X(pv05c) X(pv07c) X(pv08c) X(pv10c) X(pv11c) X(pv12c) X(pv13c)  \
  X(pm20c) X(pm22c) X(pw01c) X(p2311c) X(p2312c) X(p2313c) X(p23141c) X(p23142c) X(p23143c)  \
  X(p23144c) X(p2315c) X(p2321c) X(p2322c) X(p2323c) X(p23241c) X(p23242c) X(p2325c) X(p2331c)  \
  X(p2332c) X(p2333c) X(p211c) X(p212c) X(p213c) X(nota1c) X(p30c) X(p31c) X(p32c) X(p33c) X(p34c) X(p35c)  \
  X(p36c) X(p1c) X(p12c) X(p5c) X(p22c) X(p9c) X(p7c) X(p7calc) X(p61c) X(p62c) X(calcp6c) X(p8c) X(p41c) X(p42c)  \
  X(p43c) X(p44c) X(tjmc) \
  /* end */

#define PELORN_KERNEL_ENTRADA(nome)                                                 \
  inline decltype(&::nome) ponteiro_##nome() {                                       \
    static const auto f = reinterpret_cast<decltype(&::nome)>(simbolo(#nome));       \
    return f;                                                                        \
  }                                                                                  \
  template <class... A>                                                              \
  decltype(auto) nome(A&&... a) {                                                    \
    return ponteiro_##nome()(std::forward<A>(a)...);                                 \
  }

PELORN_KERNEL_EXPORTACOES(PELORN_KERNEL_ENTRADA)

#undef PELORN_KERNEL_ENTRADA

}  // namespace pelorn::servico::kernel
