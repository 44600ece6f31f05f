// The command line that calculates a list of debts without opening a
// window, for offices that keep their debts in a spreadsheet or another
// system:
//
//   PelornVD --calcular ENTRADA.csv --pagamento DD/MM/AAAA
//            [--saida SAIDA.csv|SAIDA.xlsx] [--municipio CÓDIGO]
//
// ENTRADA.csv has the header receita;periodo;vencimento;valor, with
// alienacao_data and alienacao_art39 after it for capital gains (',' also
// separates, UTF-8's byte-order mark is skipped, a file not in UTF-8 is
// read as Windows-1252, one in UTF-16 or UTF-32 is refused) and one debt
// per line; "-" reads it from the standard
// input. Each line is checked and calculated
// as the calculation screen does a line typed into it, for the payment
// date, in the municipality of the personalisation or the one named. The
// result is the export's table with the column "erro" (the screen's message
// for a refused line), on the standard output as CSV or in the file named
// by --saida; each refused line is also named on the standard error. While
// the standard error is a terminal, the progress of a long list is told
// there (progress.h).
//
// The list is read, calculated and written a line at a time: the memory is
// the same for any length (list_calculation.h).
//
// It reads the user's working copy of the database (the installed copy
// while the program has never run). A working copy older than the installed
// one is first brought up to date as a start of the program does; while
// the program is open, or when the update cannot be written, the command
// says so and calculates nothing. Otherwise it writes nothing to the
// database, so it may run while the program is open. Exit code 0 when every
// line was calculated and the table written; 1 when any line was refused
// (the table is written all the same), the input could not be read, the
// working copy could not be brought up to date or the table could not be
// written (a full disk, a closed pipe: the reason is told); 2 on a wrong
// use of the command (its options, the payment date, the municipality, an
// output that is the input).
#pragma once

#include <QStringList>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dates.h"
#include "program/command_line/command_process.h"

namespace pelorn::shell {
struct AmbienteInicio;  // the program's folders (program/data/data_folder.h)
}

namespace pelorn::planilha {

inline constexpr const char* kOpcaoCalcular = "--calcular";

// Whether the program was started for the command (its first argument).
bool pede_calculo(int argc, char** argv);

// The command with the arguments after the option, on the folders of
// `ambiente`, on the date `hoje`. Answers the exit code. The arguments are
// bytes as the system gives them (names of files need not be UTF-8); a
// list of texts is taken as UTF-8.
int calcula_por_comando(const std::vector<std::string>& argumentos, const shell::AmbienteInicio& ambiente,
                        Serial hoje, std::ostream& saida, std::ostream& erros,
                        const ProcessoDoComando& processo = {});
int calcula_por_comando(const QStringList& argumentos, const shell::AmbienteInicio& ambiente, Serial hoje,
                        std::ostream& saida, std::ostream& erros, const ProcessoDoComando& processo = {});

// The whole command as main() runs it: its own core application (no
// display needed), the system's folders, today.
int executa_calculo(int argc, char** argv);

}  // namespace pelorn::planilha
