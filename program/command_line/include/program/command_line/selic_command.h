// The command line that adds SELIC months without opening a window, for
// offices that keep the program current by script:
//
//   <command> --atualizar-selic [--aceitar-correcoes] [ARQUIVO]
//
// downloads from the central bank, or reads a file saved from it. A month
// we hold at another rate than the central bank's is corrected only with
// --aceitar-correcoes; without it the command refuses, naming each one.
// It works on the user's working copy after the same repair and update a
// start makes, never while the program runs nor beside another update.
// Exit code 0 when months were added or corrected or none was new, 1 on
// any refusal or failure, 2 on a wrong use of the command.
#pragma once

#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dates.h"
#include "program/data/startup.h"

namespace pelorn::shell {

inline constexpr const char* kOpcaoAtualizarSelic = "--atualizar-selic";
inline constexpr const char* kOpcaoAceitarCorrecoes = "--aceitar-correcoes";
inline constexpr const char* kMensagemOutraAtualizacao =
    "Outra atualização da taxa SELIC está em andamento neste equipamento. Aguarde o fim dela e repita o comando.";

// "Uso: <command> --atualizar-selic [--aceitar-correcoes] [ARQUIVO]".
std::string uso_atualizacao_selic();

// Whether the program was started for the command (its first argument).
bool pede_atualizacao_selic(int argc, char** argv);

// The command with the arguments after the option, on the folders of
// `ambiente`, on the date `hoje`, with the download's time limit: what was
// added (or why not) in Portuguese lines on `saida` (`erros` for refusals
// and failures). Another command's update of the working copy is waited
// for up to `espera_copia_ms`. Answers the exit code.
int atualiza_selic_por_comando(const QStringList& argumentos, const AmbienteInicio& ambiente, Serial hoje,
                               int limite_ms, std::ostream& saida, std::ostream& erros,
                               int espera_copia_ms = kEsperaAtualizacaoMs);
// The same, the arguments as the system's bytes (a file's name need not be
// UTF-8; a list of texts above is taken as UTF-8).
int atualiza_selic_por_comando(const std::vector<std::string>& argumentos, const AmbienteInicio& ambiente,
                               Serial hoje, int limite_ms, std::ostream& saida, std::ostream& erros,
                               int espera_copia_ms = kEsperaAtualizacaoMs);

// The whole command as main() runs it: its own core application (no
// display needed), the system's proxy, the system's folders, today, 30 s
// for the download.
int executa_atualizacao_selic(int argc, char** argv);

}  // namespace pelorn::shell
