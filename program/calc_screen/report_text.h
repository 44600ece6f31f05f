// The calculation report as text for a line printer: every calculated line
// a block of labelled values with their percentages, six blocks a page,
// each page opened by a header and closed by its number, and a totals
// block after the last line.
//
// Columns count from 1. "tab n" moves to column n of the current line, or
// to column n of the next line when the position is already beyond it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "program/line_rules/line_store.h"

namespace pelorn::calc {

class ImpressoraLinhas {
 public:
  ImpressoraLinhas& tab(int coluna);
  ImpressoraLinhas& texto(std::string_view t);
  void fim_linha();
  void linha_vazia() { fim_linha(); }
  void nova_pagina();
  // Pages, each a list of lines (the last page is closed by fim_documento).
  void fim_documento();
  const std::vector<std::vector<std::string>>& paginas() const { return paginas_; }

 private:
  std::vector<std::vector<std::string>> paginas_;
  std::vector<std::string> pagina_;
  std::string linha_;
  std::size_t coluna_ = 1;  // characters, not bytes
};

struct DadosRelatorio {
  const LinhasCalculadas* linhas = nullptr;
  const Totais* totais = nullptr;
  std::string dt_pagamento;  // text of txtdtconsolidacao
  std::string hoje;          // strDate
};

std::vector<std::vector<std::string>> texto_relatorio(const DadosRelatorio& d);

}  // namespace pelorn::calc
