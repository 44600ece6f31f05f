// The calculated lines of the screen: at most 30, each one row of the
// result grid (eleven cell texts) and the entries kept beside it. Line n is
// grid row n and entry n; lines stay in the order they were entered.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace pelorn::calc {

constexpr int kMaxLinhas = 30;
constexpr int kColunas = 11;

// Columns of the result grid.
enum Coluna : int {
  kColReceita = 0,
  kColVencimento = 1,
  kColValorOriginal = 2,
  kColPercMultaOficio = 3,
  kColMultaOficio = 4,
  kColPercMultaMora = 5,
  kColMultaMora = 6,
  kColPercJurosRec = 7,
  kColPercJurosMulta = 8,
  kColJuros = 9,
  kColTotal = 10,
};

struct Linha {
  std::array<std::string, kColunas> celulas;  // the grid row as shown
  // Entry texts stored by Calcular/Atualizar.
  std::string tb_percentual_multa, tb_dt_consolidacao, tb_dt_vcto_multa, tb_descricao, tb_tributo, tb_pa,
      tb_tipo_periodo, tb_dt_alienacao;
  bool tb_alienacao = false;  // "Sim" to the art. 39 question
  std::string tb_valor;  // the amount as entered (column 2 shows the calculated one)
  // Results of the calculation.
  std::string tb_dt_pa;  // date of the period of assessment, dd/mm/yyyy
  int tb_ident_tipo_ct = 0;  // 1 ordinary, 2 with ex officio fine, 3 isolated fine
  int tb_natureza_ct = 0;
  double tb_juros_principal = 0, tb_juros_multa = 0;
  std::string tb_ind_cond_pagto;  // "0" normal, "1" special condition
  std::string tb_dt_limite;       // dd/mm/yyyy: last day the amounts hold
};

class LinhasCalculadas {
 public:
  int linha_aux() const { return quantidade_; }
  bool cheia() const { return quantidade_ >= kMaxLinhas; }
  // Entry i (0..30); the one after the last line is scratch space.
  Linha& operator[](int i) { return linhas_.at(static_cast<std::size_t>(i)); }
  const Linha& operator[](int i) const { return linhas_.at(static_cast<std::size_t>(i)); }
  // Files the line at index linha_aux and counts it; false when full.
  bool acrescenta(const Linha& linha);
  // Removes line r; later lines move up one place.
  void exclui(int r);
  void limpa();

 private:
  std::array<Linha, kMaxLinhas + 1> linhas_{};
  int quantidade_ = 0;
};

// "1" when the text holds a '.' or a ',', else "0".
std::string tem_pontos_e_virg(std::string_view valor);
// Money text without its points and commas: 1.234,56 -> 123456 (cents).
void tirapontosevirg(std::string& valor);
// The amount in cents of a money text (its leading digits once stripped).
long long centavos(std::string_view texto_dinheiro);

// Totals of the money columns over lines 0..ultima_linha; the other
// columns of the totals row are fixed texts.
struct Totais {
  std::array<std::string, kColunas> celulas;
};
constexpr std::array<int, 5> kColunasDinheiro = {2, 4, 6, 9, 10};
Totais totais_vazios();  // "Totais", "", "", "---", ...
void soma_totais(const LinhasCalculadas& linhas, int ultima_linha, Totais& totais);
// The same over any number of lines (a list calculated from a file).
void soma_totais(std::span<const Linha> linhas, Totais& totais);
void zera_totais(Totais& totais);

}  // namespace pelorn::calc
