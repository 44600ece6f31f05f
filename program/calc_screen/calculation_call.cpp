#include "calculation_call.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "program/calc_screen/field_checks.h"
#include "period_forms.h"
#include "program/shell/money_texts.h"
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
  const Variant nulo = Variant::null();
  const Variant vencimento = data_ou_nulo(e.vcto);
  const Variant vencimento_multa = data_ou_nulo(e.dtvctomulta);
  std::string sem_separadores = e.valor;
  tirapontosevirg(sem_separadores);
  const double valor = leading_number(sem_separadores) / 100;
  const std::string periodicidade = codigo_periodicidade(e.tipo_periodo);
  PartesPeriodo partes;
  const bool tem_partes = partes_do_pa(e.pa, partes);

  o.E_CD_ORIGEM_SISTEMA = 0;
  o.E_IN_FORMA_ATUALIZACAO = 1;
  o.E_IN_CONSOLIDACAO_IMPUTACAO = 0;
  if (modo == Modo::Calculo) o.E_IN_VINCULA_LINHAS = 0;
  o.E_CD_CONDICAO_PAGAMENTO_DEBITO = e.condicao_pagamento;
  o.E_IN_DIVIDA_PEQUENO_VALOR = 0;
  o.E_IN_APROV_INDEV_CREDITO_IPI = 0;
  o.E_IN_SALDO_REMANESCENTE_REFIS = 0;
  o.E_IN_SALDO_REMANESCENTE_PAES = 0;
  o.E_IN_SUBS_MULTA_MORA = 0;
  o.E_DA_ESPONTANEA = nulo;
  o.E_DA_LANCAMENTO = nulo;
  o.E_DA_CIENCIA_NOTIFICACAO = nulo;
  o.E_IN_CALC_TRD = 2;
  o.E_DA_FINAL_TRD = nulo;
  o.E_IN_MOEDA_RETORNO = 0;
  o.E_CD_MUNICIPIO = e.cd_municipio;
  o.E_CD_UF = e.sg_uf;
  o.E_CD_NATUREZA_JURIDICA = 2;
  o.E_CD_SUBGRUPO_TRIBUTO = e.pcd_tributo;
  o.E_CD_RECEITA = inteiro16(e.receita);
  if (!periodicidade.empty()) o.E_IN_TIPO_PERIODO = periodicidade;
  if (tem_partes) {
    o.E_AN_PERIODO = partes.ano;
    o.E_ME_PERIODO = partes.mes;
    o.E_DI_PERIODO = partes.dia;
  }
  o.E_DA_BASE_ATU_MON = nulo;
  o.E_CD_MOEDA = 6;

  // Kind of debt line and the amounts that go with it.
  if (e.pin_multa_isolada == "1") {
    o.E_CD_IDENT_TIPO_CT = servico::kTipoCtMultaIsolada;
  } else if (!e.permultaof.empty() && e.dtvctomulta.size() == 10) {
    o.E_DA_VENCIMENTO_MULTA = vencimento_multa;
    o.E_PE_MULTA = parse_number_br(e.permultaof).value_or(0);
    o.E_CD_IDENT_TIPO_CT = servico::kTipoCtImpostoComMulta;
  } else {
    o.E_CD_IDENT_TIPO_CT = servico::kTipoCtImposto;
  }
  const int tipo = o.E_CD_IDENT_TIPO_CT;
  o.E_VA_IMPOSTO = tipo == servico::kTipoCtMultaIsolada ? 0 : valor;
  o.E_VA_SALDO_DEVEDOR_IMPOSTO = tipo == servico::kTipoCtMultaIsolada ? 0 : valor;
  o.E_VA_MULTA = tipo == servico::kTipoCtMultaIsolada ? valor : 0;
  o.E_VA_SALDO_DEVEDOR_MULTA = tipo == servico::kTipoCtMultaIsolada ? valor : 0;
  o.E_DA_VENCIMENTO_IMPOSTO = tipo == servico::kTipoCtMultaIsolada ? nulo : vencimento;
  o.E_DA_VENCIMENTO_MULTA = tipo == servico::kTipoCtImpostoComMulta ? vencimento_multa : tipo == servico::kTipoCtMultaIsolada ? vencimento : nulo;
  o.E_PE_MULTA = tipo == servico::kTipoCtImpostoComMulta ? parse_number_br(e.permultaof).value_or(0) : 0;
  o.E_IN_CALCULO_MULTA_MORA = tipo == servico::kTipoCtMultaIsolada ? 0 : 1;
  if (tipo == servico::kTipoCtImposto && o.E_CD_RECEITA == 4600) {
    // Alienation of property: the year and month of the sale replace those
    // of the period of assessment.
    if (!e.dtalienacao.empty()) {
      o.E_AN_PERIODO = e.dtalienacao.size() >= 4 ? e.dtalienacao.substr(e.dtalienacao.size() - 4) : e.dtalienacao;
      o.E_ME_PERIODO = e.dtalienacao.size() >= 5 ? e.dtalienacao.substr(3, 2) : std::string();
    }
    if (e.alienacao_nao) o.E_IN_CALCULO_MULTA_MORA = 2;
  }

  o.E_IN_MULTA_ATRASO_ENTREGA = 0;
  o.E_IN_PRORROGACAO = 0;
  o.E_DA_PRORROGADA_VENCTO = nulo;
  o.E_IN_PEPAR = 0;
  o.E_QT_PARCELAS = 0;
  o.E_DA_PEDIDO_PARCELAMENTO = nulo;
  o.E_DA_DEFERIMENTO_PARC_PROC = nulo;
  o.E_DA_CIENCIA_INDE_PARC = nulo;
  o.E_DA_RESCISAO_PARC = nulo;
  o.E_IN_IMPUG = 0;
  o.E_DA_CIENCIA_JULGAMENTO_IMPUG = nulo;
  o.E_DA_ARRECADACAO = data_ou_nulo(e.dtconsolidacao);
  // Interest base date of the rural land tax revenues.
  if (o.E_CD_RECEITA == 2050 || o.E_CD_RECEITA == 1070) {
    const std::string& ano = o.E_AN_PERIODO;
    std::optional<Serial> base;
    if (ano == "1997") base = date_serial(1997, 12, 31);
    else if (ano == "1998") base = date_serial(1998, 11, 30);
    else base = date_serial(static_cast<int>(leading_number(ano)), 9, 30);
    o.E_DA_BASE_JUROS = base ? Variant::date(*base) : nulo;
  } else {
    o.E_DA_BASE_JUROS = nulo;
  }
  o.E_VA_SALDO_PAGTO = 0;
  o.E_DA_JULG_CONTR_CONTRIB = nulo;
  o.E_IN_DCTF = 0;
  o.E_IN_NATUREZA_CT = inteiro16(e.pin_lcto_oficio);
  o.E_CD_RECEITA_PAGTO = 0;
  o.E_CD_SUBGRUPO_TRIBUTO_PAGTO = 0;
  o.E_VA_RECEITA_PAGTO = 0;
  o.E_VA_MULTA_PAGTO = 0;
  o.E_VA_JUROS_PAGTO = 0;
  o.E_CD_RECEITA_PAGTO = 0;
  o.E_VA_INDEB_MULTA_ENTRADA = 0;
  o.E_VA_INDEB_JUROS_ENTRADA = 0;
  o.E_CD_SUBGRUPO_TRIBUTO_PAGTO = 0;
  o.E_VA_MULTA_ISOL_ENTRADA = 0;
  o.E_VA_JUROS_ISOL_PRINCIPAL = 0;
  o.E_PE_MULTA_MORA = 0;
  o.E_VA_SALDO_AMORT_REC_ENTRADA = 0;
  o.E_IN_TIPO_DIREITO_CREDITORIO = 0;
  o.E_DA_PEDIDO_COMPENSACAO = nulo;
  o.STRING_CONEXAO(conexao);
  o.Chama_Calculo();

  ResultadoLinha r;
  const std::string erro(trim_blanks(o.S_MENSAGEM_ERRO()));
  if (!erro.empty()) {
    r.erro = erro;
    return r;
  }
  r.ok = true;
  r.aviso_condicao_32 = modo == Modo::Calculo && o.E_CD_CONDICAO_PAGAMENTO_DEBITO == 32;
  Linha& l = r.linha;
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
  return r;
}

}  // namespace pelorn::calc
