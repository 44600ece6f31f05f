// Input loaders: each copies one input member of the object into this
// thread's calculation state after checking it, or raises the member's own
// calculation error number. Loaders that read fields written by earlier
// loaders rely on the loading order of the calculation run.
#pragma once

#include <string_view>

#include "service/calendar/dados_calculo.h"
#include "service/class/clsVetrasco.h"

namespace pelorn::servico {

// ---- Codes and indicators ------------------------------------------------
void carrega_E_IN_FORMA_ATUALIZACAO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_CONSOLIDACAO_IMPUTACAO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_IDENT_TIPO_CT(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_ORIGEM_SISTEMA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_CONDICAO_PAGAMENTO_DEBITO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_CALC_TRD(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_MUNICIPIO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_UF(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_NATUREZA_JURIDICA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_VINCULA_LINHAS(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_TIPO_DIREITO_CREDITORIO_1(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_RECEITA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_SUBGRUPO_TRIBUTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_TIPO_DIREITO_CREDITORIO_2(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_SUBS_MULTA_MORA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_MOEDA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_DIVIDA_PEQUENO_VALOR(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_APROV_INDEV_CREDITO_IPI(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_SALDO_REMANESCENTE_REFIS(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_SALDO_REMANESCENTE_PAES(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_MOEDA_RETORNO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_PRORROGACAO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_MULTA_ATRASO_ENTREGA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_CALCULO_MULTA_MORA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_PEPAR(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_IMPUG(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_QT_PARCELAS(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_DCTF(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_NATUREZA_CT(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_RECEITA_PAGTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_CD_SUBGRUPO_TRIBUTO_PAGTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_TP_REDISTRIBUICAO(const clsVetrasco& o, Dados_Calculo& d);

// ---- Amounts, percentages and factors --------------------------------------
void carrega_E_VA_SALDO_PAGTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_IMPOSTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_SALDO_DEVEDOR_IMPOSTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_MULTA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_SALDO_DEVEDOR_MULTA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_PE_MULTA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_RECEITA_PAGTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_MULTA_ISOL_ENTRADA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_JUROS_ISOL_PRINCIPAL(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_JUROS_ISOL_MULTA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_PE_MULTA_MORA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_SALDO_AMORT_REC_ENTRADA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_MULTA_PAGTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_JUROS_PAGTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_INDEB_MULTA_ENTRADA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_VA_INDEB_JUROS_ENTRADA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Jusod_T(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Jusad_T(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Jutrd_T(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Jusod_M(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Jusad_M(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Jutrd_M(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Coc(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_Fa_Juc(const clsVetrasco& o, Dados_Calculo& d);

// ---- Dates and the periodicity ---------------------------------------------
void carrega_E_DA_ARRECADACAO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_FINAL_TRD(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_PEDIDO_COMPENSACAO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_CIENCIA_NOTIFICACAO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_BASE_ATU_MON(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_VENCIMENTO_IMPOSTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_VENCIMENTO_MULTA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_ESPONTANEA(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_LANCAMENTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_PRORROGADA_VENCTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_PEDIDO_PARCELAMENTO(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_DEFERIMENTO_PARC_PROC(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_RESCISAO_PARC(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_CIENCIA_INDE_PARC(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_CIENCIA_JULGAMENTO_IMPUG(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_BASE_JUROS(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_DA_JULG_CONTR_CONTRIB(const clsVetrasco& o, Dados_Calculo& d);
void carrega_E_IN_TIPO_PERIODO(const clsVetrasco& o, Dados_Calculo& d);

// The periodicity code of a periodicity text ("DI" 1 .. "TR" 7, blank 9),
// letters in any case; 0 when the text is none of them.
int codigo_periodicidade(std::string_view texto) noexcept;

}  // namespace pelorn::servico
