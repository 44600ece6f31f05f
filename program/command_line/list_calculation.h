// The list of the command line calculated a line at a time: the input file
// read in two passes (input_list.h), each line checked and calculated as
// the screen does a typed one, its row written at once to the standard
// output (CSV) or to the output file (CSV or XLSX, complete or not at
// all), the totals row last. Neither the lines nor the results are kept,
// so that the memory stays the same for any length of list.
#pragma once

#include <ostream>
#include <string>

#include "line_readings.h"
#include "program/line_rules/typed_line.h"
#include "program/command_line/command_process.h"

namespace pelorn::planilha {

// A spreadsheet's rows, the header and the totals row among them.
inline constexpr std::int64_t kLinhasDaPlanilha = 1'048'576;
inline constexpr std::int64_t kMaximoDeDebitos = kLinhasDaPlanilha - 2;

// The input name that stands for the standard input.
inline constexpr const char* kEntradaPadrao = "-";

struct PedidoDaLista {
  std::string entrada;  // the input file as the user named it, or kEntradaPadrao
  std::string saida;    // the output file; empty for the standard output
};

// What the readings of a refused line know (input_list.h): the
// periodicities of each code from the working database, read once per
// code, and the payment date (dd/mm/aaaa).
ContextoDaLeitura contexto_da_leitura(const std::string& dt_pagamento);

// Answers the exit code: 0 when every line was calculated and written, 1
// when any was refused, the input could not be read, there are more lines
// than a spreadsheet holds, or a write failed (each said on `erros`). The
// progress goes to the terminal of `processo`, when there is one.
int calcula_lista(const PedidoDaLista& pedido, calc::ContextoLinhas& contexto, std::ostream& saida,
                  std::ostream& erros, const ProcessoDoComando& processo = {});

}  // namespace pelorn::planilha
