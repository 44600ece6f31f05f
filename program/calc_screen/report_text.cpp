#include "report_text.h"

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/line_rules/field_checks.h"

namespace pelorn::calc {

ImpressoraLinhas& ImpressoraLinhas::tab(int coluna) {
  const auto c = static_cast<std::size_t>(coluna < 1 ? 1 : coluna);
  if (coluna_ > c) fim_linha();
  linha_.append(c - coluna_, ' ');
  coluna_ = c;
  return *this;
}

ImpressoraLinhas& ImpressoraLinhas::texto(std::string_view t) {
  linha_ += t;
  coluna_ += utf8_length(t);
  return *this;
}

void ImpressoraLinhas::fim_linha() {
  pagina_.push_back(linha_);
  linha_.clear();
  coluna_ = 1;
}

void ImpressoraLinhas::nova_pagina() {
  if (!linha_.empty()) fim_linha();
  paginas_.push_back(std::move(pagina_));
  pagina_.clear();
}

void ImpressoraLinhas::fim_documento() {
  if (!linha_.empty()) fim_linha();
  if (!pagina_.empty()) nova_pagina();
}

namespace {

constexpr const char* kCondicaoNormal = "Condição de pagamento utilizada: Normal, sem regras especiais.";
constexpr const char* kCondicaoEspecial =
    "Condição de pagamento utilizada: Art. 1º, da Lei 11.941/09, c.c. art. 2º, da Lei 12.996/14.";

void a_direita(ImpressoraLinhas& p, std::string_view valor) {
  p.tab(53 - static_cast<int>(utf8_length(valor)) - 4).texto(valor);
}

std::string percentual(std::string_view celula) {
  return format_number(parse_number_br(celula).value_or(leading_number(celula)), "##0.00") + "%";
}

void cabecalho(ImpressoraLinhas& p, const DadosRelatorio& d) {
  p.linha_vazia();
  p.linha_vazia();
  p.tab(2).texto("SISTEMA PELORN VESTO DABRIL").tab(86).texto("DATA: " + d.hoje).fim_linha();
  p.tab(2).texto("RELACAO DAS RECEITAS CALCULADAS").fim_linha();
  p.tab(2).texto("CALCULO PARA PAGAMENTO EM :" + d.dt_pagamento).fim_linha();
  p.tab(70).texto("PERIODO DE").fim_linha();
  p.tab(2).texto("RECEITA").tab(13).texto("VENCIMENTO").tab(32).texto("VALORES (R$)").tab(53).texto("PERCENTUAL");
  p.tab(70).texto("APURACAO").fim_linha();
  p.linha_vazia();
  p.linha_vazia();
}

void numero_pagina(ImpressoraLinhas& p, int pagina) {
  p.tab(70).texto("Pág.: " + format_number(pagina, "##")).fim_linha();
}

}  // namespace

std::vector<std::vector<std::string>> texto_relatorio(const DadosRelatorio& d) {
  ImpressoraLinhas p;
  const LinhasCalculadas& linhas = *d.linhas;
  int pagina = 1;
  std::string condicao;
  int i = 0;
  for (; i <= kMaxLinhas; ++i) {
    if (i % 6 == 0) cabecalho(p, d);
    if (i >= linhas.linha_aux()) break;
    const Linha& l = linhas[i];
    const auto& c = l.celulas;
    if (c[kColReceita].empty() || c[kColReceita] == " ") break;
    if (l.tb_ind_cond_pagto == "0") condicao = kCondicaoNormal;
    else if (l.tb_ind_cond_pagto == "1")
      condicao = condicao_especial_vale(d.dt_pagamento) ? kCondicaoEspecial : kCondicaoNormal;
    std::string a, b, cc;
    if (is_numeric_br(c[kColReceita]) && leading_number(c[kColReceita]) == 4600) {
      a = "Data de alienação = " + l.tb_dt_alienacao;
      b = "Ganho de Capital apurado na alienação de imóvel residencial";
      cc = std::string("para o qual não se aplicou o art. 39 da Lei 11.196/2005 = ") + (l.tb_alienacao ? "Sim" : "Não");
    }
    p.tab(2).texto(c[kColReceita]);
    p.tab(13).texto(c[kColVencimento]);
    p.tab(13).texto("ORIGINAL");
    a_direita(p, c[kColValorOriginal]);
    p.tab(53).texto("-");
    p.tab(70).texto(l.tb_pa).fim_linha();
    p.tab(13).texto(l.tb_dt_vcto_multa);
    p.tab(13).texto("MULTA OFICIO");
    a_direita(p, c[kColMultaOficio]);
    p.tab(53).texto(percentual(c[kColPercMultaOficio])).fim_linha();
    p.tab(13).texto("MULTA MORA");
    a_direita(p, c[kColMultaMora]);
    p.tab(53).texto(percentual(c[kColPercMultaMora])).fim_linha();
    p.tab(13).texto("(A) JUROS RECEITA");
    a_direita(p, format_number(l.tb_juros_principal, "###,##0.00"));
    p.tab(53).texto(percentual(c[kColPercJurosRec]));
    p.tab(86).texto(condicao).fim_linha();
    p.tab(13).texto("(B) JUROS MULTA");
    a_direita(p, format_number(l.tb_juros_multa, "###,##0.00"));
    p.tab(53).texto(percentual(c[kColPercJurosMulta]));
    p.tab(86).texto(a).fim_linha();
    p.tab(86).texto(b).fim_linha();
    p.tab(13).texto("TOTAL");
    a_direita(p, c[kColTotal]);
    p.tab(86).texto(cc).fim_linha();
    p.linha_vazia();
    p.linha_vazia();
    if (i % 6 == 5) {
      for (int k = 0; k < 17; ++k) p.linha_vazia();
      numero_pagina(p, pagina);
      p.nova_pagina();
      ++pagina;
    }
  }
  const auto& t = d.totais->celulas;
  p.tab(32).texto("TOTAIS").fim_linha();
  const std::pair<const char*, int> totais[] = {{"ORIGINAL:", kColValorOriginal},
                                                {"MULTA DE OFÍCIO:", kColMultaOficio},
                                                {"MULTA DE MORA:", kColMultaMora},
                                                {"JUROS DE MORA (A+B):", kColJuros},
                                                {"TOTAL GERAL:", kColTotal}};
  for (const auto& [rotulo, col] : totais) p.tab(2).texto(rotulo).tab(32).texto(t[static_cast<std::size_t>(col)]).fim_linha();
  const int n = 4 - (i % 6);
  for (int g = 0; g <= n; ++g)
    for (int k = 0; k < 10; ++k) p.linha_vazia();
  for (int k = 0; k < 21; ++k) p.linha_vazia();
  numero_pagina(p, pagina);
  p.fim_documento();
  return p.paginas();
}

}  // namespace pelorn::calc
