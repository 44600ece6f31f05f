/*
 * Builds the paths of the user's data folder and of three lock files under the user's data root,
 * and writes the Portuguese messages for a data folder or lock file that cannot be used. The paths
 * all branch from one company folder: the data folder sits inside it, and the lock files sit
 * directly in it. mensagem_trava_sem_gravacao sends a lock failure to the lock-file message or to
 * the folder message. The folder message first learns the fault again from make_folder. The probes
 * and the waiting take a SingleInstance on one of the lock files and read OtherCopy as "held by
 * someone else".
 */
#include "program/data/data_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>

#include "platform/desktop/data_folders.h"
#include "platform/write_failures.h"

namespace pelorn::shell {
namespace {

// Together these give the data folder raiz_dados_usuario/Programas TZV/Pelorn Vesto Dabril.
constexpr const char* kSubpastaEmpresa = "Programas TZV";
constexpr const char* kSubpastaPrograma = "Pelorn Vesto Dabril";
// The lock files, in the folder above the data folder.
constexpr const char* kNomeTrava = "PelornVD.lock";
// These names are matched in mensagem_arquivo_de_bloqueio to choose the heading, so renaming a
// file here changes which message names it.
constexpr const char* kNomeTravaSelic = "PelornVD-selic.lock";
constexpr const char* kNomeTravaCopia = "PelornVD-copia.lock";

// Parent of both the data folder and the lock files.
QString pasta_empresa(const AmbienteInicio& ambiente) {
  return QDir(ambiente.raiz_dados_usuario).filePath(kSubpastaEmpresa);
}

}  // namespace

// The fault is read at the moment of the message, so it can be Kind::None if the cause has passed;
// mensagem_da_pasta then gives only the generic advice.
std::string mensagem_pasta_sem_gravacao(const QString& pasta, Destino destino) {
  return mensagem_da_pasta(pasta, make_folder(pasta), destino);
}

std::string mensagem_da_pasta(const QString& pasta, const FolderFault& falha, Destino destino) {
  using Kind = FolderFault::Kind;
  const bool comando = destino == Destino::Comando;
  // The closing words differ because a command is repeated while the program is opened again.
  const std::string depois = comando ? " e repita o comando." : " e abra o programa de novo.";
  // An empty owner leaves the clause out of every sentence that uses it.
  const std::string dono = falha.owner.isEmpty() ? std::string() : ", que é do usuário " + falha.owner.toStdString();
  std::string texto = std::string(kMensagemPastaSemGravacao) + "\n" + pasta.toStdString() + "\n";
  // Handled before the switch because it has its own advice. If the file is the folder's own name,
  // a fixed sentence is used; otherwise the ancestor file's path is listed on its own line.
  if (falha.kind == Kind::NotAFolder)
    return texto + (falha.item == pasta ? std::string(kArquivoComONomeDaPasta)
                                        : kArquivoNoLugarDaPasta + ("\n" + falha.item.toStdString())) +
           "\n" + kConselhoArquivoNoLugar + depois;
  // EACCES and EPERM both count as a permission fault; this choice steers the description and the
  // advice below.
  const bool sem_permissao = falha.error == EACCES || falha.error == EPERM;
  switch (falha.kind) {
    case Kind::NotCreated:
      // For a folder that could not be made, the parent is named, e.g. item
      // "/home/u/.local/share/Programas TZV" gives "/home/u/.local/share".
      if (sem_permissao)
        texto += "Esta pasta não existe e não pôde ser criada:\n" + falha.item.toStdString() +
                 "\nO seu usuário não tem permissão de gravação na pasta em que ela seria criada" + dono + ":\n" +
                 QFileInfo(falha.item).path().toStdString() + "\n";
      else
        texto += "Esta pasta não existe e não pôde ser criada (" + write_failure_text(falha.error) + "):\n" +
                 falha.item.toStdString() + "\n";
      break;
    case Kind::NotWritable:
      // A different item means an ancestor folder that the user cannot reach, not the data folder
      // itself.
      if (falha.item != pasta)
        texto += "O seu usuário não tem permissão de acesso a esta pasta" + dono + ":\n" + falha.item.toStdString() +
                 "\n";
      else if (falha.error == EROFS)
        texto += std::string("O disco dessa pasta só permite leitura.\n");
      else
        texto += "O seu usuário não tem permissão de gravação nessa pasta" + dono + ".\n";
      break;
    // Both return the generic advice straight away and skip the errno-based advice below;
    // NotAFolder already returned above.
    case Kind::None:  // the fault passed meanwhile
    case Kind::NotAFolder:
      return texto + (comando ? kConselhoPastaSemGravacaoComando : kConselhoPastaSemGravacao);
  }
  // Advice is chosen in this order: disk full, read-only disk, permission, then generic. For
  // example, NotCreated with a full disk gives the write_failure_text reason in the description
  // and then "Libere espaço no disco" plus the closing words.
  if (failure_kind(falha.error) == FailureKind::DiskFull) return texto + "Libere espaço no disco" + depois;
  if (falha.error == EROFS) return texto + kConselhoOutroDisco + depois;
  if (sem_permissao)
    return texto + (falha.owner.isEmpty() ? kConselhoDarPermissao : kConselhoAdministrador) + depois;
  return texto + (comando ? kConselhoPastaSemGravacaoComando : kConselhoPastaSemGravacao);
}

std::string mensagem_arquivo_de_bloqueio(const QString& arquivo, LockFileProblem problema, Destino destino,
                                        const ItemDeBloqueio& item) {
  const bool comando = destino == Destino::Comando;
  const std::string depois = comando ? " e repita o comando." : " e abra o programa de novo.";
  const QString nome = QFileInfo(arquivo).fileName();
  // The lock is identified by file name only, so any other name gets the program's own message.
  const char* qual = nome == kNomeTravaSelic   ? kMensagemArquivoDeBloqueioSelic
                     : nome == kNomeTravaCopia ? kMensagemArquivoDeBloqueioCopia
                                               : kMensagemArquivoDeBloqueio;
  std::string defeito;
  switch (problema) {
    case LockFileProblem::Link: defeito = kBloqueioLink; break;
    case LockFileProblem::Folder: defeito = kBloqueioPasta; break;
    case LockFileProblem::NotAFile: defeito = kBloqueioNaoArquivo; break;
    case LockFileProblem::Unreadable:
    // None still gets a description, the unreadable one.
    case LockFileProblem::None: defeito = kBloqueioIlegivel; break;
  }
  if (!item.dono.isEmpty()) defeito += " Ele é do usuário " + item.dono.toStdString() + ".";
  // A positive value is a known process number and is named; -2 counts as in use with no number to
  // show.
  const bool em_uso = item.processo > 0 || item.processo == -2;
  if (item.processo > 0)
    defeito += " O processo " + std::to_string(item.processo) + " está usando esse arquivo de bloqueio.";
  else if (em_uso)
    defeito += " Outro programa está usando esse arquivo de bloqueio.";
  std::string conselho;
  // A lock the user cannot remove always gets the administrator advice, with a wait clause added
  // when the lock is in use. A removable lock in use means waiting; otherwise the advice is to
  // remove it.
  if (!item.removivel)
    conselho = std::string(kConselhoAdministradorApague) + (em_uso ? ", depois do fim do programa que o usa," : "") +
               depois;
  else if (em_uso)
    conselho = kConselhoEspereOutroPrograma + depois;
  else
    conselho = comando ? kConselhoArquivoDeBloqueioComando : kConselhoArquivoDeBloqueio;
  return std::string(qual) + "\n" + arquivo.toStdString() + "\n" + defeito + "\n" + conselho;
}

std::string mensagem_trava_sem_gravacao(const SingleInstance& instancia, Destino destino) {
  // A problem with the lock file itself takes precedence over the folder's fault.
  if (const LockFileProblem problema = instancia.lock_file_problem(); problema != LockFileProblem::None)
    return mensagem_arquivo_de_bloqueio(
        instancia.file(), problema, destino,
        {instancia.lock_file_owner(), instancia.lock_file_removable(), instancia.lock_file_holder()});
  return mensagem_pasta_sem_gravacao(instancia.folder(), destino);
}

AmbienteInicio ambiente_do_sistema() {
  AmbienteInicio a;
  a.pasta_programa = program_folder();
  a.raiz_dados_usuario = user_data_root();
  // The installed database is read from the program folder.
  a.pasta_instalada = a.pasta_programa;
  return a;
}

QString arquivo_trava(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(QLatin1String(kNomeTrava));
}

QString arquivo_trava_selic(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(QLatin1String(kNomeTravaSelic));
}

QString arquivo_trava_copia(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(QLatin1String(kNomeTravaCopia));
}

bool copia_em_atualizacao(const AmbienteInicio& ambiente) {
  // The lock is probed by trying to take it. Only OtherCopy counts as an update in progress, so a
  // lock that cannot be written reads as none.
  return SingleInstance(arquivo_trava_copia(ambiente)).acquire() == SingleInstance::Outcome::OtherCopy;
}

// Tries again every 50 ms, so the 60000 ms kEsperaAtualizacaoMs allows about 1200 tries.
SingleInstance::Outcome adquire_esperando(SingleInstance& trava, int limite_ms) {
  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    const SingleInstance::Outcome r = trava.acquire();
    // The clock is checked after each try, so at least one try always happens, even with a limit
    // of zero or less. Any outcome other than OtherCopy ends the wait at once.
    if (r != SingleInstance::Outcome::OtherCopy || relogio.elapsed() >= limite_ms) return r;
    QThread::msleep(50);
  }
}

bool atualizacao_selic_em_curso(const AmbienteInicio& ambiente) {
  return SingleInstance(arquivo_trava_selic(ambiente)).acquire() == SingleInstance::Outcome::OtherCopy;
}

QString pasta_dados_do_usuario(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(kSubpastaPrograma);
}

}  // namespace pelorn::shell
