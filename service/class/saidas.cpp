// Outputs of a calculation: clearing, storing (all rounding happens here,
// half to even: amounts to 2 decimals, rates to 4, the imputation factor to
// 7) and the text of S_MENSAGEM_ERRO after a failed run.
#include <string>

#include "service/calendar/arredondamento.h"
#include "service/calendar/conexao.h"
#include "service/calendar/indices.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

const pelorn::Variant kTextoVazio{std::string()};

}  // namespace

void Limpa_Saidas(clsVetrasco& o) {
  Saidas& s = Acesso::saidas(o);
  // Outputs that only the clearing would write and that it leaves alone.
  const Saidas guardadas = s;
  s = Saidas{};
  s.S_DA_INICIAL_CORRECAO = guardadas.S_DA_INICIAL_CORRECAO;
  s.S_DA_FINAL_CORRECAO_MONETARIA = guardadas.S_DA_FINAL_CORRECAO_MONETARIA;
  s.S_DA_FINAL_CORRECAO_SELIC = guardadas.S_DA_FINAL_CORRECAO_SELIC;
  s.S_DA_VALORIZACAO = guardadas.S_DA_VALORIZACAO;
  s.S_VA_CORRIGIDO = guardadas.S_VA_CORRIGIDO;
  s.S_PE_SELIC_UTIL = guardadas.S_PE_SELIC_UTIL;
  // Date outputs become empty text.
  s.S_DA_DAM = kTextoVazio;
  s.S_DA_PA = kTextoVazio;
  s.S_DA_DAC = kTextoVazio;
  s.S_DT_LIMITE_PAGAMENTO = kTextoVazio;
  s.DA_PERIODO_DIARIO = kTextoVazio;

  Dados_Calculo& d = dados();
  limpa_saidas(d);
  d.MEMORIA_DE_CALCULO.clear();
  d.DA_DAM = kTextoVazio;
  d.DA_PA = kTextoVazio;
  d.DA_ARRECADACAO_CALCULO = kTextoVazio;
}

// Each output from its source in the state. S_DT_LIMITE_PAGAMENTO and
// S_MENSAGEM_ERRO are the run's; S_DA_DAM and S_DA_PA are copied when the
// amounts are calculated.
void Armazena_Saidas(clsVetrasco& o, const Dados_Calculo& d) {
  Saidas& s = Acesso::saidas(o);
#define A2(campo) s.S_##campo = ROUND_EVEN2(d.campo);
#define A4(campo) s.S_##campo = ROUND_EVEN4(d.campo);
  A2(VA_RECEITA_CALCULADA)
  A2(VA_MUL_MORA_PRI_CALC)
  A2(VA_JUR_MORA_PRI_CALC)
  A2(VA_JUROS_TRD_IMP_ATU)
  A2(VA_MULTA_CALCULADA)
  A2(VA_JUROS_MULTA_CALCULADA)
  A2(VA_JUROS_TRD_MULTA_ATU)
  A2(VA_JUROS_TRD_PARCELADO_ATU)
  A2(VA_JUROS_PARCELADO_ATU)
  A2(VA_JUROS_MORA_SOMATORIA)
  A2(VA_ENCARGOS)
  s.S_VA_FATOR_IMPUT = ROUND_EVEN7(d.VA_FATOR_IMPUT);
  A2(VA_UTIL_PAGTO_IMP)
  A2(VA_UTIL_PAGTO_MULTA)
  A2(VA_AMORT_IMP)
  A2(VA_AMORT_MULTA)
  A4(PE_MULTA_MORA)
  A4(PE_JUROS_MORA_IMP)
  A4(PE_JUROS_MORA_TRD_IMP)
  A4(PE_JUROS_MORA_MULTA)
  A4(PE_JUROS_MORA_TRD_MULTA)
  s.S_PE_JUROS_MORA_PARC = 0;
  A4(PE_JUROS_MORA_TRD_PARC)
  s.S_DA_DAC = d.DA_DAC;
  s.S_PE_REDUCAO_MULTA = d.PE_REDUCAO_MULTA;
  A2(VA_UTIL_REC_PGTO_REC)
  A2(VA_UTIL_REC_PGTO_MUL_PRI_CALC)
  A2(VA_UTIL_REC_PGTO_JUR_PRI_CALC)
  A2(VA_MULTA_UTIL_RECEITA)
  A2(VA_JUROS_UTIL_RECEITA)
  A2(VA_AMORT_PRI)
  A2(VA_AMORT_MUL_PRI)
  A2(VA_AMORT_JUR_PRI)
  A2(VA_SALDO_DEV_PRI)
  A2(VA_SALDO_DEV_MUL_PRI)
  A2(VA_SALDO_DEV_JUR_PRI)
  A2(VA_UTIL_REC_PGTO)
  A2(VA_UTIL_MUL_PGTO)
  A2(VA_UTIL_JUR_PGTO)
  A2(VA_SALDO_REC_PGTO)
  A2(VA_SALDO_MUL_PGTO)
  A2(VA_SALDO_JUR_PGTO)
  A2(VA_MULTA_OFICIO_VINCULADA)
  A2(VA_MULTA_OFICIO_ISOLADA)
  A2(VA_SALDO_PAGTO_CORRIG)
  A2(VA_MULTA_MORA_CALCULADA)
  A2(VA_JUROS_MORA_CALCULADO)
  s.S_IN_SUBS_MULTA_MORA_SAIDA = d.IN_SUBS_MULTA_MORA_SAIDA;
  A2(VA_UTIL_REC_PGTO_MUL_VINC_CALC)
  A2(VA_UTIL_REC_PGTO_JUR_MUL_VINCC)
  A2(VA_UTIL_REC_PGTO_MUL_ISOL_ENT)
  A2(VA_UTIL_REC_PGTO_JUR_ISOL_PRIE)
  A2(VA_UTIL_REC_PGTO_JUR_ISOL_MULE)
  A2(VA_UTIL_MUL_PGTO_MUL_VINC)
  A2(VA_UTIL_MUL_PGTO_MUL_PRI_CALC)
  A2(VA_UTIL_MUL_PGTO_MUL_ISOL_ENT)
  A2(VA_UTIL_JUR_PGTO_JUR_CALC_PRI)
  A2(VA_UTIL_JUR_PGTO_JUR_CALC_MULV)
  A2(VA_UTIL_JUR_PGTO_JUR_ISOL_PRIE)
  A2(VA_UTIL_JUR_PGTO_JUR_ISOL_MULE)
  A2(VA_AMORT_MUL_VINC)
  A2(VA_AMORT_JUR_MUL_VINC)
  A2(VA_AMORT_MUL_ISOL_ENT)
  A2(VA_AMORT_JUR_ISOL_PRI_ENT)
  A2(VA_AMORT_JUR_ISOL_MUL_ENT)
  A2(VA_SALDO_DEV_MUL_VINC)
  A2(VA_SALDO_DEV_JUR_MUL_VINC)
  A2(VA_SALDO_DEV_MUL_ISOL_ENT)
  A2(VA_SALDO_DEV_JUR_ISOL_PRI_ENT)
  A2(VA_SALDO_DEV_JUR_ISOL_MUL_ENT)
  s.S_VA_MUL_ISOL_SAIDA = 0;
  A2(VA_JUR_ISOL_PRI_SAIDA)
  A2(VA_JUR_ISOL_MUL_SAIDA)
  s.S_DA_INICIAL_CORRECAO = d.DA_INICIAL_CORRECAO;
  s.S_DA_FINAL_CORRECAO_MONETARIA = d.DA_FINAL_CORRECAO_MONETARIA;
  s.S_DA_FINAL_CORRECAO_SELIC = d.DA_FINAL_CORRECAO_SELIC;
  s.S_DA_VALORIZACAO = d.DA_VALORIZACAO;
  A2(VA_CORRIGIDO)
  A4(PE_SELIC_UTIL)
  s.S_CD_COND_PAG_DEBITO_EFETIV_EMP = d.CD_COND_PAG_DEBITO_EFETIV_EMP;
  s.S_MEMORIA_DE_CALCULO = d.MEMORIA_DE_CALCULO;
#undef A2
#undef A4
}

std::string Mensagem_Erro_Calculo(int numero, const std::string& descricao) {
  if (numero == 21165) return "Não é possível anexar as tabelas (Tabgeral.MDB). Calculo não executável.";
  if (numero >= 21000 && numero <= 21999) {
    std::string mensagem;
    const std::int16_t n = static_cast<std::int16_t>(numero);
    if (Busca_Mensagem_Erro(Conexao_BD(), n, mensagem) == 0) return mensagem;
    return " " + std::to_string(numero) + " - Erro não encontrado na tabela de erros";
  }
  return std::to_string(numero) + " - " + plataforma::texto_erro(numero, descricao);
}

}  // namespace pelorn::servico
