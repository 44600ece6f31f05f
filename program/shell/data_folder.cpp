#include "program/shell/data_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include "platform/desktop/data_folders.h"

namespace pelorn::shell {
namespace {

constexpr const char* kSubpastaEmpresa = "Programas TZV";
constexpr const char* kSubpastaPrograma = "Pelorn Vesto Dabril";

QString pasta_empresa(const AmbienteInicio& ambiente) {
  return QDir(ambiente.raiz_dados_usuario).filePath(kSubpastaEmpresa);
}

}  // namespace

std::string mensagem_pasta_sem_gravacao(const QString& pasta, Destino destino) {
  return std::string(kMensagemPastaSemGravacao) + "\n" + pasta.toStdString() + "\n" +
         (destino == Destino::Comando ? kConselhoPastaSemGravacaoComando : kConselhoPastaSemGravacao);
}

std::string mensagem_arquivo_de_bloqueio(const QString& arquivo, LockFileProblem problema, Destino destino) {
  const char* defeito = kBloqueioIlegivel;
  switch (problema) {
    case LockFileProblem::Link: defeito = kBloqueioLink; break;
    case LockFileProblem::Folder: defeito = kBloqueioPasta; break;
    case LockFileProblem::NotAFile: defeito = kBloqueioNaoArquivo; break;
    case LockFileProblem::Unreadable:
    case LockFileProblem::None: break;
  }
  return std::string(kMensagemArquivoDeBloqueio) + "\n" + arquivo.toStdString() + "\n" + defeito + "\n" +
         (destino == Destino::Comando ? kConselhoArquivoDeBloqueioComando : kConselhoArquivoDeBloqueio);
}

std::string mensagem_trava_sem_gravacao(const SingleInstance& instancia, Destino destino) {
  if (const LockFileProblem problema = instancia.lock_file_problem(); problema != LockFileProblem::None)
    return mensagem_arquivo_de_bloqueio(instancia.file(), problema, destino);
  return mensagem_pasta_sem_gravacao(instancia.folder(), destino);
}

AmbienteInicio ambiente_do_sistema() {
  AmbienteInicio a;
  a.pasta_programa = program_folder();
  a.raiz_dados_usuario = user_data_root();
  a.pasta_instalada = a.pasta_programa;
  return a;
}

QString arquivo_trava(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(QStringLiteral("PelornVD.lock"));
}

QString arquivo_trava_selic(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(QStringLiteral("PelornVD-selic.lock"));
}

QString arquivo_trava_copia(const AmbienteInicio& ambiente) {
  return QDir(pasta_empresa(ambiente)).filePath(QStringLiteral("PelornVD-copia.lock"));
}

bool copia_em_atualizacao(const AmbienteInicio& ambiente) {
  return SingleInstance(arquivo_trava_copia(ambiente)).acquire() == SingleInstance::Outcome::OtherCopy;
}

SingleInstance::Outcome adquire_esperando(SingleInstance& trava, int limite_ms) {
  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    const SingleInstance::Outcome r = trava.acquire();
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
