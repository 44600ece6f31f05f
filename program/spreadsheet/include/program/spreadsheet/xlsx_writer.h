// The table as an XLSX workbook of one sheet, "Cálculo": amounts and
// percentages as numbers in the format #,##0.00 (1.234,56 in a Brazilian
// spreadsheet), dates as dates (dd/mm/yyyy), codes, periods and messages
// as texts (never formulas), the header row frozen and bold, each column as
// wide as its widest cell, and the totals row in bold with the report's
// totals as values.
#pragma once

#include <filesystem>

#include "program/spreadsheet/table.h"

namespace pelorn::planilha {

// Writes the workbook at `arquivo`; false when the library could not.
bool grava_xlsx(const Planilha& planilha, const std::filesystem::path& arquivo);

}  // namespace pelorn::planilha
