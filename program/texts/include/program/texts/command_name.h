// The command the user starts the program with, for every text that
// advises a command line ("pelorn-vesto-dabril --atualizar-selic"): the
// installed launcher's name once installed, the program's own file name
// from a build folder.
#pragma once

#include <string>

namespace pelorn::shell {

// The launcher passes its own name in this variable.
inline constexpr const char* kVariavelComando = "PELORN_COMANDO";
// The program's file name, the command from a build folder.
inline constexpr const char* kComandoPrograma = "PelornVD";

// Decides the command once, at the start of main: the launcher's name when
// it is a plain command name, else the file name of argv0, else the
// program's file name.
void registra_comando(const char* argv0);
// The command decided by registra_comando (the program's file name before).
const std::string& nome_do_comando();

}  // namespace pelorn::shell
