#include "program/spreadsheet/table.h"

#include <iterator>

#include "platform/numbers.h"
#include "program/line_rules/field_checks.h"
#include "program/texts/date_texts.h"
#include "program/texts/money_texts.h"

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
constexpr std::size_t kVencimentoDado = 2, kValorDado = 3;

// A refused line's due date as the date box reads it (dd/mm/yyyy: a date
// cell), and its amount as the one reading of an amount takes it (the
// grid's 1.234,56: a number cell), whatever form each was given in; a text
// neither reading takes stays as given. A sum of the amounts of the lines
// still to be calculated so misses only those whose amount is no amount.
std::string vencimento_dado(const std::string& texto) { return shell::formata_data(texto).value_or(texto); }

std::string valor_dado(const std::string& texto) {
  const auto digitado = shell::le_forma_do_valor(texto);
  const auto digitos = digitado ? shell::normaliza_valor(*digitado) : std::nullopt;
  if (!digitos) return texto;
  const std::string lido = shell::formata_valor_milhar(*digitos);
  // Not past the digits a sheet's number holds exactly.
  return centavos(lido) ? lido : texto;
}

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
  for (int i = 0; i < linhas.linha_aux(); ++i) p.linhas.push_back({linha_calculada(linhas[i], dt_pagamento)});
  p.totais = linha_de_totais(totais);
  return p;
}

Planilha planilha_da_lista(std::span<const LinhaDaLista> linhas, const std::string& dt_pagamento) {
  Planilha p;
  p.colunas = TabelaDaLista::colunas();
  TabelaDaLista tabela(dt_pagamento);
  for (const LinhaDaLista& l : linhas) p.linhas.push_back(tabela.linha(l));
  p.totais = tabela.totais();
  return p;
}

TabelaDaLista::TabelaDaLista(std::string dt_pagamento) : dt_pagamento_(std::move(dt_pagamento)) {}

std::vector<Coluna> TabelaDaLista::colunas() { return vazia(true).colunas; }

Fileira TabelaDaLista::linha(const LinhaDaLista& l) {
  std::vector<std::string> r;
  if (l.calculada) {
    r = linha_calculada(*l.calculada, dt_pagamento_);
    const calc::Linha par[] = {somas_, *l.calculada};
    calc::Totais somas = calc::totais_vazios();
    calc::soma_totais(par, somas);
    for (int c : calc::kColunasDinheiro)
      somas_.celulas[static_cast<std::size_t>(c)] = somas.celulas[static_cast<std::size_t>(c)];
  } else {
    r.assign(std::size(kColunas), std::string());
    for (std::size_t i = 0; i < std::size(kDadas); ++i) r[kDadas[i]] = l.dada[i];
    if (l.no_lugar) {
      r[kVencimentoDado] = vencimento_dado(r[kVencimentoDado]);
      r[kValorDado] = valor_dado(r[kValorDado]);
    }
    r.back() = dt_pagamento_;
  }
  r.push_back(l.erro);
  // The texts given lead the row.
  static_assert(kDadas[std::size(kDadas) - 1] == std::size(kDadas) - 1);
  return {std::move(r), !l.calculada && !l.no_lugar ? std::size(kDadas) : 0};
}

std::vector<std::string> TabelaDaLista::totais() const {
  calc::Totais totais = calc::totais_vazios();
  calc::soma_totais(std::span<const calc::Linha>(&somas_, 1), totais);
  std::vector<std::string> r = linha_de_totais(totais);
  r.emplace_back();
  return r;
}

std::optional<std::int64_t> centavos(std::string_view celula) {
  // Digits, in groups of three after the first when points part them, a
  // comma and two digits.
  const auto virgula = celula.find(',');
  if (virgula == std::string_view::npos || virgula == 0 || virgula != celula.size() - 3) return std::nullopt;
  const std::string_view inteiros = celula.substr(0, virgula);
  const bool com_pontos = inteiros.find('.') != std::string_view::npos;
  const std::size_t digitos = inteiros.size() - (com_pontos ? inteiros.size() / 4 : 0) + 2;
  if (digitos > kDigitosDeUmNumero) return std::nullopt;
  if (com_pontos && inteiros.size() % 4 == 0) return std::nullopt;  // a point first, or four digits before it
  const auto digito = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < inteiros.size(); ++i) {
    const bool lugar_do_ponto = com_pontos && (inteiros.size() - i) % 4 == 0;
    const bool ponto = inteiros[i] == '.';
    if (lugar_do_ponto != ponto || (!ponto && !digito(inteiros[i]))) return std::nullopt;
  }
  if (!digito(celula[virgula + 1]) || !digito(celula[virgula + 2])) return std::nullopt;
  return calc::centavos(celula);
}

std::optional<double> percentual(std::string_view celula) {
  if (celula.empty()) return std::nullopt;
  return parse_number_br(celula);
}

std::optional<Serial> data_da_celula(std::string_view celula) {
  const auto d = calc::data_do_texto(celula);
  if (!d || format_ddmmyyyy(*d) != celula || ymd_of(*d).year < kPrimeiroAnoDeUmaData) return std::nullopt;
  return d;
}

}  // namespace pelorn::planilha
