#include "program/spreadsheet/table.h"

#include <iterator>

#include "platform/numbers.h"
#include "program/calc_screen/field_checks.h"

namespace pelorn::planilha {
namespace {

using calc::Linha;

// The columns, in the report's order: where each takes its cell from.
struct Origem {
  Coluna coluna;
  int celula;  // column of the grid; kPeriodo and kPagamento are the line's own
};
constexpr int kPeriodo = -1;
constexpr int kPagamento = -2;
constexpr Origem kColunas[] = {
    {{"Receita", Tipo::Texto}, calc::kColReceita},
    {{"Período de apuração", Tipo::Texto}, kPeriodo},
    {{"Vencimento", Tipo::Data}, calc::kColVencimento},
    {{"Valor original", Tipo::Dinheiro}, calc::kColValorOriginal},
    {{"Multa de ofício (%)", Tipo::Percentual}, calc::kColPercMultaOficio},
    {{"Multa de ofício", Tipo::Dinheiro}, calc::kColMultaOficio},
    {{"Multa de mora (%)", Tipo::Percentual}, calc::kColPercMultaMora},
    {{"Multa de mora", Tipo::Dinheiro}, calc::kColMultaMora},
    {{"Juros (%)", Tipo::Percentual}, calc::kColPercJurosRec},
    {{"Juros", Tipo::Dinheiro}, calc::kColJuros},
    {{"Total", Tipo::Dinheiro}, calc::kColTotal},
    {{"Data de pagamento", Tipo::Data}, kPagamento},
};
constexpr Coluna kColunaErro = {"erro", Tipo::Texto};
// Where the texts of a refused line go.
constexpr std::size_t kDadas[] = {0, 1, 2, 3};

Planilha vazia(bool com_erro) {
  Planilha p;
  for (const Origem& o : kColunas) p.colunas.push_back(o.coluna);
  if (com_erro) p.colunas.push_back(kColunaErro);
  return p;
}

std::vector<std::string> linha_calculada(const Linha& l, const std::string& pagamento) {
  std::vector<std::string> r;
  for (const Origem& o : kColunas) {
    if (o.celula == kPeriodo) r.push_back(l.tb_pa);
    else if (o.celula == kPagamento) r.push_back(pagamento);
    else r.push_back(l.celulas[static_cast<std::size_t>(o.celula)]);
  }
  return r;
}

std::vector<std::string> linha_de_totais(const calc::Totais& t) {
  std::vector<std::string> r;
  for (const Origem& o : kColunas)
    r.push_back(o.coluna.tipo == Tipo::Dinheiro ? t.celulas[static_cast<std::size_t>(o.celula)] : std::string());
  r[0] = "Totais";
  return r;
}

}  // namespace

Planilha planilha_da_tela(const calc::LinhasCalculadas& linhas, const calc::Totais& totais,
                          const std::string& dt_pagamento) {
  Planilha p = vazia(false);
  for (int i = 0; i < linhas.linha_aux(); ++i) p.linhas.push_back(linha_calculada(linhas[i], dt_pagamento));
  p.totais = linha_de_totais(totais);
  return p;
}

Planilha planilha_da_lista(std::span<const LinhaDaLista> linhas, const std::string& dt_pagamento) {
  Planilha p = vazia(true);
  std::vector<Linha> calculadas;
  for (const LinhaDaLista& l : linhas) {
    std::vector<std::string> r;
    if (l.calculada) {
      r = linha_calculada(*l.calculada, dt_pagamento);
      calculadas.push_back(*l.calculada);
    } else {
      r.assign(std::size(kColunas), std::string());
      for (std::size_t i = 0; i < std::size(kDadas); ++i) r[kDadas[i]] = l.dada[i];
      r.back() = dt_pagamento;
    }
    r.push_back(l.erro);
    p.linhas.push_back(std::move(r));
  }
  calc::Totais totais = calc::totais_vazios();
  calc::soma_totais(calculadas, totais);
  p.totais = linha_de_totais(totais);
  p.totais.emplace_back();
  return p;
}

std::optional<std::int64_t> centavos(std::string_view celula) {
  if (celula.size() < 4 || !is_numeric_br(celula) || celula.find(',') != celula.size() - 3) return std::nullopt;
  return calc::centavos(celula);
}

std::optional<double> percentual(std::string_view celula) {
  if (celula.empty()) return std::nullopt;
  return parse_number_br(celula);
}

std::optional<Serial> data_da_celula(std::string_view celula) {
  const auto d = calc::data_do_texto(celula);
  if (!d || format_ddmmyyyy(*d) != celula) return std::nullopt;
  return d;
}

}  // namespace pelorn::planilha
