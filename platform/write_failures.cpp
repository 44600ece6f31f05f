#include "platform/write_failures.h"

#include <cerrno>

namespace pelorn {
namespace {

struct Reason {
  int error_number;
  const char* text;
};

// Every reason a user may meet when a file is written, in his words; the
// system's own texts are English and name calls, not what to do.
constexpr Reason kReasons[] = {
    {ENOSPC, "não há espaço no disco"},
    {EDQUOT, "a cota de disco do usuário acabou"},
    {EFBIG, "o arquivo passa do tamanho máximo permitido"},
    {EACCES, "sem permissão de gravação"},
    {EPERM, "sem permissão: o arquivo, um atalho do caminho ou a pasta é de outro usuário ou de um grupo que não é o seu"},
    {EROFS, "o disco só permite leitura"},
    {ELOOP, "o caminho passa por atalhos (links simbólicos) que formam um ciclo ou são numerosos demais"},
    {ENOENT, "a pasta não existe"},
    {ENOTDIR, "uma parte do caminho não é uma pasta"},
    {EISDIR, "o nome é de uma pasta"},
    {ENAMETOOLONG, "o nome do arquivo é longo demais"},
    {ENODEV, "o nome é de um dispositivo ou de um canal, não de um arquivo"},
    {ENXIO, "o nome é de um dispositivo ou de um canal, não de um arquivo"},
    {EPIPE, "a saída foi fechada antes do fim"},
    {EBADF, "a saída está fechada"},
    {EINVAL, "o sistema de arquivos não aceita o nome ou a operação"},
    {EOPNOTSUPP, "o sistema de arquivos não aceita a operação"},
    {EMFILE, "há arquivos abertos demais"},
    {ENFILE, "há arquivos abertos demais no sistema"},
    {EIO, "erro de leitura ou gravação no disco"},
    {ETXTBSY, "o arquivo está em uso"},
    {EBUSY, "o arquivo está em uso"},
    {EEXIST, "já existe um arquivo com esse nome"},
    {EXDEV, "o arquivo está em outro disco"},
    {ENOMEM, "falta memória"},
    {EINTR, "a gravação foi interrompida"},
};

}  // namespace

std::string write_failure_text(int error_number) {
  for (const Reason& r : kReasons)
    if (r.error_number == error_number) return r.text;
  if (error_number == 0) return "motivo não informado pelo sistema";
  return "falha do sistema (código " + std::to_string(error_number) + ")";
}

FailureKind failure_kind(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT: return FailureKind::DiskFull;
    case 0:  // no reason known: nothing to put right that could be named
    case EINTR:
    case EAGAIN:
    case ENOMEM:
    case EMFILE:
    case ENFILE:
    case EBUSY:
    case ETXTBSY:
    case EIO: return FailureKind::Passing;
    default: return FailureKind::Lasting;
  }
}

std::string read_failure_text(int error_number) {
  switch (error_number) {
    case ENOENT: return "o arquivo não existe";
    case ENOTDIR: return "a pasta não existe";
    case EACCES:
    case EPERM: return "sem permissão de leitura";
    case EISDIR: return "o nome é de uma pasta, não de um arquivo";
    case EINTR: return "a leitura foi interrompida";
    case EBADF: return "a entrada está fechada";
    default: return write_failure_text(error_number);
  }
}

}  // namespace pelorn
