// The calculation run: Chama_Calculo opens the thread's connection, clears
// the outputs, runs Processa_Calculo (load and check every input, settle
// the payment condition, calculate, impute, store the outputs) and works
// out the last payment date. It never throws: every failure is the text of
// S_MENSAGEM_ERRO, led by the error number.
#include <optional>
#include <string>

#include "platform/database.h"
#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/conexao.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/indices.h"
#include "service/calendar/tipos_ct.h"
#include "carregadores.h"
#include "erros_servico.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;
using pelorn::Variant;

// The date a value holds, or the runtime's type-mismatch failure.
Serial data_exigida(const Variant& v, const char* o_que) { return exige_data(v, o_que); }

void carrega_entradas(clsVetrasco& o, Dados_Calculo& d, std::string& texto_periodo);

// The body of a run, steps 2 to 8, without an error trap of its own: a
// nested run that fails ends the run that started it.
void executa_calculo(clsVetrasco& o) {
  Dados_Calculo& d = dados();
  // 2. Work fields reset, no message yet.
  inicia_calculo(d);
  Acesso::saidas(o).S_MENSAGEM_ERRO.clear();
  // 3. Last SELIC date, which the payment-date loader checks against.
  d.DT_ULTIMA_SELIC = Ultima_Data_Selic(Conexao_BD());
  // 4. Inputs loaded and checked.
  std::string texto_periodo;
  carrega_entradas(o, d, texto_periodo);
  // 5. Payment condition rewritten; 6. amounts, fine and interest (not for
  // consolidation 7); 7. imputation of the payment; 8. outputs stored.
  Reescreve_Condicao_Pagamento(o, d);
  if (d.E_IN_CONSOLIDACAO_IMPUTACAO != 7) Calcula_Valores(o, d);
  Imputa_Pagamento(d);
  Armazena_Saidas(o, d);
}

// Rows 1 to 22 of the loading order.
void carrega_entradas(clsVetrasco& o, Dados_Calculo& d, std::string& texto_periodo) {
  carrega_E_IN_FORMA_ATUALIZACAO(o, d);       // 1: form of update
  carrega_E_IN_CONSOLIDACAO_IMPUTACAO(o, d);  // 2: consolidation
  carrega_E_CD_IDENT_TIPO_CT(o, d);           // 3: kind of debt record
  carrega_E_CD_ORIGEM_SISTEMA(o, d);          // 4: origin
  if (d.E_CD_ORIGEM_SISTEMA != 3) {           // 5: defaults over the caller's factors
    o.E_PE_MULTA_MORA = 999;
    o.E_Fa_Jusod_T = 0;
    o.E_Fa_Jusad_T = 0;
    o.E_Fa_Jusod_M = 0;
    o.E_Fa_Jusad_M = 0;
    o.E_Fa_Juc = 0;
    o.E_Fa_Jutrd_T = 1;
    o.E_Fa_Jutrd_M = 1;
    o.E_Fa_Coc = 1;
  }
  carrega_E_CD_CONDICAO_PAGAMENTO_DEBITO(o, d);  // 6: payment condition
  d.CD_COND_PAG_DEBITO_EFETIV_EMP = o.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  carrega_E_DA_ARRECADACAO(o, d);  // 7: payment date, place and linked lines
  carrega_E_IN_CALC_TRD(o, d);
  carrega_E_DA_FINAL_TRD(o, d);
  carrega_E_CD_MUNICIPIO(o, d);
  carrega_E_CD_UF(o, d);
  carrega_E_CD_NATUREZA_JURIDICA(o, d);
  carrega_E_IN_TIPO_PERIODO(o, d);
  carrega_E_DA_PEDIDO_COMPENSACAO(o, d);
  carrega_E_IN_VINCULA_LINHAS(o, d);
  carrega_E_IN_TIPO_DIREITO_CREDITORIO_1(o, d);
  texto_periodo = Texto_Periodo_Calculo(o, d);  // 8: period text
  Critica_Texto_Periodo(d, texto_periodo);
  carrega_E_CD_RECEITA(o, d);  // 9: revenue, currency and special-programme indicators
  carrega_E_CD_SUBGRUPO_TRIBUTO(o, d);
  carrega_E_IN_TIPO_DIREITO_CREDITORIO_2(o, d);
  carrega_E_IN_SUBS_MULTA_MORA(o, d);
  carrega_E_DA_CIENCIA_NOTIFICACAO(o, d);
  carrega_E_CD_MOEDA(o, d);
  carrega_E_DA_BASE_ATU_MON(o, d);
  carrega_E_IN_DIVIDA_PEQUENO_VALOR(o, d);
  carrega_E_IN_APROV_INDEV_CREDITO_IPI(o, d);
  carrega_E_IN_SALDO_REMANESCENTE_REFIS(o, d);
  carrega_E_IN_SALDO_REMANESCENTE_PAES(o, d);
  carrega_E_IN_MOEDA_RETORNO(o, d);
  carrega_E_VA_SALDO_PAGTO(o, d);  // 10: payment balance
  // 11: the tax part
  const auto copia_data = [](const Variant& membro, Variant& campo, std::int32_t& aaaammdd) {
    const std::optional<Serial> data = data_de(membro);
    campo = data ? Variant::date(*data) : membro;
    aaaammdd = Data_AAAAMMDD(campo);
  };
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImposto || d.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta) {
    carrega_E_DA_VENCIMENTO_IMPOSTO(o, d);
    carrega_E_VA_IMPOSTO(o, d);
    carrega_E_VA_SALDO_DEVEDOR_IMPOSTO(o, d);
    if (d.E_VA_SALDO_DEVEDOR_IMPOSTO > d.E_VA_IMPOSTO) levanta_erro_calculo(erro_servico(21040));
  } else if (d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada || d.E_CD_IDENT_TIPO_CT == kTipoCtMultaSubstituida) {
    copia_data(o.E_DA_VENCIMENTO_MULTA, d.E_DA_VENCIMENTO_IMPOSTO, d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD);
    d.E_VA_IMPOSTO = 0;
    d.E_VA_SALDO_DEVEDOR_IMPOSTO = 0;
  }
  // 12: the fine part
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta || d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) {
    carrega_E_DA_VENCIMENTO_MULTA(o, d);
    carrega_E_VA_MULTA(o, d);
    carrega_E_VA_SALDO_DEVEDOR_MULTA(o, d);
  } else if (d.E_CD_IDENT_TIPO_CT == kTipoCtImposto || d.E_CD_IDENT_TIPO_CT == kTipoCtMultaSubstituida) {
    copia_data(o.E_DA_VENCIMENTO_IMPOSTO, d.E_DA_VENCIMENTO_MULTA, d.E_DA_VENCIMENTO_MULTA_AAAAMMDD);
    d.E_VA_MULTA = 0;
    d.E_VA_SALDO_DEVEDOR_MULTA = 0;
  }
  carrega_E_DA_ESPONTANEA(o, d);  // 13: dates, fine indicators and instalments
  carrega_E_DA_LANCAMENTO(o, d);
  carrega_E_DA_PRORROGADA_VENCTO(o, d);
  carrega_E_IN_PRORROGACAO(o, d);
  carrega_E_PE_MULTA(o, d);
  carrega_E_IN_MULTA_ATRASO_ENTREGA(o, d);
  carrega_E_IN_CALCULO_MULTA_MORA(o, d);
  carrega_E_IN_PEPAR(o, d);
  carrega_E_IN_IMPUG(o, d);
  carrega_E_QT_PARCELAS(o, d);
  carrega_E_DA_PEDIDO_PARCELAMENTO(o, d);
  carrega_E_DA_DEFERIMENTO_PARC_PROC(o, d);
  carrega_E_DA_RESCISAO_PARC(o, d);
  carrega_E_DA_CIENCIA_INDE_PARC(o, d);
  carrega_E_DA_CIENCIA_JULGAMENTO_IMPUG(o, d);
  Critica_Periodo_Apuracao(o, d, texto_periodo);  // 14: period of assessment
  if (d.E_IN_PRORROGACAO == 0 && data_de(o.E_DA_PRORROGADA_VENCTO)) {  // 15: extended due date
    if (d.E_CD_IDENT_TIPO_CT == kTipoCtImposto) {
      d.E_DA_VENCIMENTO_IMPOSTO = d.E_DA_PRORROGADA_VENCTO;
      d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = d.E_DA_PRORROGADA_VENCTO_AAAAMMDD;
    } else {
      d.E_DA_VENCIMENTO_MULTA = d.E_DA_PRORROGADA_VENCTO;
      d.E_DA_VENCIMENTO_MULTA_AAAAMMDD = d.E_DA_PRORROGADA_VENCTO_AAAAMMDD;
    }
  }
  Critica_Consistencia_Entradas(o, d);  // 16: consistency check
  if (o.E_CD_CONDICAO_PAGAMENTO_DEBITO == 10) {  // 17: condition 10 given by the caller
    const clsVetrasco::Integer salva = 10;
    o.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
    executa_calculo(o);
    o.E_CD_CONDICAO_PAGAMENTO_DEBITO = salva;
    d.E_CD_CONDICAO_PAGAMENTO_DEBITO = 10;
    d.CD_COND_PAG_DEBITO_EFETIV_EMP = 10;
    if (d.VA_MULTA_MORA_CALCULADA + d.VA_RECEITA_CALCULADA + d.VA_MULTA_CALCULADA + d.VA_JUROS_MORA_SOMATORIA >
        10000)
      levanta_erro_calculo(erro_servico(21291));
  }
  carrega_E_DA_BASE_JUROS(o, d);  // 18: interest base date and the payment per part
  carrega_E_DA_JULG_CONTR_CONTRIB(o, d);
  carrega_E_IN_DCTF(o, d);
  carrega_E_IN_NATUREZA_CT(o, d);
  carrega_E_VA_RECEITA_PAGTO(o, d);
  carrega_E_CD_RECEITA_PAGTO(o, d);
  carrega_E_CD_SUBGRUPO_TRIBUTO_PAGTO(o, d);
  carrega_E_IN_TP_REDISTRIBUICAO(o, d);
  carrega_E_VA_MULTA_ISOL_ENTRADA(o, d);
  carrega_E_VA_JUROS_ISOL_PRINCIPAL(o, d);
  carrega_E_VA_JUROS_ISOL_MULTA(o, d);
  carrega_E_PE_MULTA_MORA(o, d);
  carrega_E_VA_SALDO_AMORT_REC_ENTRADA(o, d);
  carrega_E_VA_MULTA_PAGTO(o, d);
  carrega_E_VA_JUROS_PAGTO(o, d);
  const std::int32_t c = d.E_IN_CONSOLIDACAO_IMPUTACAO;  // 19: linked lines without any amount paid
  if (d.E_IN_VINCULA_LINHAS == 1 && (c == 1 || c == 3 || c == 4 || c == 6 || c == 8) && d.E_VA_RECEITA_PAGTO == 0 &&
      d.E_VA_MULTA_PAGTO == 0 && d.E_VA_JUROS_PAGTO == 0)
    levanta_erro_calculo(erro_servico(21187));
  carrega_E_VA_INDEB_MULTA_ENTRADA(o, d);  // 20: amounts already charged
  carrega_E_VA_INDEB_JUROS_ENTRADA(o, d);
  carrega_E_Fa_Jusod_T(o, d);  // 21: factors
  carrega_E_Fa_Jusad_T(o, d);
  carrega_E_Fa_Jutrd_T(o, d);
  carrega_E_Fa_Jusod_M(o, d);
  carrega_E_Fa_Jusad_M(o, d);
  carrega_E_Fa_Jutrd_M(o, d);
  carrega_E_Fa_Coc(o, d);
  carrega_E_Fa_Juc(o, d);
  Critica_Condicao_Pagamento(d);  // 22: rules of the payment condition
  Critica_Condicao_Pagamento_9(o, d);
  Critica_Condicoes_Pagamento_Especiais(o, d);
}

}  // namespace

std::string Texto_Periodo_Calculo(const clsVetrasco& o, Dados_Calculo& d) {
  const std::string dia(trim_blanks(o.E_DI_PERIODO));
  const std::string mes(trim_blanks(o.E_ME_PERIODO));
  const std::string ano(trim_blanks(o.E_AN_PERIODO));
  d.E_AN_PERIODO = Variant(ano);
  switch (d.E_IN_TIPO_PERIODO) {
    case 5:
      return ano;
    case 4:
    case 7:
      return mes + ano;
    case 9:
      d.E_AN_PERIODO = Variant("0000");
      return "0000";
    default:
      return dia + mes + ano;
  }
}

void Processa_Calculo(clsVetrasco& o) {
  try {
    executa_calculo(o);
  } catch (...) {
    // The error path: clear the outputs and the state's results, then the
    // message for the error's number.
    const plataforma::Falha f = plataforma::falha_em_curso();
    Limpa_Saidas(o);
    Acesso::saidas(o).S_MENSAGEM_ERRO = Mensagem_Erro_Calculo(f.numero, f.descricao);
  }
}

void Calculo_Aninhado(clsVetrasco& o) { executa_calculo(o); }

Variant Data_Limite_Pagamento(const clsVetrasco& o) {
  const Serial pagamento = data_exigida(o.E_DA_ARRECADACAO, "E_DA_ARRECADACAO");
  const pelorn::Ymd p = pelorn::ymd_of(pagamento);
  Variant ultimo = Variant::date(constroi_data(p.year, p.month + 1, 0));
  const Serial ultimo_util = data_exigida(Ajusta_Dia_Util(ultimo, "-"), "ultimo dia util");

  switch (o.E_CD_IDENT_TIPO_CT) {
    case kTipoCtImposto: {
      const Serial vencimento = data_exigida(o.E_DA_VENCIMENTO_IMPOSTO, "E_DA_VENCIMENTO_IMPOSTO");
      if (pagamento <= vencimento) {
        const std::int16_t receita = o.E_CD_RECEITA;
        const bool selic = Receita_Usa_Selic(Conexao_BD(), receita);
        return Variant::date(selic && ultimo_util < vencimento ? ultimo_util : vencimento);
      }
      return Variant::date(Acesso::saidas(o).S_PE_MULTA_MORA == 0.2 ? ultimo_util : pagamento);
    }
    case kTipoCtImpostoComMulta:
    case kTipoCtMultaIsolada: {
      const Serial vencimento = data_exigida(o.E_DA_VENCIMENTO_MULTA, "E_DA_VENCIMENTO_MULTA");
      if (ultimo_util <= vencimento) return Variant::date(ultimo_util);
      return Variant::date(pagamento < vencimento ? vencimento : ultimo_util);
    }
    default:
      return Variant::date(pagamento);
  }
}

}  // namespace pelorn::servico

void clsVetrasco::Chama_Calculo() noexcept {
  using namespace pelorn::servico;
  try {
    // Cleared before the connection is opened, so that a connection that
    // cannot be opened never leaves the outputs or the message of an
    // earlier call in place.
    Limpa_Saidas(*this);
    ConexaoServico conexao;  // closed on every path
    Processa_Calculo(*this);
    const pelorn::Variant limite = Data_Limite_Pagamento(*this);
    saidas_.S_DT_LIMITE_PAGAMENTO = pelorn::Variant(pelorn::format_ddmmyyyy(*limite.as_date()));
  } catch (...) {
    try {
      const plataforma::Falha f = plataforma::falha_em_curso();
      if (saidas_.S_MENSAGEM_ERRO.empty()) saidas_.S_MENSAGEM_ERRO = std::to_string(f.numero) + " " + f.descricao;
    } catch (...) {
    }
  }
}
