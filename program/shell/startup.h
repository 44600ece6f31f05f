// The start-up checks: one copy of the program, the two calculation
// libraries of the same major version beside the program, the install
// manifest, the calculation object, the data folders and the per-user
// working copy of the database.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/single_instance.h"

namespace pelorn::shell {

// Messages of the start-up that the help lists among the general messages.
inline constexpr const char* kMensagemOutraCopia =
    "Já existe uma cópia do Pelorn Vesto Dabril sendo executada neste equipamento.\n"
    "Utilize Alt_TAB para ativá-la.";
inline constexpr const char* kMensagemAtualizacaoSelicEmCurso =
    "A taxa SELIC está sendo atualizada pela linha de comando neste equipamento.\n"
    "Aguarde o fim da atualização e abra o Pelorn Vesto Dabril de novo.";
inline constexpr const char* kMensagemPastaSemGravacao =
    "Não foi possível criar ou gravar a pasta de dados do Pelorn Vesto Dabril:";
inline constexpr const char* kConselhoPastaSemGravacao =
    "Verifique se o seu usuário pode gravar nessa pasta e abra o programa de novo.";
inline constexpr const char* kMensagemArquivoDeBloqueio =
    "O arquivo de bloqueio do Pelorn Vesto Dabril, que impede que o programa seja aberto duas vezes, não pode ser "
    "usado:";
inline constexpr const char* kBloqueioLink =
    "Ele é um link simbólico, e o programa não grava através de links.";
inline constexpr const char* kBloqueioPasta = "Ele é uma pasta, e não um arquivo.";
inline constexpr const char* kBloqueioNaoArquivo =
    "Ele não é um arquivo comum (é um pipe nomeado, um dispositivo ou um socket).";
inline constexpr const char* kBloqueioIlegivel = "O seu usuário não tem permissão de leitura nesse arquivo.";
inline constexpr const char* kConselhoArquivoDeBloqueio =
    "Apague esse item ou mova-o para outro lugar (o programa cria de novo o arquivo de bloqueio) e abra o programa "
    "de novo.";
inline constexpr const char* kMensagemPersonalizacaoPerdida =
    "O banco de dados de trabalho estava danificado e foi substituído pelo banco de dados instalado. "
    "Não foi possível manter a personalização: informe novamente o município de domicílio tributário.";
inline constexpr const char* kMensagemCopiaEmUso =
    "O banco de dados de trabalho está em uso por outro programa e não pôde ser substituído pelo banco de dados "
    "instalado sem perder a personalização. O banco de dados de trabalho anterior foi mantido; feche o outro "
    "programa e abra o Pelorn Vesto Dabril de novo para atualizá-lo.";

// A data folder that cannot be created or written: the folder named on a
// line of its own between the message and the advice.
std::string mensagem_pasta_sem_gravacao(const QString& pasta);

// A lock file that cannot be used: the message, the lock file on a line of
// its own, what is wrong with it, and the advice.
std::string mensagem_arquivo_de_bloqueio(const QString& arquivo, LockFileProblem problema);

// Why the lock could not be taken (SingleInstance::Outcome::NotWritable):
// the lock file's problem when it has one, else the folder's.
std::string mensagem_trava_sem_gravacao(const SingleInstance& instancia);

// The program's own version: major and minor number and the comment text
// (month and year of publication).
struct VersaoPrograma {
  int major = 0;
  int minor = 0;
  std::string comentario;
};
VersaoPrograma versao_programa();

// "Versão " + major + "." + minor.
std::string texto_versao(const VersaoPrograma& v);

// The file version of a library in the program folder: the version that
// the file name of the library carries (libcalculo.so -> libcalculo.so.72.0.0
// gives "72.0.0") and its major part (the text before the first point).
struct VersaoBiblioteca {
  bool lida = false;
  std::string versao;  // as far as it was obtained
  std::string major;
  int numero_erro = 0;
  std::string descricao_erro;
};
VersaoBiblioteca le_versao_biblioteca(const QString& pasta_programa, const QString& arquivo);

// Message 2 of the start-up for a library that failed ("Calculo" or
// "Vetrasco"), and message 3 for two majors that differ.
std::string mensagem_versao_ilegivel(const VersaoBiblioteca& v, const char* nome);
std::string mensagem_versoes_diferentes(const std::string& major_calculo, const std::string& major_servico);

// Whether the install manifest names this program folder and version.
bool instalacao_confere(const QString& pasta_programa, const VersaoPrograma& v);

// When a file was created (its modification time where the file system
// keeps no creation time).
QDateTime data_criacao(const QString& arquivo);

// Whether the working copy has to be replaced by the installed one: it is
// missing, or it was created before the installed copy.
bool precisa_copiar(std::optional<QDateTime> criacao_trabalho, const QDateTime& criacao_instalada);

// Puts a copy of the installed database in the working copy's place as one
// step: the old copy stays whole until the new one, complete and on disk,
// replaces it. ajuste, when given, runs on the new copy first (false stops
// the replacement). Answers whether the copy was replaced.
bool substitui_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                 const std::function<bool(const std::string& copia)>& ajuste = {});

// The working copy after the start-up has looked at it.
enum class CopiaDeTrabalho {
  Pronta,                     // up to date and readable, or left for the database test to report
  Reparada,                   // was damaged; replaced, the personalisation kept
  ReparadaSemPersonalizacao,  // was damaged; replaced, the personalisation unreadable or not valid
  InstaladaIlegivel,          // had to be replaced, but the installed copy cannot be read
  EmUso,                      // had to be replaced, but another program keeps it locked: left for this run
};

// Gives the user an up-to-date, readable working copy: one created before
// the installed copy (or missing) is replaced by it, and so is one that
// cannot be read through, lacks a table of the installed copy, or holds no
// row of a table that the installed copy fills (the personalisation may be
// empty). Either replacement keeps the personalisation rows when they can
// still be read and are valid in the new copy, and the SELIC months of the
// user's (selic_rows.h, planeja_transporte): those added after the new
// copy's latest month, and those corrected on the user's word unless the
// new copy holds the same rate; where the new copy has a month the user
// only added, its own rate stands. When those months cannot be written
// into the new copy, the replacement goes on and `selic_perdida` receives
// them. A copy that another program keeps locked past the wait of every
// connection is never replaced, and is used as it is for this run.
// Leftovers of replacements cut short are removed first. The installed copy
// is read through before it is copied; when it cannot be, the working copy
// is left as it is. A failure to copy is not reported: the database test
// that follows finds it.
CopiaDeTrabalho atualiza_copia_de_trabalho(const QString& instalado, const QString& trabalho,
                                           std::vector<std::int32_t>* selic_perdida = nullptr);

// The SELIC months a replacement could not keep, and how to add them again.
std::string mensagem_selic_nao_mantida(const std::vector<std::int32_t>& meses);

// The program folder as the status bar shows it: cut to 110 characters
// followed by " ..." when longer.
QString texto_pasta(const QString& pasta);

// Where the start-up looks for things.
struct AmbienteInicio {
  QString pasta_programa;      // the running program's folder
  QString raiz_dados_usuario;  // the user's data root
  QString pasta_instalada;     // folder of the installed database (the program folder)
};
AmbienteInicio ambiente_do_sistema();

// The lock file that keeps one copy of the program per user, and the
// user's data folder with the working copy of the database.
QString arquivo_trava(const AmbienteInicio& ambiente);
// The lock of the command line's SELIC update, held for its whole run (two
// updates at once are told apart from an open program), and whether one
// holds it now.
QString arquivo_trava_selic(const AmbienteInicio& ambiente);
bool atualizacao_selic_em_curso(const AmbienteInicio& ambiente);
QString pasta_dados_do_usuario(const AmbienteInicio& ambiente);

inline constexpr const char* kMensagemBancoNaoEncontrado =
    "Banco de Dados PelornVD.mdb não encontrado.\nRecomendável instalar novamente o aplicativo.";

// The user's working copy as every start prepares it: the installed copy
// must exist and the user's data folder be writable (else `falha` holds the
// message and nothing else was done); then the working copy is brought up
// to date (atualiza_copia_de_trabalho), and `estado` says how it was left.
struct PreparoDaCopia {
  std::optional<std::string> falha;
  QString pasta_dados;  // the user's data folder
  QString trabalho;     // the working copy in it
  CopiaDeTrabalho estado = CopiaDeTrabalho::Pronta;
  std::vector<std::int32_t> selic_nao_mantida;  // months a replacement could not keep (yyyymm)
};
PreparoDaCopia prepara_copia_de_trabalho(const AmbienteInicio& ambiente);

// Steps of the start-up up to the working copy, in their order; each check
// that fails shows its message and ends the program. Sets the program-wide
// title, version text, calculation object and data folders. The returned
// object holds the single-instance lock for the life of the program.
std::unique_ptr<SingleInstance> verifica_inicio(const AmbienteInicio& ambiente);

}  // namespace pelorn::shell
