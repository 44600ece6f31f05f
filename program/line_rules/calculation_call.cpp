#include "program/line_rules/calculation_call.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/line_rules/field_checks.h"
#include "program/line_rules/line_refusals.h"
#include "program/line_rules/period_forms.h"
#include "program/texts/money_texts.h"
#include "service/calendar/tipos_ct.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::calc {
namespace {

Variant data_ou_nulo(std::string_view texto) {
  const auto d = data_do_texto(texto);
  return d ? Variant::date(*d) : Variant::null();
}

std::string texto_data(const Variant& v) {
  if (const auto d = v.as_date()) return format_ddmmyyyy(*d);
  if (const auto* t = v.as_text()) return *t;
  return "";
}

std::int16_t inteiro16(std::string_view texto) {
  const double v = leading_number(texto);
  if (v < -32768 || v > 32767) return 0;
  return static_cast<std::int16_t>(v);
}

// The empty date of an input the screen always leaves without a date.
struct SemData {};
constexpr SemData kSemData;

// An input that the screen gives the same value on every calculation.
class EntradaFixa {
 public:
  constexpr EntradaFixa(clsVetrasco::Integer clsVetrasco::*membro, clsVetrasco::Integer valor)
      : inteiro_(membro), valor_inteiro_(valor) {}
  constexpr EntradaFixa(clsVetrasco::Double clsVetrasco::*membro, clsVetrasco::Double valor)
      : real_(membro), valor_real_(valor) {}
  constexpr EntradaFixa(clsVetrasco::Variant clsVetrasco::*membro, SemData) : data_(membro) {}

  void poe(clsVetrasco& o) const {
    if (inteiro_) o.*inteiro_ = valor_inteiro_;
    else if (real_) o.*real_ = valor_real_;
    else o.*data_ = Variant::null();
  }

 private:
  clsVetrasco::Integer clsVetrasco::*inteiro_ = nullptr;
  clsVetrasco::Integer valor_inteiro_ = 0;
  clsVetrasco::Double clsVetrasco::*real_ = nullptr;
  clsVetrasco::Double valor_real_ = 0;
  clsVetrasco::Variant clsVetrasco::*data_ = nullptr;
};

// The fixed inputs, in the order the screen puts them; the line's own
// inputs (condition, place, revenue, period, kind and amounts, payment
// date, interest base, nature) and the linked-lines indicator go in beside
// them. Two codes of the payment inputs go in twice, where the screen has
// always put them.
using O = clsVetrasco;
const EntradaFixa kEntradasFixas[] = {
    {&O::E_CD_ORIGEM_SISTEMA, 0},
    {&O::E_IN_FORMA_ATUALIZACAO, 1},
    {&O::E_IN_CONSOLIDACAO_IMPUTACAO, 0},
    {&O::E_IN_DIVIDA_PEQUENO_VALOR, 0},
    {&O::E_IN_APROV_INDEV_CREDITO_IPI, 0},
    {&O::E_IN_SALDO_REMANESCENTE_REFIS, 0},
    {&O::E_IN_SALDO_REMANESCENTE_PAES, 0},
    {&O::E_IN_SUBS_MULTA_MORA, 0},
    {&O::E_DA_ESPONTANEA, kSemData},
    {&O::E_DA_LANCAMENTO, kSemData},
    {&O::E_DA_CIENCIA_NOTIFICACAO, kSemData},
    {&O::E_IN_CALC_TRD, 2},
    {&O::E_DA_FINAL_TRD, kSemData},
    {&O::E_IN_MOEDA_RETORNO, 0},
    {&O::E_CD_NATUREZA_JURIDICA, 2},
    {&O::E_DA_BASE_ATU_MON, kSemData},
    {&O::E_CD_MOEDA, 6},
    {&O::E_IN_MULTA_ATRASO_ENTREGA, 0},
    {&O::E_IN_PRORROGACAO, 0},
    {&O::E_DA_PRORROGADA_VENCTO, kSemData},
    {&O::E_IN_PEPAR, 0},
    {&O::E_QT_PARCELAS, 0},
    {&O::E_DA_PEDIDO_PARCELAMENTO, kSemData},
    {&O::E_DA_DEFERIMENTO_PARC_PROC, kSemData},
    {&O::E_DA_CIENCIA_INDE_PARC, kSemData},
    {&O::E_DA_RESCISAO_PARC, kSemData},
    {&O::E_IN_IMPUG, 0},
    {&O::E_DA_CIENCIA_JULGAMENTO_IMPUG, kSemData},
    {&O::E_VA_SALDO_PAGTO, 0},
    {&O::E_DA_JULG_CONTR_CONTRIB, kSemData},
    {&O::E_IN_DCTF, 0},
    {&O::E_CD_RECEITA_PAGTO, 0},
    {&O::E_CD_SUBGRUPO_TRIBUTO_PAGTO, 0},
    {&O::E_VA_RECEITA_PAGTO, 0},
    {&O::E_VA_MULTA_PAGTO, 0},
    {&O::E_VA_JUROS_PAGTO, 0},
    {&O::E_CD_RECEITA_PAGTO, 0},
    {&O::E_VA_INDEB_MULTA_ENTRADA, 0},
    {&O::E_VA_INDEB_JUROS_ENTRADA, 0},
    {&O::E_CD_SUBGRUPO_TRIBUTO_PAGTO, 0},
    {&O::E_VA_MULTA_ISOL_ENTRADA, 0},
    {&O::E_VA_JUROS_ISOL_PRINCIPAL, 0},
    {&O::E_PE_MULTA_MORA, 0},
    {&O::E_VA_SALDO_AMORT_REC_ENTRADA, 0},
    {&O::E_IN_TIPO_DIREITO_CREDITORIO, 0},
    {&O::E_DA_PEDIDO_COMPENSACAO, kSemData},
};

// The amount of the line in reais, read as the amount box reads it (its
// money text, 1.234,56, or its typing form); nothing for any other text,
// which no calculation reads as some other amount.
std::optional<double> valor_em_reais(const std::string& texto) {
  const auto lido = critica_txtvalor(texto);
  if (lido.codigo != 0) return std::nullopt;
  return static_cast<double>(centavos(lido.texto)) / 100;
}

// Condition, place, revenue and period of the line. A periodicity text the
// screen does not know, or a period text of another length, leaves those
// inputs as the previous calculation left them.
void poe_receita_e_periodo(clsVetrasco& o, const EntradaLinha& e) {
  o.E_CD_CONDICAO_PAGAMENTO_DEBITO = e.condicao_pagamento;
  o.E_CD_MUNICIPIO = e.cd_municipio;
  o.E_CD_UF = e.sg_uf;
  o.E_CD_SUBGRUPO_TRIBUTO = e.pcd_tributo;
  o.E_CD_RECEITA = inteiro16(e.receita);
  const std::string periodicidade = codigo_periodicidade(e.tipo_periodo);
  if (!periodicidade.empty()) o.E_IN_TIPO_PERIODO = periodicidade;
  PartesPeriodo partes;
  if (partes_do_pa(e.pa, partes)) {
    o.E_AN_PERIODO = partes.ano;
    o.E_ME_PERIODO = partes.mes;
    o.E_DI_PERIODO = partes.dia;
  }
}

// The kind of debt line and the amounts and due dates that go with it.
void poe_tipo_de_debito(clsVetrasco& o, const EntradaLinha& e, double valor) {
  const Variant nulo = Variant::null();
  o.E_CD_IDENT_TIPO_CT = static_cast<clsVetrasco::Integer>(tipo_da_linha(e));
  const bool multa_isolada = o.E_CD_IDENT_TIPO_CT == servico::kTipoCtMultaIsolada;
  const bool com_multa_oficio = o.E_CD_IDENT_TIPO_CT == servico::kTipoCtImpostoComMulta;
  o.E_VA_IMPOSTO = multa_isolada ? 0 : valor;
  o.E_VA_SALDO_DEVEDOR_IMPOSTO = multa_isolada ? 0 : valor;
  o.E_VA_MULTA = multa_isolada ? valor : 0;
  o.E_VA_SALDO_DEVEDOR_MULTA = multa_isolada ? valor : 0;
  o.E_DA_VENCIMENTO_IMPOSTO = multa_isolada ? nulo : data_ou_nulo(e.vcto);
  o.E_DA_VENCIMENTO_MULTA = com_multa_oficio ? data_ou_nulo(e.dtvctomulta)
                            : multa_isolada  ? data_ou_nulo(e.vcto)
                                             : nulo;
  o.E_PE_MULTA = com_multa_oficio ? parse_number_br(e.permultaof).value_or(0) : 0;
  o.E_IN_CALCULO_MULTA_MORA = multa_isolada ? 0 : 1;
  if (o.E_CD_IDENT_TIPO_CT == servico::kTipoCtImposto && o.E_CD_RECEITA == 4600) {
    // Alienation of property: the year and month of the sale replace those
    // of the period of assessment.
    if (!e.dtalienacao.empty()) {
      o.E_AN_PERIODO = e.dtalienacao.size() >= 4 ? e.dtalienacao.substr(e.dtalienacao.size() - 4) : e.dtalienacao;
      o.E_ME_PERIODO = e.dtalienacao.size() >= 5 ? e.dtalienacao.substr(3, 2) : std::string();
    }
    if (e.alienacao_nao) o.E_IN_CALCULO_MULTA_MORA = 2;
  }
}

// Interest base date of the rural land tax revenues; none for the others.
void poe_base_de_juros(clsVetrasco& o) {
  if (o.E_CD_RECEITA != 2050 && o.E_CD_RECEITA != 1070) {
    o.E_DA_BASE_JUROS = Variant::null();
    return;
  }
  const std::string& ano = o.E_AN_PERIODO;
  std::optional<Serial> base;
  if (ano == "1997") base = date_serial(1997, 12, 31);
  else if (ano == "1998") base = date_serial(1998, 11, 30);
  else base = date_serial(static_cast<int>(leading_number(ano)), 9, 30);
  o.E_DA_BASE_JUROS = base ? Variant::date(*base) : Variant::null();
}

// The results of a calculation that succeeded, as the line's grid row and
// stored results.
Linha linha_calculada(const clsVetrasco& o, const EntradaLinha& e, Modo modo, const Linha& anterior, double valor) {
  Linha l;
  l.tb_ident_tipo_ct = o.E_CD_IDENT_TIPO_CT;
  l.tb_natureza_ct = o.E_IN_NATUREZA_CT;
  l.tb_dt_pa = texto_data(o.S_DA_PA());
  l.tb_juros_principal = o.S_VA_JUR_MORA_PRI_CALC();
  l.tb_juros_multa = o.S_VA_JUROS_MULTA_CALCULADA();
  l.tb_dt_limite = texto_data(o.S_DT_LIMITE_PAGAMENTO());

  auto& c = l.celulas;
  c = anterior.celulas;
  c[kColReceita] = e.receita;
  c[kColVencimento] = e.vcto;
  if (modo == Modo::Recalculo) c[kColValorOriginal] = dinheiro(valor);
  const bool recalculo = modo == Modo::Recalculo;
  switch (l.tb_ident_tipo_ct) {
    case servico::kTipoCtImposto:
      c[kColValorOriginal] = dinheiro(o.S_VA_RECEITA_CALCULADA());
      c[kColPercJurosRec] = taxa(o.S_PE_JUROS_MORA_IMP());
      c[kColPercJurosMulta] = recalculo ? taxa(o.S_PE_JUROS_MORA_MULTA()) : "0";
      c[kColJuros] = dinheiro(o.S_VA_JUR_MORA_PRI_CALC());
      c[kColPercMultaOficio] = "0";
      c[kColMultaOficio] = "0,00";
      break;
    case servico::kTipoCtImpostoComMulta:
      c[kColValorOriginal] = dinheiro(o.S_VA_RECEITA_CALCULADA());
      c[kColPercJurosRec] = taxa(o.S_PE_JUROS_MORA_IMP());
      c[kColPercJurosMulta] = taxa(o.S_PE_JUROS_MORA_MULTA());
      c[kColJuros] = dinheiro(o.S_VA_JUROS_MORA_SOMATORIA());
      c[kColPercMultaOficio] = e.permultaof;
      c[kColMultaOficio] = dinheiro(o.S_VA_MULTA_CALCULADA());
      break;
    case servico::kTipoCtMultaIsolada:
      if (!recalculo) c[kColValorOriginal] = dinheiro(o.S_VA_MULTA_CALCULADA());
      c[kColPercJurosRec] = recalculo ? taxa(o.S_PE_JUROS_MORA_IMP()) : "0";
      c[kColPercJurosMulta] = taxa(o.S_PE_JUROS_MORA_MULTA());
      c[kColJuros] = dinheiro(recalculo ? o.S_VA_JUR_MORA_PRI_CALC() : o.S_VA_JUROS_MORA_SOMATORIA());
      c[kColPercMultaOficio] = recalculo ? "0,00" : "0";
      c[kColMultaOficio] = "0,00";
      break;
    default:
      break;
  }
  c[kColPercMultaMora] = taxa(o.S_PE_MULTA_MORA());
  c[kColMultaMora] = dinheiro(o.S_VA_MUL_MORA_PRI_CALC());
  const double total = o.S_VA_JUROS_MORA_SOMATORIA() * 100 + o.S_VA_RECEITA_CALCULADA() * 100 +
                       o.S_VA_MUL_MORA_PRI_CALC() * 100 + o.S_VA_MULTA_CALCULADA() * 100;
  std::string cents = std::to_string(std::llround(total));
  c[kColTotal] = shell::formata_valor_milhar(cents);
  return l;
}

}  // namespace

std::string dinheiro(double reais) {
  std::string cents = std::to_string(std::llround(reais * 100));
  return shell::formata_valor_milhar(cents);
}

std::string taxa(double fracao) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", fracao * 100);
  std::string s(buf);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

int tipo_da_linha(const EntradaLinha& e) {
  if (e.pin_multa_isolada == "1") return servico::kTipoCtMultaIsolada;
  if (!e.permultaof.empty() && e.dtvctomulta.size() == 10) return servico::kTipoCtImpostoComMulta;
  return servico::kTipoCtImposto;
}

ResultadoLinha calcula_linha(clsVetrasco& o, const EntradaLinha& e, const std::string& conexao, Modo modo,
                             const Linha& anterior) {
  ResultadoLinha r;
  const auto lido = valor_em_reais(e.valor);
  if (!lido) {
    r.erro = mensagem_valor(critica_txtvalor(e.valor).codigo, e.valor);
    return r;
  }
  const double valor = *lido;
  for (const EntradaFixa& entrada : kEntradasFixas) entrada.poe(o);
  // A recalculation leaves the linked-lines indicator as it was.
  if (modo == Modo::Calculo) o.E_IN_VINCULA_LINHAS = 0;
  poe_receita_e_periodo(o, e);
  poe_tipo_de_debito(o, e, valor);
  o.E_DA_ARRECADACAO = data_ou_nulo(e.dtconsolidacao);
  poe_base_de_juros(o);
  o.E_IN_NATUREZA_CT = inteiro16(e.pin_lcto_oficio);
  o.STRING_CONEXAO(conexao);
  o.Chama_Calculo();

  const std::string erro(trim_blanks(o.S_MENSAGEM_ERRO()));
  if (!erro.empty()) {
    r.erro = erro;
    return r;
  }
  r.ok = true;
  r.aviso_condicao_32 = modo == Modo::Calculo && o.E_CD_CONDICAO_PAGAMENTO_DEBITO == 32;
  r.linha = linha_calculada(o, e, modo, anterior, valor);
  return r;
}

}  // namespace pelorn::calc
