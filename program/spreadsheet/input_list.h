// The debts of the command line's input file: a header
// receita;periodo;vencimento;valor, then one debt per line. ';' separates
// the cells, or ',' when the header has no ';' (an amount with its comma is
// then quoted: "10.000,00"). Cells may be quoted, with "" for a quote
// inside. A byte-order mark is skipped, lines end in LF or CR LF, blank
// lines are skipped, and a file that is not UTF-8 is read as Windows-1252
// (a spreadsheet's CSV on Windows).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelorn::planilha {

struct LinhaLida {
  int numero = 0;                     // line of the file, from 1 (the header)
  std::array<std::string, 4> campos;  // as given, without blanks around them
  std::optional<std::string> erro;    // a line that cannot be read as a debt
};

struct ListaLida {
  std::optional<std::string> erro;  // the whole file refused (its header)
  std::vector<LinhaLida> linhas;
};

ListaLida le_lista(std::string_view conteudo);

inline constexpr const char* kCabecalhoEsperado = "receita;periodo;vencimento;valor";

}  // namespace pelorn::planilha
