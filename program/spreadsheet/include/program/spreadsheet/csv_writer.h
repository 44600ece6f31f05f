// The table as a CSV file that a spreadsheet set to Brazilian Portuguese
// opens column by column: UTF-8 with the byte-order mark, ';' between
// cells, lines ended by CR LF, a header row, amounts and percentages with
// the decimal comma and no thousands point (1234,56), dates dd/mm/yyyy.
// A cell holding ';', '"' or a line break is quoted; a cell that a
// spreadsheet would take for a formula (=, +, -, @, a tab or a carriage
// return first; the program writes no negative number) is led by an
// apostrophe.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "program/spreadsheet/table.h"

namespace pelorn::planilha {

std::string texto_csv(const Planilha& planilha);

// The same text in pieces: the header row (after the byte-order mark), and
// one row (its first `textos` cells as texts, whatever their columns' kind).
std::string cabecalho_csv(std::span<const Coluna> colunas);
std::string linha_csv(std::span<const Coluna> colunas, const std::vector<std::string>& celulas,
                      std::size_t textos = 0);

// The CSV form written row by row to a stream (a file, the standard
// output), the header at once. After a write that fails, nothing more is
// written and the system's error number is kept.
class EscritorCsv : public EscritorDePlanilha {
 public:
  EscritorCsv(std::ostream& destino, std::vector<Coluna> colunas);
  void linha(const Fileira& fileira) override;
  void totais(const std::vector<std::string>& celulas) override;
  bool falhou() const override { return erro_.has_value(); }
  // Flushes the stream; false when any write failed.
  bool conclui();
  // The error number of the failed write (0 when the system gave none).
  int erro() const { return erro_.value_or(0); }

 private:
  void escreve(const std::string& texto);
  std::ostream& destino_;
  std::vector<Coluna> colunas_;
  std::optional<int> erro_;
};

}  // namespace pelorn::planilha
