// The index listing report (design "consult"): the values of one index
// series in a range of dates, three date/value pairs to a line, with a page
// header and footer. One paint routine draws a page on the printer, in the
// preview and on an image; positions are in twips from the page's
// printable top left corner.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dates.h"

class QPainter;
class QPrinter;

namespace pelorn::shell {

// One line of the listing: DATA1, VALOR1 .. DATA3, VALOR3 (empty texts
// where the series ended).
struct LinhaIndices {
  std::array<std::string, 3> data;
  std::array<std::string, 3> valor;
};

// (factor - 1) x 100 with four decimals, decimal comma, no grouping.
std::string valor_indice(double fator);

// Lays the values out three to a line, read across.
std::vector<LinhaIndices> monta_linhas_indices(const std::vector<std::pair<Serial, double>>& valores);

struct CabecalhoIndices {
  QString data_hora;  // lblData
  QString indice;     // lblIndice
  QString periodo;    // lblPeriodo
  QString usuario;    // lblRodape
  QString versao;     // lblVersao
};

// "NO PERÍODO DE dd/mm/yyyy ATÉ dd/mm/yyyy" (nothing after ATÉ without an end).
QString texto_periodo(Serial inicio, std::optional<Serial> fim);

class RelatorioIndices {
 public:
  RelatorioIndices(CabecalhoIndices cabecalho, std::vector<LinhaIndices> linhas)
      : cabecalho_(std::move(cabecalho)), linhas_(std::move(linhas)) {}

  // Detail lines that fit on a page whose printable height is given in twips.
  static int linhas_por_pagina(double altura_twips);
  int numero_paginas(double altura_twips) const;

  // Draws page `pagina` (from 0); the painter works in twips.
  void paintPage(int pagina, QPainter& painter, double altura_twips) const;

  // Prints every page on the printer; false when the painting failed.
  bool imprime(QPrinter& impressora) const;

  // The listing as a screen reader reads its preview: the title, the index
  // and the period, then each value with its column headings, in the order
  // printed ("DATA 01/01/2024, VALOR 1,0000; ...").
  QString texto_lido() const;

 private:
  CabecalhoIndices cabecalho_;
  std::vector<LinhaIndices> linhas_;
};

// The title of the report and of its preview window.
extern const char* const kTituloRelatorioIndices;

// Lists the values of `sigla` from `inicio` to `fim` (inclusive; no end:
// to the last value). modo 2 previews (no printer needed), any other
// prints on the program's printer (or "Salvar como PDF"). Nothing is printed or shown when no value lies in the range.
void relatorio_indices(const std::string& sigla, Serial inicio, std::optional<Serial> fim, const std::string& versao,
                       const std::string& usuario, int modo);

}  // namespace pelorn::shell
