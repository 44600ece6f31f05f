// The table as a CSV file that a spreadsheet set to Brazilian Portuguese
// opens column by column: UTF-8 with the byte-order mark, ';' between
// cells, lines ended by CR LF, a header row, amounts and percentages with
// the decimal comma and no thousands point (1234,56), dates dd/mm/yyyy.
// A cell holding ';', '"' or a line break is quoted; a cell that a
// spreadsheet would take for a formula (=, +, -, @; the program writes no
// negative number) is led by an apostrophe.
#pragma once

#include <string>

#include "program/spreadsheet/table.h"

namespace pelorn::planilha {

std::string texto_csv(const Planilha& planilha);

}  // namespace pelorn::planilha
