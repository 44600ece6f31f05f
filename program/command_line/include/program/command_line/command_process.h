// What the list command knows of the process it runs in: the command line
// (calc_command.h) finds it as it starts, and the list's calculation
// (list_calculation.h) tells its progress and its saves by it.
#pragma once

#include <cstddef>
#include <ostream>

namespace pelorn::planilha {

// What the command knows of the process it runs in, found as it starts:
// before anything else opens a file, which would take the descriptor of a
// closed standard input.
struct ProcessoDoComando {
  bool entrada_padrao_fechada = false;
  // The standard error when it is a terminal, where the progress of the
  // list is told, and its width in columns (0 when not known); its
  // descriptor, where a stop signal (Ctrl+C) blanks the progress line.
  std::ostream* terminal = nullptr;
  std::size_t colunas = 0;
  int descritor_do_terminal = -1;
  // Whether the standard output is that same terminal: a table written
  // there shows by its own lines how far the work is, and the progress
  // line would be written into them, so there is none.
  bool saida_no_terminal = false;
  // Whether what is written on the standard error reaches someone (it was
  // not closed at the start, nor leads to /dev/null): a save that left its
  // file empty, told there with the copy of its old content, is then not
  // told again at the next start.
  bool erros_chegam = false;
};

}  // namespace pelorn::planilha
