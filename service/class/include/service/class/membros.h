// The members of the calculation object, in interface order: the one table
// from which the class's data members, its output getters and the name-based
// access (Get/Put) are all generated.
//
// Inputs:  X(name, type, role)   type Integer (16-bit), Double, String or
//          Variant (dates: Empty, Null, a date or whatever the caller put);
//          role Lida (loaded by a method) or NaoLida (kept and handed back,
//          read by no method).
// Outputs: X(name, type)         type Double, Integer, String, Variant or
//          Long (kept as a 32-bit whole number, handed out as a Double).
#pragma once

#define VETRASCO_ENTRADAS(X) \
  X(E_CD_ORIGEM_SISTEMA, Integer, Lida) \
  X(E_IN_FORMA_ATUALIZACAO, Integer, Lida) \
  X(E_IN_CONSOLIDACAO_IMPUTACAO, Integer, Lida) \
  X(E_DA_PEDIDO_COMPENSACAO, Variant, Lida) \
  X(E_IN_VINCULA_LINHAS, Integer, Lida) \
  X(E_CD_CONDICAO_PAGAMENTO_DEBITO, Integer, Lida) \
  X(E_IN_DIVIDA_PEQUENO_VALOR, Integer, Lida) \
  X(E_IN_APROV_INDEV_CREDITO_IPI, Integer, Lida) \
  X(E_IN_SALDO_REMANESCENTE_REFIS, Integer, Lida) \
  X(E_IN_SALDO_REMANESCENTE_PAES, Integer, Lida) \
  X(E_IN_MOEDA_RETORNO, Integer, Lida) \
  X(E_CD_MUNICIPIO, String, Lida) \
  X(E_CD_UF, String, Lida) \
  X(E_CD_NATUREZA_JURIDICA, Integer, Lida) \
  X(E_IN_SUBS_MULTA_MORA, Integer, Lida) \
  X(E_DA_ESPONTANEA, Variant, Lida) \
  X(E_DA_LANCAMENTO, Variant, Lida) \
  X(E_DA_CIENCIA_NOTIFICACAO, Variant, Lida) \
  X(E_IN_CALC_TRD, Integer, Lida) \
  X(E_DA_FINAL_TRD, Variant, Lida) \
  X(E_CD_SUBGRUPO_TRIBUTO, Integer, Lida) \
  X(E_CD_RECEITA, Integer, Lida) \
  X(E_IN_TIPO_PERIODO, String, Lida) \
  X(E_AN_PERIODO, String, Lida) \
  X(E_ME_PERIODO, String, Lida) \
  X(E_DI_PERIODO, String, Lida) \
  X(E_DA_BASE_ATU_MON, Variant, Lida) \
  X(E_CD_MOEDA, Integer, Lida) \
  X(E_CD_IDENT_TIPO_CT, Integer, Lida) \
  X(E_DA_VENCIMENTO_IMPOSTO, Variant, Lida) \
  X(E_VA_IMPOSTO, Double, Lida) \
  X(E_VA_SALDO_DEVEDOR_IMPOSTO, Double, Lida) \
  X(E_IN_CALCULO_MULTA_MORA, Integer, Lida) \
  X(E_DA_VENCIMENTO_MULTA, Variant, Lida) \
  X(E_PE_MULTA, Double, Lida) \
  X(E_VA_MULTA, Double, Lida) \
  X(E_VA_SALDO_DEVEDOR_MULTA, Double, Lida) \
  X(E_IN_MULTA_ATRASO_ENTREGA, Integer, Lida) \
  X(E_IN_PRORROGACAO, Integer, Lida) \
  X(E_DA_PRORROGADA_VENCTO, Variant, Lida) \
  X(E_IN_PEPAR, Integer, Lida) \
  X(E_QT_PARCELAS, Integer, Lida) \
  X(E_DA_PEDIDO_PARCELAMENTO, Variant, Lida) \
  X(E_DA_DEFERIMENTO_PARC_PROC, Variant, Lida) \
  X(E_DA_CIENCIA_INDE_PARC, Variant, Lida) \
  X(E_DA_RESCISAO_PARC, Variant, Lida) \
  X(E_IN_IMPUG, Integer, Lida) \
  X(E_DA_CIENCIA_JULGAMENTO_IMPUG, Variant, Lida) \
  X(E_DA_BASE_JUROS, Variant, Lida) \
  X(E_DA_JULG_CONTR_CONTRIB, Variant, Lida) \
  X(E_IN_DCTF, Integer, Lida) \
  X(E_IN_NATUREZA_CT, Integer, Lida) \
  X(E_VA_MULTA_ISOL_ENTRADA, Double, Lida) \
  X(E_VA_JUROS_ISOL_PRINCIPAL, Double, Lida) \
  X(E_VA_JUROS_ISOL_MULTA, Double, Lida) \
  X(E_PE_MULTA_MORA, Double, Lida) \
  X(E_Fa_Jusod_T, Double, Lida) \
  X(E_Fa_Jusad_T, Double, Lida) \
  X(E_Fa_Jutrd_T, Double, Lida) \
  X(E_Fa_Jusod_M, Double, Lida) \
  X(E_Fa_Jusad_M, Double, Lida) \
  X(E_Fa_Jutrd_M, Double, Lida) \
  X(E_Fa_Coc, Double, Lida) \
  X(E_Fa_Juc, Double, Lida) \
  X(E_VA_SALDO_AMORT_REC_ENTRADA, Double, Lida) \
  X(E_IN_TIPO_DIREITO_CREDITORIO, Integer, Lida) \
  X(E_IN_TP_REDISTRIBUICAO, Integer, Lida) \
  X(E_CD_SUBGRUPO_TRIBUTO_PAGTO, Integer, Lida) \
  X(E_CD_RECEITA_PAGTO, Integer, Lida) \
  X(E_DA_ARRECADACAO, Variant, Lida) \
  X(E_VA_RECEITA_PAGTO, Double, Lida) \
  X(E_VA_MULTA_PAGTO, Double, Lida) \
  X(E_VA_JUROS_PAGTO, Double, Lida) \
  X(E_VA_INDEB_MULTA_ENTRADA, Double, Lida) \
  X(E_VA_INDEB_JUROS_ENTRADA, Double, Lida) \
  X(E_VA_SALDO_PAGTO, Double, Lida) \
  X(E_IN_TP_DIREITO_CREDITORIO_REST, Integer, NaoLida) \
  X(E_DA_ARRECADACAO_REST, Variant, NaoLida) \
  X(E_CD_EXPRESSAO_MONETARIA, Integer, NaoLida) \
  X(E_VA_CREDITO, Double, NaoLida) \
  X(E_IN_RECEITA_CORRECAO, Integer, NaoLida) \
  X(E_IN_ENTREGA_DECLARACAO, Integer, NaoLida) \
  X(E_DA_ENTREGA_DECLARACAO, Variant, NaoLida) \
  X(E_DA_PEDIDO_RESSARCIMENTO, Variant, NaoLida) \
  X(E_DA_REST_DISPONIVEL_BANCO, Variant, NaoLida) \
  X(E_DA_REST_DISPONIVEL_KZR, Variant, NaoLida) \
  X(E_IN_RESTITUICAO_LOTE, Integer, NaoLida) \
  X(E_IN_AUTORIZACAO_EXPRESSA, Integer, NaoLida) \
  X(E_DA_AUTORIZACAO_EXPRESSA, Variant, NaoLida) \
  X(E_DA_CIENCIA_NOTIFICACAO_COMP, Variant, NaoLida) \
  X(E_DA_CIENCIA_LANC_OFICIO, Variant, NaoLida) \
  X(E_DA_PRIMEIRO_LOTE, Variant, NaoLida) \
  X(E_DA_LOTE_DISPONIVEL, Variant, NaoLida) \
  X(E_EX_ANO_CALENDARIO, Integer, NaoLida) \
  X(E_IN_TP_DEBITO, Integer, NaoLida) \
  X(E_DA_VENCIMENTO_REST, Variant, NaoLida) \
  X(E_DA_DEFERIMENTO_PARCEL, Variant, NaoLida) \
  X(E_DA_CONSOLIDACAO_REFIS, Variant, NaoLida) \
  X(E_DA_EFETIVACAO_COMPENSACAO, Variant, NaoLida) \
  X(E_DA_RESTITUICAO, Variant, NaoLida) \
  X(E_IN_USA_IN44, Integer, NaoLida) \
  X(E_DA_ENTREGA_DECLARACAO_TEMP, Variant, NaoLida)

#define VETRASCO_SAIDAS(X) \
  X(S_VA_RECEITA_CALCULADA, Double) \
  X(S_DT_LIMITE_PAGAMENTO, Variant) \
  X(S_VA_MUL_MORA_PRI_CALC, Double) \
  X(S_VA_JUR_MORA_PRI_CALC, Double) \
  X(S_VA_JUROS_TRD_IMP_ATU, Double) \
  X(S_VA_MULTA_CALCULADA, Double) \
  X(S_VA_JUROS_MULTA_CALCULADA, Double) \
  X(S_VA_JUROS_TRD_MULTA_ATU, Double) \
  X(S_VA_JUROS_TRD_PARCELADO_ATU, Double) \
  X(S_VA_JUROS_PARCELADO_ATU, Double) \
  X(S_VA_JUROS_MORA_SOMATORIA, Double) \
  X(S_VA_ENCARGOS, Double) \
  X(S_VA_FATOR_IMPUT, Double) \
  X(S_VA_UTIL_PAGTO_IMP, Double) \
  X(S_VA_UTIL_PAGTO_MULTA, Double) \
  X(S_VA_AMORT_IMP, Double) \
  X(S_VA_AMORT_MULTA, Double) \
  X(S_PE_MULTA_MORA, Double) \
  X(S_PE_JUROS_MORA_IMP, Double) \
  X(S_PE_JUROS_MORA_TRD_IMP, Double) \
  X(S_PE_JUROS_MORA_MULTA, Double) \
  X(S_PE_JUROS_MORA_TRD_MULTA, Double) \
  X(S_PE_JUROS_MORA_PARC, Double) \
  X(S_PE_JUROS_MORA_TRD_PARC, Double) \
  X(S_DA_DAM, Variant) \
  X(S_DA_DAC, Variant) \
  X(S_DA_PA, Variant) \
  X(S_PE_REDUCAO_MULTA, Integer) \
  X(S_VA_UTIL_REC_PGTO_REC, Double) \
  X(S_VA_UTIL_REC_PGTO_MUL_PRI_CALC, Double) \
  X(S_VA_UTIL_REC_PGTO_JUR_PRI_CALC, Double) \
  X(S_VA_MULTA_UTIL_RECEITA, Double) \
  X(S_VA_JUROS_UTIL_RECEITA, Double) \
  X(S_VA_AMORT_PRI, Double) \
  X(S_VA_AMORT_MUL_PRI, Double) \
  X(S_VA_AMORT_JUR_PRI, Double) \
  X(S_VA_SALDO_DEV_PRI, Double) \
  X(S_VA_SALDO_DEV_MUL_PRI, Double) \
  X(S_VA_SALDO_DEV_JUR_PRI, Double) \
  X(S_VA_UTIL_REC_PGTO, Double) \
  X(S_VA_UTIL_MUL_PGTO, Double) \
  X(S_VA_UTIL_JUR_PGTO, Double) \
  X(S_VA_SALDO_REC_PGTO, Double) \
  X(S_VA_SALDO_MUL_PGTO, Double) \
  X(S_VA_SALDO_JUR_PGTO, Double) \
  X(S_VA_MULTA_OFICIO_VINCULADA, Double) \
  X(S_VA_MULTA_OFICIO_ISOLADA, Double) \
  X(S_VA_SALDO_PAGTO_CORRIG, Double) \
  X(S_VA_MULTA_MORA_CALCULADA, Double) \
  X(S_VA_JUROS_MORA_CALCULADO, Double) \
  X(S_IN_SUBS_MULTA_MORA_SAIDA, Integer) \
  X(S_VA_UTIL_REC_PGTO_MUL_VINC_CALC, Double) \
  X(S_VA_UTIL_REC_PGTO_JUR_MUL_VINCC, Double) \
  X(S_VA_UTIL_REC_PGTO_MUL_ISOL_ENT, Double) \
  X(S_VA_UTIL_REC_PGTO_JUR_ISOL_PRIE, Double) \
  X(S_VA_UTIL_REC_PGTO_JUR_ISOL_MULE, Double) \
  X(S_VA_UTIL_MUL_PGTO_MUL_VINC, Double) \
  X(S_VA_UTIL_MUL_PGTO_MUL_PRI_CALC, Double) \
  X(S_VA_UTIL_MUL_PGTO_MUL_ISOL_ENT, Double) \
  X(S_VA_UTIL_JUR_PGTO_JUR_CALC_PRI, Double) \
  X(S_VA_UTIL_JUR_PGTO_JUR_CALC_MULV, Double) \
  X(S_VA_UTIL_JUR_PGTO_JUR_ISOL_PRIE, Double) \
  X(S_VA_UTIL_JUR_PGTO_JUR_ISOL_MULE, Double) \
  X(S_VA_AMORT_MUL_VINC, Double) \
  X(S_VA_AMORT_JUR_MUL_VINC, Double) \
  X(S_VA_AMORT_MUL_ISOL_ENT, Double) \
  X(S_VA_AMORT_JUR_ISOL_PRI_ENT, Double) \
  X(S_VA_AMORT_JUR_ISOL_MUL_ENT, Double) \
  X(S_VA_SALDO_DEV_MUL_VINC, Double) \
  X(S_VA_SALDO_DEV_JUR_MUL_VINC, Double) \
  X(S_VA_SALDO_DEV_MUL_ISOL_ENT, Double) \
  X(S_VA_SALDO_DEV_JUR_ISOL_PRI_ENT, Double) \
  X(S_VA_SALDO_DEV_JUR_ISOL_MUL_ENT, Double) \
  X(S_VA_MUL_ISOL_SAIDA, Double) \
  X(S_VA_JUR_ISOL_PRI_SAIDA, Double) \
  X(S_VA_JUR_ISOL_MUL_SAIDA, Double) \
  X(S_DA_INICIAL_CORRECAO, Variant) \
  X(S_DA_FINAL_CORRECAO_MONETARIA, Variant) \
  X(S_DA_FINAL_CORRECAO_SELIC, Variant) \
  X(S_DA_VALORIZACAO, Variant) \
  X(S_VA_CORRIGIDO, Double) \
  X(S_PE_SELIC_UTIL, Double) \
  X(S_CD_COND_PAG_DEBITO_EFETIV_EMP, Long) \
  X(S_MEMORIA_DE_CALCULO, String) \
  X(S_MENSAGEM_ERRO, String)
