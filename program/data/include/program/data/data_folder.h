// Where the program and its commands work: the program folder with the
// installed database, the user's data folder with the working copy, and the
// lock files that keep one copy of the program (and one SELIC update of the
// command line, and one update of the working copy by a command) at a time;
// the messages that name a data folder or a lock file that cannot be used.
#pragma once

#include <QString>
#include <string>

#include "platform/desktop/data_folders.h"
#include "platform/desktop/single_instance.h"

namespace pelorn::shell {

inline constexpr const char* kMensagemPastaSemGravacao =
    "Não foi possível criar ou gravar a pasta de dados do Pelorn Vesto Dabril:";
inline constexpr const char* kConselhoPastaSemGravacao =
    "Verifique se o seu usuário pode gravar nessa pasta e abra o programa de novo.";
inline constexpr const char* kConselhoPastaSemGravacaoComando =
    "Verifique se o seu usuário pode gravar nessa pasta e repita o comando.";
// What stands in the way of the data folder, and what to do about it (the
// way the window or the command goes on follows).
inline constexpr const char* kArquivoNoLugarDaPasta =
    "Há um arquivo, e não uma pasta, onde deveria estar uma pasta do caminho dela:";
inline constexpr const char* kArquivoComONomeDaPasta = "Com esse nome há um arquivo, e não uma pasta.";
inline constexpr const char* kConselhoArquivoNoLugar =
    "Mova esse arquivo para outro lugar ou mude o nome dele (o programa cria a pasta no lugar dele)";
inline constexpr const char* kConselhoDarPermissao =
    "Dê ao seu usuário permissão de gravação nessa pasta, ou indique outra pasta para os dados do programa na "
    "variável de ambiente XDG_DATA_HOME,";
inline constexpr const char* kConselhoAdministrador =
    "Peça ao administrador do sistema que dê ao seu usuário permissão de gravação nessa pasta, ou indique outra "
    "pasta para os dados do programa na variável de ambiente XDG_DATA_HOME,";
inline constexpr const char* kConselhoOutroDisco =
    "Indique uma pasta para os dados do programa num disco que permita gravação, na variável de ambiente "
    "XDG_DATA_HOME,";
// The first words of the message of each lock file that cannot be used:
// the program's, the command line's SELIC update's, the working copy's
// update by a command.
inline constexpr const char* kMensagemArquivoDeBloqueio =
    "O arquivo de bloqueio do Pelorn Vesto Dabril, que impede que o programa seja aberto duas vezes, não pode ser "
    "usado:";
inline constexpr const char* kMensagemArquivoDeBloqueioSelic =
    "O arquivo de bloqueio do Pelorn Vesto Dabril que impede duas atualizações da taxa SELIC pela linha de comando "
    "ao mesmo tempo não pode ser usado:";
inline constexpr const char* kMensagemArquivoDeBloqueioCopia =
    "O arquivo de bloqueio do Pelorn Vesto Dabril que impede que dois comandos atualizem o banco de dados de "
    "trabalho ao mesmo tempo não pode ser usado:";
inline constexpr const char* kBloqueioLink =
    "Ele é um link simbólico, e o programa não grava através de links.";
inline constexpr const char* kBloqueioPasta = "Ele é uma pasta, e não um arquivo.";
inline constexpr const char* kBloqueioNaoArquivo =
    "Ele não é um arquivo comum (é um pipe nomeado, um dispositivo ou um socket).";
inline constexpr const char* kBloqueioIlegivel = "O seu usuário não tem permissão de leitura nesse arquivo.";
inline constexpr const char* kConselhoArquivoDeBloqueio =
    "Apague esse item ou mova-o para outro lugar (o programa cria de novo o arquivo de bloqueio) e abra o programa "
    "de novo.";
inline constexpr const char* kConselhoArquivoDeBloqueioComando =
    "Apague esse item ou mova-o para outro lugar (o programa cria de novo o arquivo de bloqueio) e repita o comando.";
// A lock file of another user's that a program of his holds, in a folder
// that lets the user take its place: the program takes it once the other
// ends.
inline constexpr const char* kConselhoEspereOutroPrograma = "Espere o fim desse programa";
// One in a folder that does not let the user remove it.
inline constexpr const char* kConselhoAdministradorApague =
    "A pasta dele não permite que o seu usuário o apague ou o mova: peça ao administrador do sistema que o apague e "
    "dê ao seu usuário permissão de gravação nessa pasta (o programa cria de novo o arquivo de bloqueio)";

// Who is told: the program's window, or a command of the command line
// (which is repeated, not opened again).
enum class Destino { Programa, Comando };

// A data folder that cannot be created or written: the folder named on a
// line of its own after the message, then what is at fault (found by
// trying to make the folder again): a file where a folder of its path
// must be, a folder of the path that could not be made (named, with the
// reason and the folder's owner where it is another user), a folder the
// user may not write or reach; and advice that can work for that cause.
std::string mensagem_pasta_sem_gravacao(const QString& pasta, Destino destino = Destino::Programa);
std::string mensagem_da_pasta(const QString& pasta, const FolderFault& falha, Destino destino = Destino::Programa);

// What is known of the item at a lock file's name (SingleInstance): its
// owner where another user, whether the user may remove it, the process
// that holds it (SingleInstance::lock_file_holder).
struct ItemDeBloqueio {
  QString dono;
  bool removivel = true;
  long processo = 0;
};

// A lock file that cannot be used: the message, naming which lock it is
// (by the file's name), the lock file on a line of its own, what is wrong
// with it (and whose it is, and which process holds it, where another
// user's), and advice that can work: remove it; wait for the program that
// holds it; or, where its folder does not let the user remove it, ask the
// system's administrator to.
std::string mensagem_arquivo_de_bloqueio(const QString& arquivo, LockFileProblem problema,
                                        Destino destino = Destino::Programa, const ItemDeBloqueio& item = {});

// Why the lock could not be taken (SingleInstance::Outcome::NotWritable):
// the lock file's problem when it has one, else the folder's.
std::string mensagem_trava_sem_gravacao(const SingleInstance& instancia, Destino destino = Destino::Programa);

// Where the start-up and the commands look for things.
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
// The lock held by a command while it brings the working copy up to date
// (with the program's lock inside it), and whether one holds it now: the
// other commands wait for it, and a start waits for it rather than take
// the command for an open program.
QString arquivo_trava_copia(const AmbienteInicio& ambiente);
bool copia_em_atualizacao(const AmbienteInicio& ambiente);
// How long a command (or a start) waits for another one's update of the
// working copy.
inline constexpr int kEsperaAtualizacaoMs = 60000;
// Takes the lock, trying again while another holds it, for up to
// `limite_ms`; the last try's outcome.
SingleInstance::Outcome adquire_esperando(SingleInstance& trava, int limite_ms);
QString pasta_dados_do_usuario(const AmbienteInicio& ambiente);

}  // namespace pelorn::shell
