// The calculation state record: the working memory of one calculation.
//
// How the others use it:
//  - `dados()` gives this thread's one instance; every procedure and lookup
//    of the service reads and writes its fields in place (never copy it,
//    never pass it across the kernel boundary as a whole: hand single fields
//    to the kernel, by value or by address).
//  - The service runs `limpa_saidas(dados())` at the start of every
//    calculation and in its error trap, and `inicia_calculo(dados())` at
//    the start of `Processa_Calculo`, before it asks `Ultima_Data_Selic`
//    for `DT_ULTIMA_SELIC` and runs the loaders.
//  - Fixed texts (`TextoFixo<N>`) always hold exactly N characters: an
//    assigned text is cut or padded with blanks on the right.
//
// Field types: int16 -> std::int16_t, int32 -> std::int32_t, double,
// value -> pelorn::Variant (a date, a number, a text, Null or Empty; dates
// carry no time of day), text -> std::string, text[n] -> TextoFixo<n>.
// yyyymmdd fields (`_AAAAMMDD`) hold year*10000 + month*100 + day, 0 for no
// date. Prefixes: E_ input, VA_ amount, PE_ percentage, DA_/DT_ date,
// IN_ flag, CD_ code, FA_/E_Fa_ factor, AN_ year, AM_ yyyymm, SG_ acronym.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/texts.h"
#include "platform/variant.h"

namespace pelorn::servico {

// A text of exactly N characters (a shorter one padded with blanks on the
// right, a longer one cut).
template <std::size_t N>
class TextoFixo {
 public:
  TextoFixo() : s_(N, ' ') {}
  TextoFixo(std::string_view t) : s_(pelorn::fixed_text(t, N)) {}
  TextoFixo& operator=(std::string_view t) {
    s_ = pelorn::fixed_text(t, N);
    return *this;
  }

  const std::string& str() const noexcept { return s_; }
  const char* c_str() const noexcept { return s_.c_str(); }
  operator const std::string&() const noexcept { return s_; }
  operator std::string_view() const noexcept { return s_; }
  static constexpr std::size_t tamanho() noexcept { return N; }

  friend bool operator==(const TextoFixo& a, std::string_view b) noexcept { return a.s_ == b; }
  friend bool operator==(const TextoFixo& a, const TextoFixo& b) noexcept { return a.s_ == b.s_; }

 private:
  std::string s_;
};

// Fields in record order.
struct Dados_Calculo {
  std::int16_t IN_P7_EXECUTADO = 0;
  std::int16_t E_IN_FORMA_ATUALIZACAO = 0;
  std::int32_t E_IN_CONSOLIDACAO_IMPUTACAO = 0;
  std::int32_t E_CD_IDENT_TIPO_CT = 0;
  std::int16_t E_CD_ORIGEM_SISTEMA = 0;
  std::int32_t E_CD_CONDICAO_PAGAMENTO_DEBITO = 0;
  std::int16_t E_IN_SUBS_MULTA_MORA = 0;
  pelorn::Variant E_DA_CIENCIA_NOTIFICACAO;
  std::int16_t E_IN_CALC_TRD = 0;
  pelorn::Variant E_DA_FINAL_TRD;
  TextoFixo<4> E_CD_MUNICIPIO;
  TextoFixo<2> E_CD_UF;
  std::int16_t E_CD_NATUREZA_JURIDICA = 0;
  pelorn::Variant E_AN_PERIODO;
  std::int32_t E_IN_TIPO_PERIODO = 0;
  std::int32_t E_CD_RECEITA = 0;
  std::int32_t E_CD_RECEITA_PAGTO = 0;
  std::int32_t E_CD_SUBGRUPO_TRIBUTO = 0;
  std::int16_t E_CD_SUBGRUPO_TRIBUTO_PAGTO = 0;
  std::int16_t E_CD_MOEDA = 0;
  pelorn::Variant E_DA_ARRECADACAO;
  std::int16_t E_IN_MOEDA_RETORNO = 0;
  std::int16_t E_IN_DIVIDA_PEQUENO_VALOR = 0;
  std::int16_t E_IN_APROV_INDEV_CREDITO_IPI = 0;
  std::int16_t E_IN_SALDO_REMANESCENTE_REFIS = 0;
  std::int16_t E_IN_SALDO_REMANESCENTE_PAES = 0;
  std::int16_t E_IN_DCTF = 0;
  std::int16_t E_IN_NATUREZA_CT = 0;
  pelorn::Variant E_DA_BASE_ATU_MON;
  double E_VA_RECEITA_PAGTO = 0;
  double E_VA_SALDO_PAGTO = 0;
  pelorn::Variant E_DA_VENCIMENTO_IMPOSTO;
  pelorn::Variant E_DA_PRORROGADA_VENCTO;
  std::int16_t E_IN_PRORROGACAO = 0;
  double E_VA_IMPOSTO = 0;
  double E_VA_SALDO_DEVEDOR_IMPOSTO = 0;
  double E_PE_MULTA = 0;
  double E_VA_MULTA = 0;
  double E_VA_SALDO_DEVEDOR_MULTA = 0;
  std::int32_t E_IN_MULTA_ATRASO_ENTREGA = 0;
  pelorn::Variant E_DA_VENCIMENTO_MULTA;
  pelorn::Variant E_DA_ESPONTANEA;
  pelorn::Variant E_DA_LANCAMENTO;
  std::int16_t E_IN_CALCULO_MULTA_MORA = 0;
  std::int32_t E_IN_PEPAR = 0;
  std::int32_t E_IN_IMPUG = 0;
  std::int16_t E_QT_PARCELAS = 0;
  pelorn::Variant E_DA_PEDIDO_PARCELAMENTO;
  pelorn::Variant E_DA_DEFERIMENTO_PARC_PROC;
  pelorn::Variant E_DA_RESCISAO_PARC;
  pelorn::Variant E_DA_CIENCIA_INDE_PARC;
  pelorn::Variant E_DA_CIENCIA_JULGAMENTO_IMPUG;
  pelorn::Variant E_DA_PEDIDO_COMPENSACAO;
  std::int16_t E_IN_VINCULA_LINHAS = 0;
  double E_VA_MULTA_ISOL_ENTRADA = 0;
  double VA_MULTA_ISOL_ENTRADA_REDUZIDA = 0;
  double E_VA_JUROS_ISOL_PRINCIPAL = 0;
  double E_VA_JUROS_ISOL_MULTA = 0;
  double VA_JUROS_ISOL_PRINCIPAL_REDUZIDO = 0;
  double VA_JUROS_ISOL_MULTA_REDUZIDO = 0;
  std::int16_t E_IN_TP_REDISTRIBUICAO = 0;
  double E_PE_MULTA_MORA = 0;
  double E_VA_SALDO_AMORT_REC_ENTRADA = 0;
  std::int32_t E_IN_TIPO_DIREITO_CREDITORIO = 0;
  double E_VA_MULTA_PAGTO = 0;
  double E_VA_JUROS_PAGTO = 0;
  double E_VA_INDEB_MULTA_ENTRADA = 0;
  double E_VA_INDEB_JUROS_ENTRADA = 0;
  double VA_SALDO_DEVEDOR_PARCELA = 0;
  double VA_PARCELA_CALCULO = 0;
  double VA_PARCELA_CALCULO_MOEDA_RETORNO = 0;
  double VA_JUROS_TRD_PARCELA = 0;
  double VA_JUROS_TRD_PARCELA_MOEDA_RETORNO = 0;
  double VA_TOTAL_PARCELA = 0;
  double VA_TOTAL_PARCELA_MOEDA_RETORNO = 0;
  double VA_JUROS_TOTAL_IMPOSTO = 0;
  double VA_JUROS_TOTAL_MULTA = 0;
  double VA_UFIR_CONVERSAO = 0;
  std::int16_t CD_PARCELA_JUROS = 0;
  double PE_MULTA_MORA = 0;
  pelorn::Variant E_DA_JULG_CONTR_CONTRIB;
  double E_Fa_Jusod_T = 0;
  double E_Fa_Jusad_T = 0;
  double E_Fa_Jutrd_T = 0;
  double E_Fa_Jusod_M = 0;
  double E_Fa_Jusad_M = 0;
  double E_Fa_Jutrd_M = 0;
  double E_Fa_Coc = 0;
  double E_Fa_Juc = 0;
  double FA_JUSOD_PARCELA = 0;
  double FA_JUSOD_PARCELA_TJ = 0;
  double VA_ENCARGOS = 0;
  double VA_RECEITA_CALCULADA = 0;
  double VA_MULTA_CALCULADA = 0;
  double VA_MUL_MORA_PRI_CALC = 0;
  double VA_JUR_MORA_PRI_CALC = 0;
  double VA_JUROS_TRD_IMP_ATU = 0;
  double VA_JUROS_MULTA_CALCULADA = 0;
  double VA_JUROS_TRD_MULTA_ATU = 0;
  double VA_JUROS_MORA_SOMATORIA = 0;
  double VA_UTIL_REC_PGTO_REC = 0;
  double VA_UTIL_REC_PGTO_MUL_PRI_CALC = 0;
  double VA_UTIL_REC_PGTO_JUR_PRI_CALC = 0;
  double VA_MULTA_UTIL_RECEITA = 0;
  double VA_JUROS_UTIL_RECEITA = 0;
  double VA_AMORT_PRI = 0;
  double VA_AMORT_MUL_PRI = 0;
  double VA_AMORT_JUR_PRI = 0;
  double VA_SALDO_DEV_PRI = 0;
  double VA_SALDO_DEV_MUL_PRI = 0;
  double VA_SALDO_DEV_JUR_PRI = 0;
  double VA_UTIL_REC_PGTO = 0;
  double VA_UTIL_MUL_PGTO = 0;
  double VA_UTIL_JUR_PGTO = 0;
  double VA_SALDO_REC_PGTO = 0;
  double VA_SALDO_MUL_PGTO = 0;
  double VA_SALDO_JUR_PGTO = 0;
  double VA_MULTA_CALCULADA_MOEDA_RETORNO = 0;
  double VA_RECEITA_CALCULADA_MOEDA_RETORNO = 0;
  double VA_MULTA_MORA_CALCULADA = 0;
  double VA_JUROS_MORA_CALCULADO = 0;
  std::int16_t IN_SUBS_MULTA_MORA_SAIDA = 0;
  std::int32_t CD_COND_PAG_DEBITO_EFETIV_EMP = 0;
  std::int16_t PE_REDUCAO_MULTA = 0;
  std::int32_t AN_PERIODO_APURACAO = 0;
  std::int32_t CD_PARCELA_P2 = 0;
  std::int16_t CD_PARCELA_P23 = 0;
  std::int32_t IN_P1_CONVERTE = 0;
  std::int16_t IN_MULTA_SO_PERCENTUAL = 0;
  std::int16_t IN_PA_ANUAL_AJUSTADO = 0;
  std::int16_t IN_USA_DA_BASE_JUROS = 0;
  double VA_A_CONVERTER = 0;
  double VA_ORIGINAL_CONVERSAO = 0;
  double VA_CONVERTIDO_MOEDA_RETORNO = 0;
  double VA_CONVERTIDO = 0;
  double VA_MULTA_REDUZIDA = 0;
  double VA_CONVERTIDO_PASSO = 0;
  double VA_JUROS_TX_6 = 0;
  double TX_JUROS_6 = 0;
  double VA_JUROS_MULTA_CALCULADA_ORIGINAL = 0;
  double VA_JUROS_TRD_MULTA_ATU_ORIGINAL = 0;
  double VA_MULTA_MORA_INTEGRAL = 0;
  double VA_MULTA_SEM_REDUCAO = 0;
  double VA_MULTA_SEM_REDUCAO_MOEDA_RETORNO = 0;
  std::int32_t E_DA_BASE_ATU_MON_AAAAMMDD = 0;
  std::int32_t E_DA_BASE_JUROS_AAAAMMDD = 0;
  std::int32_t DA_BASE_JUROS_RECUADA_AAAAMMDD = 0;
  pelorn::Variant E_DA_BASE_JUROS;
  std::int32_t E_DA_ARRECADACAO_AAAAMMDD = 0;
  std::int32_t E_DA_ESPONTANEA_AAAAMMDD = 0;
  std::int32_t E_DA_LANCAMENTO_AAAAMMDD = 0;
  std::int32_t E_DA_FINAL_TRD_AAAAMMDD = 0;
  std::int32_t E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD = 0;
  std::int32_t DA_PEDIDO_PARCELAMENTO_30_DIAS_AAAAMMDD = 0;
  std::int32_t E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD = 0;
  std::int32_t E_DA_CIENCIA_INDE_PARC_AAAAMMDD = 0;
  std::int32_t DA_CIENCIA_INDE_PARC_30_DIAS_AAAAMMDD = 0;
  std::int32_t E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD = 0;
  std::int32_t DA_CIENCIA_JULGAMENTO_IMPUG_30_DIAS_AAAAMMDD = 0;
  std::int32_t E_DA_RESCISAO_PARC_AAAAMMDD = 0;
  std::int32_t DA_ARRECADACAO_CALCULO_AAAAMMDD = 0;
  std::int32_t DA_MENOS_30_DIAS_P233_AAAAMMDD = 0;
  std::int32_t DA_ARRECADACAO_JUROS_AAAAMMDD = 0;
  std::int32_t DA_ARRECADACAO_SALVA_AAAAMMDD = 0;
  std::int32_t AM_ARRECADACAO = 0;
  std::int32_t DA_VENCIMENTO_LEGAL_AAAAMMDD = 0;
  std::int32_t DA_INICIO_UFIR_AAAAMMDD = 0;
  std::int32_t DA_PA_AAAAMMDD = 0;
  std::int32_t DA_PA_AJUSTADA_AAAAMMDD = 0;
  std::int32_t DA_FIM_PA_AAAAMMDD = 0;
  std::int32_t DA_FIM_PA_AJUSTADA_AAAAMMDD = 0;
  std::int32_t E_DA_PRORROGADA_VENCTO_AAAAMMDD = 0;
  std::int32_t E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = 0;
  std::int32_t DA_VENCIMENTO_JUROS_AAAAMMDD = 0;
  std::int32_t E_DA_VENCIMENTO_MULTA_AAAAMMDD = 0;
  std::int32_t E_DA_JULG_CONTR_CONTRIB_AAAAMMDD = 0;
  std::int32_t E_DA_CIENCIA_NOTIFICACAO_AAAAMMDD = 0;
  std::int32_t DA_CIENCIA_NOTIFICACAO_20_DIAS_AAAAMMDD = 0;
  std::int32_t E_DA_PEDIDO_COMPENSACAO_AAAAMMDD = 0;
  pelorn::Variant DA_PA;
  pelorn::Variant DA_PA_AJUSTADA;
  pelorn::Variant DA_FIM_PA;
  pelorn::Variant DA_FIM_PA_AJUSTADA;
  pelorn::Variant DA_ARRECADACAO_CALCULO;
  pelorn::Variant DA_DAC;
  pelorn::Variant DA_ARRECADACAO_JUROS;
  pelorn::Variant DA_INICIO_MES_ARRECADACAO;
  pelorn::Variant DA_CONVERSAO_PV;
  pelorn::Variant DA_ARRECADACAO_DIA_UTIL_ANTERIOR;
  pelorn::Variant DA_ARRECADACAO_SALVA;
  pelorn::Variant DA_DAM;
  pelorn::Variant DA_INICIO_MES_VENCIMENTO_LEGAL;
  pelorn::Variant DA_INICIO_MES_SEGUINTE_VENCIMENTO;
  pelorn::Variant DA_VENCIMENTO_CONVERSAO;
  pelorn::Variant DA_VENCIMENTO_JUROS;
  pelorn::Variant DA_INICIO_MES_P23;
  pelorn::Variant DT_ULTIMA_SELIC;
  pelorn::Variant DA_CIENCIA_NOTIFICACAO_20_DIAS;
  TextoFixo<21> REGRA_VENCIMENTO;
  double PE_JUROS_ACUMULADO = 0;
  double PE_JUROS_TRD_ACUMULADO = 0;
  double PE_JUROS_MORA_IMP = 0;
  double PE_JUROS_MORA_TRD_IMP = 0;
  double PE_JUROS_MORA_MULTA = 0;
  double PE_JUROS_MORA_TRD_MULTA = 0;
  double VA_FATOR_IMPUT = 0;
  double VA_UTIL_PAGTO_IMP = 0;
  double VA_UTIL_PAGTO_MULTA = 0;
  double VA_AMORT_IMP = 0;
  double VA_AMORT_MULTA = 0;
  double VA_SALDO_PAGTO_CORRIG = 0;
  double VA_SALDO_DEV_IMP_IMPUT = 0;
  double VA_SALDO_DEV_MULTA_IMPUT = 0;
  double VA_SALDO_PAGTO_IMPUT = 0;
  std::string SG_INDICE;

  // Sources of outputs that no procedure sets: cleared by limpa_saidas,
  // written by nothing else.
  double VA_JUROS_TRD_PARCELADO_ATU = 0;
  double VA_JUROS_PARCELADO_ATU = 0;
  double VA_MULTA_OFICIO_VINCULADA = 0;
  double VA_MULTA_OFICIO_ISOLADA = 0;
  double VA_UTIL_REC_PGTO_MUL_VINC_CALC = 0;
  double VA_UTIL_REC_PGTO_JUR_MUL_VINCC = 0;
  double VA_UTIL_REC_PGTO_MUL_ISOL_ENT = 0;
  double VA_UTIL_REC_PGTO_JUR_ISOL_PRIE = 0;
  double VA_UTIL_REC_PGTO_JUR_ISOL_MULE = 0;
  double VA_UTIL_MUL_PGTO_MUL_VINC = 0;
  double VA_UTIL_MUL_PGTO_MUL_PRI_CALC = 0;
  double VA_UTIL_MUL_PGTO_MUL_ISOL_ENT = 0;
  double VA_UTIL_JUR_PGTO_JUR_CALC_PRI = 0;
  double VA_UTIL_JUR_PGTO_JUR_CALC_MULV = 0;
  double VA_UTIL_JUR_PGTO_JUR_ISOL_PRIE = 0;
  double VA_UTIL_JUR_PGTO_JUR_ISOL_MULE = 0;
  double VA_AMORT_MUL_VINC = 0;
  double VA_AMORT_JUR_MUL_VINC = 0;
  double VA_AMORT_MUL_ISOL_ENT = 0;
  double VA_AMORT_JUR_ISOL_PRI_ENT = 0;
  double VA_AMORT_JUR_ISOL_MUL_ENT = 0;
  double VA_SALDO_DEV_MUL_VINC = 0;
  double VA_SALDO_DEV_JUR_MUL_VINC = 0;
  double VA_SALDO_DEV_MUL_ISOL_ENT = 0;
  double VA_SALDO_DEV_JUR_ISOL_PRI_ENT = 0;
  double VA_SALDO_DEV_JUR_ISOL_MUL_ENT = 0;
  double VA_JUR_ISOL_PRI_SAIDA = 0;
  double VA_JUR_ISOL_MUL_SAIDA = 0;
  double VA_CORRIGIDO = 0;
  double PE_SELIC_UTIL = 0;
  double PE_JUROS_MORA_TRD_PARC = 0;
  pelorn::Variant DA_INICIAL_CORRECAO;
  pelorn::Variant DA_FINAL_CORRECAO_MONETARIA;
  pelorn::Variant DA_FINAL_CORRECAO_SELIC;
  pelorn::Variant DA_VALORIZACAO;
  std::string MEMORIA_DE_CALCULO;
};

// This thread's record; it starts with every number 0, every value Empty and
// every text empty (fixed texts: blanks).
Dados_Calculo& dados() noexcept;

// The output block cleared at the start of every calculation and in the
// error trap: the result fields to 0, MEMORIA_DE_CALCULO to an empty text,
// DA_PA, DA_ARRECADACAO_CALCULO and DA_DAM to an empty text value.
void limpa_saidas(Dados_Calculo& d);

// The work fields reset at the start of a calculation, before the loaders
// run: flags, part numbers, intermediate dates and amounts; DA_PA, DA_DAM
// and DA_ARRECADACAO_CALCULO to Null; DA_INICIO_UFIR_AAAAMMDD to 19920102.
// DT_ULTIMA_SELIC is left to the caller (it needs the database).
void inicia_calculo(Dados_Calculo& d);

// The first day of the UFIR, argument of the kernel's list builders.
inline constexpr std::int32_t kInicioUfirAAAAMMDD = 19920102;

}  // namespace pelorn::servico
