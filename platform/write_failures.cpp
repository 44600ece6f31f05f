#include "platform/write_failures.h"

#include <cerrno>
#include <cstring>

namespace pelorn {
namespace {

struct Reason {
  int error_number;
  const char* text;
};

constexpr Reason kReasons[] = {
    {ENOSPC, "não há espaço no disco"},
    {EDQUOT, "a cota de disco do usuário acabou"},
    {EFBIG, "o arquivo passa do tamanho máximo permitido"},
    {EACCES, "sem permissão de gravação"},
    {EPERM, "sem permissão de gravação"},
    {EROFS, "o disco só permite leitura"},
    {ENOENT, "a pasta não existe"},
    {ENOTDIR, "a pasta não existe"},
    {EISDIR, "o nome é de uma pasta"},
    {ENODEV, "o nome é de um dispositivo ou de um canal, não de um arquivo"},
    {EPIPE, "a saída foi fechada antes do fim"},
    {EIO, "erro de leitura ou gravação no disco"},
};

}  // namespace

std::string write_failure_text(int error_number) {
  for (const Reason& r : kReasons)
    if (r.error_number == error_number) return r.text;
  if (error_number == 0) return "motivo não informado pelo sistema";
  return "erro " + std::to_string(error_number) + " do sistema: " + std::strerror(error_number);
}

}  // namespace pelorn
