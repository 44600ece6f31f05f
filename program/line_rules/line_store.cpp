/*
 * Keeps calculated lines in a fixed array, with a count of the entries in use, and sums their
 * money columns into a totals row. Amounts are read back from their formatted cells as whole cents
 * by dropping dots and commas. They are added as integers and written again with thousands
 * separators, so totals carry no floating-point rounding.
 */
#include "program/line_rules/line_store.h"

#include <algorithm>
#include <vector>

#include "platform/numbers.h"
#include "program/texts/money_texts.h"

namespace pelorn::calc {

bool LinhasCalculadas::acrescenta(const Linha& linha) {
  // Once cheia() reports the store full, the line is refused with false and nothing changes.
  if (cheia()) return false;
  linhas_[static_cast<std::size_t>(quantidade_)] = linha;
  ++quantidade_;
  return true;
}

// Shifts each later line down one place, so the lines stay contiguous from index 0; an index
// outside the lines in use is ignored.
void LinhasCalculadas::exclui(int r) {
  if (r < 0 || r >= quantidade_) return;
  for (int i = r; i < quantidade_; ++i) linhas_[static_cast<std::size_t>(i)] = linhas_[static_cast<std::size_t>(i + 1)];
  linhas_[static_cast<std::size_t>(quantidade_)] = Linha{};
  --quantidade_;
  // When the last line goes, every entry is reset, not only the one vacated.
  if (quantidade_ == 0) limpa();
}

void LinhasCalculadas::limpa() {
  linhas_.fill(Linha{});
  quantidade_ = 0;
}

std::string tem_pontos_e_virg(std::string_view valor) {
  // The answer is the text "1" or "0", not a bool.
  return valor.find_first_of(".,") != std::string_view::npos ? "1" : "0";
}

void tirapontosevirg(std::string& valor) {
  std::erase_if(valor, [](char c) { return c == '.' || c == ','; });
}

// Example: "1.234,56" becomes "123456" and then 123456 cents. Digits are read only up to the first
// non-digit and at most 18 of them, which keeps the value inside long long.
long long centavos(std::string_view texto) {
  std::string s(texto);
  tirapontosevirg(s);
  std::size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  long long v = 0;
  for (std::size_t i = 0; i < n && i < 18; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

Totais totais_vazios() {
  Totais t;
  // The row shown before any sum: a label in the first cell and "---" in four cells.
  t.celulas = {"Totais", "", "", "---", "", "---", "", "---", "---", "", ""};
  return t;
}

void soma_totais(const LinhasCalculadas& linhas, int ultima_linha, Totais& totais) {
  const int ultima = std::min(ultima_linha, kMaxLinhas);
  if (ultima < 0) return;
  std::vector<Linha> somadas;
  for (int r = 0; r <= ultima; ++r) somadas.push_back(linhas[r]);
  soma_totais(somadas, totais);
}

// Empty cells are skipped, so a line without an amount in a column adds nothing; the cents total
// is passed as a digit text to formata_valor_milhar.
void soma_totais(std::span<const Linha> linhas, Totais& totais) {
  for (int c : kColunasDinheiro) {
    long long total = 0;
    for (const Linha& l : linhas) {
      const std::string& cel = l.celulas[static_cast<std::size_t>(c)];
      if (!cel.empty()) total += centavos(cel);
    }
    std::string digitos = std::to_string(total);
    totais.celulas[static_cast<std::size_t>(c)] = shell::formata_valor_milhar(digitos);
  }
}

// Clears only the money columns; the label and the other cells stay.
void zera_totais(Totais& totais) {
  for (int c : kColunasDinheiro) totais.celulas[static_cast<std::size_t>(c)].clear();
}

}  // namespace pelorn::calc
