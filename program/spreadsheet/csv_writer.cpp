#include "program/spreadsheet/csv_writer.h"

namespace pelorn::planilha {
namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";
constexpr const char* kFimDeLinha = "\r\n";

std::string celula(const std::string& texto, Tipo tipo) {
  std::string t = texto;
  if (tipo == Tipo::Dinheiro && centavos(texto)) std::erase(t, '.');
  // Any cell: the texts of a refused line stand in columns of every kind.
  if (!t.empty() && (t[0] == '=' || t[0] == '+' || t[0] == '-' || t[0] == '@'))
    t.insert(0, 1, '\'');
  if (t.find_first_of(";\"\r\n") == std::string::npos) return t;
  std::string q = "\"";
  for (char c : t) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

void linha(std::string& saida, const Planilha& p, const std::vector<std::string>& celulas) {
  for (std::size_t i = 0; i < p.colunas.size(); ++i) {
    if (i > 0) saida += ';';
    if (i < celulas.size()) saida += celula(celulas[i], p.colunas[i].tipo);
  }
  saida += kFimDeLinha;
}

}  // namespace

std::string texto_csv(const Planilha& p) {
  std::string saida = kBom;
  std::vector<std::string> titulos;
  for (const Coluna& c : p.colunas) titulos.emplace_back(c.titulo);
  for (std::size_t i = 0; i < titulos.size(); ++i) saida += (i ? ";" : "") + titulos[i];
  saida += kFimDeLinha;
  for (const auto& l : p.linhas) linha(saida, p, l);
  linha(saida, p, p.totais);
  return saida;
}

}  // namespace pelorn::planilha
