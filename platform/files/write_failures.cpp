#include "platform/write_failures.h"

#include <cerrno>

#include "platform/files.h"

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

// What the user may do where a save fails for the reason error_number.
const char* advice_for(int error_number) {
  switch (error_number) {
    case ENOSPC: return "Libere espaço no disco ou grave o arquivo em outra pasta";
    case EDQUOT: return "Libere espaço na sua cota de disco ou grave o arquivo em outra pasta";
    case EFBIG: return "Grave o arquivo em outra pasta, num disco que aceite arquivos maiores";
    case ENAMETOOLONG: return "Grave o arquivo com um nome mais curto";
    case EISDIR:
    case ENODEV:
    case ENXIO:
    case EEXIST: return "Grave o arquivo com outro nome";
    case EIO: return "Tente de novo ou grave o arquivo em outro disco";
    case EINTR:
    case ENOMEM:
    case EMFILE:
    case ENFILE:
    case EBUSY:
    case ETXTBSY: return "Tente de novo";
    case EINVAL:
    case EOPNOTSUPP: return "Grave o arquivo em outra pasta ou em outro disco";
    default: return "Grave o arquivo com outro nome ou em outra pasta";
  }
}

// A room on a disk, for the user: in megabytes with one decimal (kilobytes
// below one megabyte), rounded up where it is needed and down where it is
// free.
std::string room_text(unsigned long long bytes, bool up) {
  const bool mega = bytes >= 1024ULL * 1024ULL;
  const unsigned long long unit = mega ? 1024ULL * 1024ULL : 1024ULL;
  const unsigned long long tenths = (bytes * 10 + (up ? unit - 1 : 0)) / unit;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + (mega ? " MB" : " KB");
}

}  // namespace

std::string save_failure_text(int error_number, const std::string& own_reason, SaveWork work) {
  const std::string reason = own_reason.empty() ? write_failure_text(error_number) : own_reason;
  const SaveFailure& failure = last_save_failure();
  const std::string again = work == SaveWork::Print ? "Imprima de novo" : "Grave de novo";
  switch (failure.place) {
    case SaveFailure::Place::Busy:
      return "outro programa está gravando este arquivo; o arquivo ficou como estava. " +
             (work == SaveWork::Print ? again : std::string("Tente de novo")) + " quando ele terminar";
    case SaveFailure::Place::Cancelled:
      return "a espera pelo outro programa que grava este arquivo foi cancelada; o arquivo ficou como estava. " +
             again + " quando o outro programa terminar";
    case SaveFailure::Place::SharedBlocks:
      return std::string("o arquivo divide o seu espaço no disco com outro (uma cópia instantânea do disco ou uma "
                         "cópia por referência), e por isso gravá-lo pede espaço livre para todo o seu conteúdo, "
                         "além do conteúdo anterior, que é guardado antes") +
             (failure.room_waiting == 0 ? "" : ", e do conteúdo novo, que espera nesse mesmo disco para ser gravado") +
             ": são necessários " +
             room_text(failure.room_needed, true) + " e há " + room_text(failure.room_free, false) +
             " livres no disco; o arquivo ficou como estava. Libere espaço nesse disco ou grave o arquivo em outra "
             "pasta";
    case SaveFailure::Place::OldUnreadable:
      return "o arquivo pode ser gravado mas não lido, e o seu conteúdo anterior precisa ser guardado antes que a "
             "gravação o substitua; o arquivo ficou como estava. Grave o arquivo com outro nome ou em outra pasta";
    case SaveFailure::Place::TemporaryFolder:
      return "a pasta temporária " + failure.folder.string() +
             " (variável TMPDIR), onde o conteúdo novo é preparado porque não se podem criar arquivos na pasta do "
             "arquivo, não pôde ser usada: " +
             reason + "; o arquivo ficou como estava. Indique em TMPDIR uma pasta que exista, em que você possa "
             "gravar e com espaço livre, ou grave o arquivo em outra pasta";
    case SaveFailure::Place::KeptCopies:
      if (!failure.made_in.empty())
        return "o conteúdo anterior do arquivo, que é guardado antes que a gravação o substitua, não pôde ser "
               "guardado: a pasta " +
               failure.folder.string() + " não existe e não pôde ser criada em " + failure.made_in.string() + ": " +
               reason + "; o arquivo ficou como estava. Verifique se você pode gravar em " +
               failure.made_in.string() + ", ou grave o arquivo em outra pasta";
      // The old content and the new one are both kept whole: where the
      // room ran out, the user is told that two copies need it.
      if (failure_kind(error_number) == FailureKind::DiskFull)
        return "o conteúdo anterior do arquivo e o conteúdo novo, que são guardados inteiros (duas cópias do arquivo) "
               "antes que a gravação o substitua, não puderam ser guardados na pasta " +
               failure.folder.string() + ": " + reason +
               // The room needed is told whole, the waiting content's with
               // the copies', so that it is the figure set against the room
               // free: told apart, the copies' alone could read as less.
               (failure.room_needed == 0
                    ? std::string()
                    : std::string(failure.room_waiting == 0
                                      ? " (as duas cópias precisam de "
                                      : " (as duas cópias e o conteúdo novo, que espera nesse mesmo disco para ser "
                                        "gravado, precisam juntos de ") +
                          room_text(failure.room_needed, true) +
                          (error_number != ENOSPC ? std::string()
                           : failure.room_free < failure.room_needed
                               ? " e há " + room_text(failure.room_free, false) + " livres"
                               // Exactly the room free: the disk needs some of it for its own records.
                               : " e há só " + room_text(failure.room_free, false) +
                                     " livres, que não bastam: o disco usa parte desse espaço para registrá-las") +
                          ")") +
               "; o arquivo ficou como estava. " +
               (error_number == EDQUOT ? "Libere na sua cota de disco espaço para as duas cópias"
                                       : "Libere nesse disco espaço para as duas cópias") +
               (failure.room_waiting == 0 ? "" : " e o conteúdo novo") + ", ou grave o arquivo em outra pasta";
      return "o conteúdo anterior do arquivo, que é guardado antes que a gravação o substitua, não pôde ser guardado "
             "na pasta " +
             failure.folder.string() + ": " + reason +
             "; o arquivo ficou como estava. Verifique se você pode gravar nessa pasta, ou grave o arquivo em outra "
             "pasta";
    case SaveFailure::Place::Target: break;
  }
  if (!failure.kept_copy.empty())
    return reason + ". O conteúdo anterior do arquivo não pôde ser reposto, e o arquivo ficou vazio; o conteúdo "
           "anterior está guardado, inteiro, em " +
           failure.kept_copy.string() + ": copie-o de volta para o arquivo. " + advice_for(error_number);
  return reason + ". " + advice_for(error_number);
}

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
