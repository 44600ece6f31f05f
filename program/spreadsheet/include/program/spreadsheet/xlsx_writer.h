// The table as an XLSX workbook of one sheet, "Cálculo": amounts and
// percentages as numbers in the format #,##0.00 (1.234,56 in a Brazilian
// spreadsheet), dates as dates (dd/mm/yyyy), codes, periods and messages
// as texts (never formulas), the header row frozen and bold, each column as
// wide as its widest cell, and the totals row in bold with the report's
// totals as values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "program/spreadsheet/table.h"

namespace pelorn::planilha {

// The workbook written row by row: each row goes to a temporary file as
// it comes, so that the memory does not grow with the rows; the header at
// once. After a failure, nothing more is written. The library's own
// messages on the standard error are kept off it: a failure is told by
// conclui(), in the user's words.
class EscritorXlsx : public EscritorDePlanilha {
 public:
  // The library's own temporary files go to pasta_temporaria, or beside
  // arquivo when it is empty.
  EscritorXlsx(const std::filesystem::path& arquivo, std::vector<Coluna> colunas,
               const std::filesystem::path& pasta_temporaria = {});
  ~EscritorXlsx() override;
  EscritorXlsx(const EscritorXlsx&) = delete;
  EscritorXlsx& operator=(const EscritorXlsx&) = delete;
  void linha(const Fileira& fileira) override;
  void totais(const std::vector<std::string>& celulas) override;
  bool falhou() const override { return falha_.has_value(); }
  // Writes the file; nothing when written, else the reason (in Portuguese,
  // to follow "Não foi possível gravar o arquivo ...: ").
  std::optional<std::string> conclui();
  // The rows and cells written to the sheet (the header's among them; a
  // row of empty cells is not written), for the workbook's read-back.
  std::uint64_t linhas_gravadas() const { return linhas_gravadas_; }
  std::uint64_t celulas_gravadas() const { return celulas_gravadas_; }

 private:
  struct Livro;
  void escreve_linha(const std::vector<std::string>& celulas, bool total, std::size_t textos = 0);
  void confere(int erro);
  bool temporario_gravado(bool descarrega) const;
  std::unique_ptr<Livro> livro_;
  std::vector<Coluna> colunas_;
  std::vector<std::size_t> larguras_;
  std::size_t proxima_ = 0;
  std::uint64_t linhas_gravadas_ = 0, celulas_gravadas_ = 0;
  std::optional<std::string> falha_;
};

}  // namespace pelorn::planilha
