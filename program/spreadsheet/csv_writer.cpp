/*
 * Turns a table into CSV text. Each cell is stripped of thousands points when it is a readable
 * amount, led by an apostrophe when it starts like a formula, and quoted when needed. Cells are
 * joined by ';' under a header row. EscritorCsv writes the same pieces to a stream as they come
 * and keeps the errno of the first failed write.
 */
#include "program/spreadsheet/csv_writer.h"

#include <cerrno>

namespace pelorn::planilha {
namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kFimDeLinha = "\r\n";
// What a spreadsheet takes for the start of a formula, also behind a tab
// or a carriage return.
constexpr std::string_view kInicioDeFormula = "=+-@\t\r";

std::string celula(const std::string& texto, Tipo tipo) {
  std::string t = texto;
  // "1.234,56" becomes "1234,56" only when centavos reads it as money, so the texts of a refused
  // line are left as they are.
  if (tipo == Tipo::Dinheiro && centavos(texto)) std::erase(t, '.');
  // Any cell: the texts of a refused line stand in columns of every kind.
  if (!t.empty() && kInicioDeFormula.find(t[0]) != std::string_view::npos) t.insert(0, 1, '\'');
  if (t.find_first_of(";\"\r\n") == std::string::npos) return t;
  std::string q = "\"";
  // Quotes inside a cell are doubled: a"b becomes "a""b".
  for (char c : t) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

std::string cabecalho_csv(std::span<const Coluna> colunas) {
  std::string saida = kBom;
  for (std::size_t i = 0; i < colunas.size(); ++i) saida.append(i ? ";" : "").append(colunas[i].titulo);
  return saida + kFimDeLinha;
}

std::string linha_csv(std::span<const Coluna> colunas, const std::vector<std::string>& celulas, std::size_t textos) {
  std::string saida;
  for (std::size_t i = 0; i < colunas.size(); ++i) {
    if (i > 0) saida += ';';
    // A row with fewer cells than columns gets empty cells after its separators.
    if (i < celulas.size()) saida += celula(celulas[i], i < textos ? Tipo::Texto : colunas[i].tipo);
  }
  return saida + kFimDeLinha;
}

std::string texto_csv(const Planilha& p) {
  std::string saida = cabecalho_csv(p.colunas);
  for (const auto& l : p.linhas) saida += linha_csv(p.colunas, l.celulas, l.textos);
  return saida + linha_csv(p.colunas, p.totais);
}

EscritorCsv::EscritorCsv(std::ostream& destino, std::vector<Coluna> colunas)
    : destino_(destino), colunas_(std::move(colunas)) {
  escreve(cabecalho_csv(colunas_));
}

void EscritorCsv::linha(const Fileira& fileira) { escreve(linha_csv(colunas_, fileira.celulas, fileira.textos)); }

void EscritorCsv::totais(const std::vector<std::string>& celulas) { escreve(linha_csv(colunas_, celulas)); }

bool EscritorCsv::conclui() {
  if (!falhou()) {
    // errno is cleared first, so a failure with no system error records 0 rather than an older
    // value.
    errno = 0;
    destino_.flush();
    if (!destino_) erro_ = errno;
  }
  return !falhou();
}

void EscritorCsv::escreve(const std::string& texto) {
  // After a failure, nothing more is written and the first error number stays.
  if (falhou()) return;
  errno = 0;
  destino_.write(texto.data(), static_cast<std::streamsize>(texto.size()));
  if (!destino_) erro_ = errno;
}

}  // namespace pelorn::planilha
