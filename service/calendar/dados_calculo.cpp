#include "service/calendar/dados_calculo.h"

namespace pelorn::servico {

Dados_Calculo& dados() noexcept {
  thread_local Dados_Calculo registro;
  return registro;
}

void limpa_saidas(Dados_Calculo& d) {
  d.E_PE_MULTA_MORA = 0;
  // VA_ENCARGOS .. VA_SALDO_JUR_PGTO, in record order
  d.VA_ENCARGOS = 0;
  d.VA_RECEITA_CALCULADA = 0;
  d.VA_MULTA_CALCULADA = 0;
  d.VA_MUL_MORA_PRI_CALC = 0;
  d.VA_JUR_MORA_PRI_CALC = 0;
  d.VA_JUROS_TRD_IMP_ATU = 0;
  d.VA_JUROS_MULTA_CALCULADA = 0;
  d.VA_JUROS_TRD_MULTA_ATU = 0;
  d.VA_JUROS_MORA_SOMATORIA = 0;
  d.VA_UTIL_REC_PGTO_REC = 0;
  d.VA_UTIL_REC_PGTO_MUL_PRI_CALC = 0;
  d.VA_UTIL_REC_PGTO_JUR_PRI_CALC = 0;
  d.VA_MULTA_UTIL_RECEITA = 0;
  d.VA_JUROS_UTIL_RECEITA = 0;
  d.VA_AMORT_PRI = 0;
  d.VA_AMORT_MUL_PRI = 0;
  d.VA_AMORT_JUR_PRI = 0;
  d.VA_SALDO_DEV_PRI = 0;
  d.VA_SALDO_DEV_MUL_PRI = 0;
  d.VA_SALDO_DEV_JUR_PRI = 0;
  d.VA_UTIL_REC_PGTO = 0;
  d.VA_UTIL_MUL_PGTO = 0;
  d.VA_UTIL_JUR_PGTO = 0;
  d.VA_SALDO_REC_PGTO = 0;
  d.VA_SALDO_MUL_PGTO = 0;
  d.VA_SALDO_JUR_PGTO = 0;
  d.VA_MULTA_MORA_CALCULADA = 0;
  d.VA_JUROS_MORA_CALCULADO = 0;
  d.IN_SUBS_MULTA_MORA_SAIDA = 0;
  d.PE_REDUCAO_MULTA = 0;
  // PE_JUROS_MORA_IMP .. VA_AMORT_MULTA, in record order
  d.PE_JUROS_MORA_IMP = 0;
  d.PE_JUROS_MORA_TRD_IMP = 0;
  d.PE_JUROS_MORA_MULTA = 0;
  d.PE_JUROS_MORA_TRD_MULTA = 0;
  d.VA_FATOR_IMPUT = 0;
  d.VA_UTIL_PAGTO_IMP = 0;
  d.VA_UTIL_PAGTO_MULTA = 0;
  d.VA_AMORT_IMP = 0;
  d.VA_AMORT_MULTA = 0;
  d.VA_SALDO_PAGTO_CORRIG = 0;
  // outputs that no procedure sets
  d.VA_JUROS_TRD_PARCELADO_ATU = 0;
  d.VA_JUROS_PARCELADO_ATU = 0;
  d.VA_MULTA_OFICIO_VINCULADA = 0;
  d.VA_MULTA_OFICIO_ISOLADA = 0;
  d.VA_UTIL_REC_PGTO_MUL_VINC_CALC = 0;
  d.VA_UTIL_REC_PGTO_JUR_MUL_VINCC = 0;
  d.VA_UTIL_REC_PGTO_MUL_ISOL_ENT = 0;
  d.VA_UTIL_REC_PGTO_JUR_ISOL_PRIE = 0;
  d.VA_UTIL_REC_PGTO_JUR_ISOL_MULE = 0;
  d.VA_UTIL_MUL_PGTO_MUL_VINC = 0;
  d.VA_UTIL_MUL_PGTO_MUL_PRI_CALC = 0;
  d.VA_UTIL_MUL_PGTO_MUL_ISOL_ENT = 0;
  d.VA_UTIL_JUR_PGTO_JUR_CALC_PRI = 0;
  d.VA_UTIL_JUR_PGTO_JUR_CALC_MULV = 0;
  d.VA_UTIL_JUR_PGTO_JUR_ISOL_PRIE = 0;
  d.VA_UTIL_JUR_PGTO_JUR_ISOL_MULE = 0;
  d.VA_AMORT_MUL_VINC = 0;
  d.VA_AMORT_JUR_MUL_VINC = 0;
  d.VA_AMORT_MUL_ISOL_ENT = 0;
  d.VA_AMORT_JUR_ISOL_PRI_ENT = 0;
  d.VA_AMORT_JUR_ISOL_MUL_ENT = 0;
  d.VA_SALDO_DEV_MUL_VINC = 0;
  d.VA_SALDO_DEV_JUR_MUL_VINC = 0;
  d.VA_SALDO_DEV_MUL_ISOL_ENT = 0;
  d.VA_SALDO_DEV_JUR_ISOL_PRI_ENT = 0;
  d.VA_SALDO_DEV_JUR_ISOL_MUL_ENT = 0;
  d.VA_JUR_ISOL_PRI_SAIDA = 0;
  d.VA_JUR_ISOL_MUL_SAIDA = 0;
  d.VA_CORRIGIDO = 0;
  d.PE_SELIC_UTIL = 0;
  d.PE_JUROS_MORA_TRD_PARC = 0;
  d.MEMORIA_DE_CALCULO.clear();
  d.DA_PA = pelorn::Variant(std::string());
  d.DA_ARRECADACAO_CALCULO = pelorn::Variant(std::string());
  d.DA_DAM = pelorn::Variant(std::string());
}

void inicia_calculo(Dados_Calculo& d) {
  d.IN_P7_EXECUTADO = 0;
  d.IN_PA_ANUAL_AJUSTADO = 0;
  d.IN_MULTA_SO_PERCENTUAL = 0;
  d.DA_INICIO_UFIR_AAAAMMDD = kInicioUfirAAAAMMDD;
  d.DA_DAM = pelorn::Variant::null();
  d.DA_ARRECADACAO_CALCULO = pelorn::Variant::null();
  d.DA_PA = pelorn::Variant::null();
  d.VA_UFIR_CONVERSAO = 0;
  d.CD_PARCELA_P2 = 0;
  d.CD_PARCELA_P23 = 0;
  d.IN_P1_CONVERTE = 0;
  d.DA_ARRECADACAO_CALCULO_AAAAMMDD = 0;
  d.DA_MENOS_30_DIAS_P233_AAAAMMDD = 0;
  d.DA_ARRECADACAO_JUROS_AAAAMMDD = 0;
  d.DA_VENCIMENTO_LEGAL_AAAAMMDD = 0;
  d.VA_RECEITA_CALCULADA = 0;
  d.VA_RECEITA_CALCULADA_MOEDA_RETORNO = 0;
  d.VA_MULTA_CALCULADA = 0;
  d.VA_MULTA_CALCULADA_MOEDA_RETORNO = 0;
  d.VA_SALDO_PAGTO_CORRIG = 0;
  // The shifted interest base only applies to a few revenues and years; its
  // loader leaves it alone otherwise, so a value from an earlier
  // calculation would reach the due-date rule of the next one.
  d.DA_BASE_JUROS_RECUADA_AAAAMMDD = 0;
  // The rule record is rewritten by the kernel on every use; start each
  // calculation from a blank one so nothing of the last rule survives.
  d.REGRA_VENCIMENTO = std::string_view();
}

}  // namespace pelorn::servico
