// The standard streams the program was started with closed (<&-, >&-,
// 2>&-). A closed number is the lowest free one: the next descriptor
// anything opens (the toolkit's own, a file) would take it, and what is
// written to the standard output or read from the standard input would go
// to that descriptor. So they are found first thing in main, before
// anything opens a descriptor, and each closed one is then given
// /dev/null; the command line refuses to run without the streams it
// writes to.
#pragma once

namespace pelorn::shell {

struct FluxosFechados {
  bool entrada = false, saida = false, erros = false;
};

// Finds the closed streams (once: later calls answer what the first
// found) and puts /dev/null on each of them.
const FluxosFechados& fluxos_fechados_no_inicio();

}  // namespace pelorn::shell
