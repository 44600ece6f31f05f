// The program's command line, decided before any window or display is
// needed. Each option is one row of the table in command_options.cpp: its
// usage line and what it runs. No option (or only the internal one the
// tests use) opens the program, which needs a graphical session.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "program/command_line/standard_streams.h"

namespace pelorn::shell {

// Exit codes of the command line, as the usage lists them.
inline constexpr int kSaidaSucesso = 0;
inline constexpr int kSaidaFalha = 1;
inline constexpr int kSaidaUsoIncorreto = 2;

struct OpcaoDoComando {
  std::string_view opcao;       // "--version"
  std::string_view argumentos;  // what follows it in the usage ("[ARQUIVO]"), may be empty
  std::string_view descricao;   // the usage's text of the option ('\n' between lines); empty: not listed
  // Runs the option with the whole argument list (argv[1] is the option)
  // and answers the exit code; nullptr: the option opens the program.
  int (*executa)(int argc, char** argv, std::ostream& saida, std::ostream& erros);
};

// The table of options (command_options.cpp).
std::span<const OpcaoDoComando> opcoes_do_comando();

// The usage (--help) of the options of `opcoes`, under the command the user
// has.
std::string texto_de_uso(std::span<const OpcaoDoComando> opcoes);
// "pelorn-vesto-dabril 5.70.72+20261216.093000": the package's name and the
// version it carries.
std::string texto_da_versao();

// Whether the toolkit can open a window: the platform chosen by
// QT_QPA_PLATFORM (or the desktop's default) has its display. `variavel`
// reads the environment.
using LeVariavel = std::function<const char*(const char*)>;
bool ha_sessao_grafica(const LeVariavel& variavel);

// Why the program cannot open without a graphical session, and what the
// command line does without one.
std::string mensagem_sem_sessao_grafica();

// What main does with its arguments, on the options of `opcoes`: an option
// of its own runs and gives the exit code; an option the table does not
// know gives the usage on `erros` and the code 2; no option (or one that
// opens the program) gives nothing, and the program opens its window, when
// there is a graphical session (else the message on `erros` and the code 1).
// An option of its own does not run where the process was started with
// its standard output or its standard error closed (`fechados`): that is
// said on the other, when it is open, and the code is 1.
std::optional<int> executa_linha_de_comando(std::span<const OpcaoDoComando> opcoes, int argc, char** argv,
                                            const LeVariavel& variavel, std::ostream& saida, std::ostream& erros,
                                            const FluxosFechados& fechados = {});

}  // namespace pelorn::shell
