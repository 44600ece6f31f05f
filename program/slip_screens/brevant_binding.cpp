#include "brevant_binding.h"

#include <QCoreApplication>
#include <dlfcn.h>

#include "brevant/brevant.h"
#include "platform/messages.h"
#include "platform/texts.h"
#include "program/data/state.h"

namespace pelorn::slip {
namespace {

// The program folder: the one the start-up recorded, else the folder of
// the running program.
std::string pasta_programa() {
  if (!shell::estado().pasta_programa.empty()) return shell::estado().pasta_programa;
  return QCoreApplication::applicationDirPath().toStdString();
}

void* simbolo(const char* nome) {
  static void* biblioteca = nullptr;
  if (!biblioteca) {
    biblioteca = ::dlopen((pasta_programa() + "/" + kArquivoBrevant).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) qWarning("%s", ::dlerror());
  }
  return biblioteca ? ::dlsym(biblioteca, nome) : nullptr;
}

int sem_biblioteca() {
  message_box(shell::titulo_mensagens(),
              std::string("A biblioteca de impressão de DARF (") + kArquivoBrevant +
                  ") não foi encontrada na pasta do programa.",
              MsgIcon::Critical);
  return kSemBiblioteca;
}

template <std::size_t N>
std::array<std::string, N> cp1252(const std::array<std::string, N>& textos) {
  std::array<std::string, N> r;
  for (std::size_t i = 0; i < N; ++i) r[i] = utf8_to_cp1252(textos[i]);
  return r;
}

}  // namespace

int chama_darf_preto(const GuiaPreta& guia) {
  static auto fn = reinterpret_cast<DarfPretoFn>(simbolo("DarfPreto"));
  if (!fn) fn = reinterpret_cast<DarfPretoFn>(simbolo("DarfPreto"));
  if (!fn) return sem_biblioteca();
  const auto t = cp1252(guia);
  return fn(t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(),
            t[7].c_str(), t[8].c_str(), t[9].c_str(), t[10].c_str(), t[11].c_str(), t[12].c_str(), t[13].c_str(),
            t[14].c_str(), t[15].c_str(), t[16].c_str(), t[17].c_str(), t[18].c_str());
}

int chama_darf_verde(const GuiaSimples& guia) {
  static auto fn = reinterpret_cast<DarfVerdeFn>(simbolo("DarfVerde"));
  if (!fn) fn = reinterpret_cast<DarfVerdeFn>(simbolo("DarfVerde"));
  if (!fn) return sem_biblioteca();
  const auto t = cp1252(guia);
  return fn(t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(), t[5].c_str(), t[6].c_str(),
            t[7].c_str(), t[8].c_str(), t[9].c_str(), t[10].c_str(), t[11].c_str(), t[12].c_str(), t[13].c_str(),
            t[14].c_str(), t[15].c_str(), t[16].c_str(), t[17].c_str());
}

}  // namespace pelorn::slip
