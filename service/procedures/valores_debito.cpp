// The calculating phase of a debt line (valores_debito.h).
//
// Rounding points, in this order and no other (arredondamento.h): TRUNC2
// (the late-payment fine), TRUNC4 (rates cut by a condition's factor),
// ROUND_EVEN2 (reduced amounts), ROUND_EVEN4 and ROUND_EVEN6 (rates). K is
// the kind of debt record and COND the payment condition as they stand when
// a step runs.
#include "service/procedures/valores_debito.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "service/calendar/arredondamento.h"
#include "service/calendar/comparacoes.h"
#include "service/calendar/datas.h"
#include "service/calendar/tipos_ct.h"
#include "p1_p2.h"
#include "p3.h"
#include "p4.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;
using pelorn::Variant;


struct GrupoCondicoes {
  double fator;
  int quantidade;
  int condicoes[15];
};
std::optional<double> fator_de(const GrupoCondicoes* grupos, std::size_t n, std::int32_t condicao) {
  for (std::size_t g = 0; g < n; ++g)
    for (int i = 0; i < grupos[g].quantidade; ++i)
      if (grupos[g].condicoes[i] == condicao) return grupos[g].fator;
  return std::nullopt;
}

// Interest reduction groups (interest on principal and fine).
constexpr GrupoCondicoes kReducaoJuros[] = {
    {0.7, 15, {9, 10, 11, 14, 15, 16, 20, 21, 22, 26, 27, 28, 35, 39, 42}},
    {0.75, 4, {36, 40, 41, 45}},
    {0.65, 3, {34, 38, 43}},
    {0.6, 3, {33, 37, 44}},
    {0.55, 1, {32}},
    {0.5, 1, {46}},
};
std::optional<double> fator_reducao_juros(std::int32_t condicao) {
  return fator_de(kReducaoJuros, std::size(kReducaoJuros), condicao);
}

// Isolated fine factor; 1 for any other condition.
constexpr GrupoCondicoes kFatorMultaIsolada[] = {
    {0.2, 1, {9}},          {0.4, 1, {45}},     {0.6, 5, {32, 41, 42, 43, 44}}, {0.65, 2, {33, 37}},
    {0.7, 2, {34, 38}},     {0.75, 2, {35, 39}}, {0.8, 2, {36, 40}},             {0, 1, {46}},
};
double fator_multa_isolada(std::int32_t condicao) {
  return fator_de(kFatorMultaIsolada, std::size(kFatorMultaIsolada), condicao).value_or(1);
}

// Conditions whose fine interest runs on the fine before its reduction
// (with consolidation 0).
bool fine_sem_reducao(std::int32_t c) noexcept {
  return c == 12 || c == 13 || (c >= 16 && c <= 19) || (c >= 22 && c <= 25) || (c >= 28 && c <= 31) ||
         (c >= 33 && c <= 46);
}

// An interest in the return currency. The kernel's direct and mixed forms
// apply the rates to the amount in the calculation currency only and leave
// the return-currency result at 0 although the interest is not 0; the
// interest in the return currency is then the rate applied to the amount in
// that currency, cut to cents as the kernel cuts the amount in reais.
double juros_moeda_retorno(double juros, double juros_retorno, double taxa, double base_retorno) {
  if (juros_retorno != 0 || juros == 0) return juros_retorno;
  return TRUNC2(taxa * base_retorno);
}

void data_juros(Dados_Calculo& d, const Variant& vencimento, std::int32_t vencimento_aaaammdd) {
  d.DA_VENCIMENTO_JUROS = vencimento;
  d.DA_VENCIMENTO_JUROS_AAAAMMDD = vencimento_aaaammdd;
}

// 1. Substitution of the fine by the late-payment fine.
void substitui_multa(Dados_Calculo& d) {
  const std::int32_t cond = d.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  if (d.E_CD_IDENT_TIPO_CT != kTipoCtImpostoComMulta || d.E_IN_SUBS_MULTA_MORA == 0 ||
      !(cond < 2 || um_de(cond, {5, 9, 10, 14, 20, 26, 32})))
    return;
  const std::optional<Serial> pagamento = data_de(d.E_DA_ARRECADACAO);
  const std::optional<Serial> vencimento = data_de(d.E_DA_VENCIMENTO_MULTA);
  const std::optional<Serial> prazo = data_de(d.DA_CIENCIA_NOTIFICACAO_20_DIAS);
  const std::int16_t s = d.E_IN_SUBS_MULTA_MORA;
  const bool antes_do_vencimento = (s == 1 || s == 3) && pagamento && vencimento && *pagamento <= *vencimento - 10;
  const bool dentro_do_prazo = (s == 2 || s == 4) && pagamento && prazo && *pagamento <= *prazo;
  if (antes_do_vencimento || dentro_do_prazo) {
    d.IN_SUBS_MULTA_MORA_SAIDA = 1;
    d.E_CD_IDENT_TIPO_CT = kTipoCtMultaSubstituida;
  }
}

// 8. Interest on the principal.
void juros_principal(Dados_Calculo& d) {
  const std::int32_t K = d.E_CD_IDENT_TIPO_CT;
  const std::int32_t cond = d.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  d.VA_JUR_MORA_PRI_CALC = 0;
  d.VA_JUROS_TRD_IMP_ATU = 0;
  d.PE_JUROS_MORA_IMP = 0;
  d.PE_JUROS_MORA_TRD_IMP = 0;
  d.PE_JUROS_ACUMULADO = 0;
  d.PE_JUROS_TRD_ACUMULADO = 0;
  d.VA_JUROS_TOTAL_IMPOSTO = 0;
  d.VA_TOTAL_PARCELA = 0;
  d.VA_TOTAL_PARCELA_MOEDA_RETORNO = 0;
  d.CD_PARCELA_JUROS = 0;
  d.FA_JUSOD_PARCELA = d.E_Fa_Jusod_T;
  if (K != kTipoCtImposto && K != kTipoCtImpostoComMulta && K != kTipoCtMultaSubstituida) return;

  d.VA_SALDO_DEVEDOR_PARCELA = d.E_VA_SALDO_DEVEDOR_IMPOSTO;
  d.VA_PARCELA_CALCULO = d.VA_RECEITA_CALCULADA > d.E_VA_RECEITA_PAGTO && d.E_IN_VINCULA_LINHAS != 0 &&
                                 d.E_IN_CONSOLIDACAO_IMPUTACAO != 0
                             ? d.E_VA_RECEITA_PAGTO
                             : d.VA_RECEITA_CALCULADA;
  d.VA_PARCELA_CALCULO_MOEDA_RETORNO = d.VA_RECEITA_CALCULADA_MOEDA_RETORNO;
  data_juros(d, d.E_DA_VENCIMENTO_IMPOSTO, d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD);
  d.FA_JUSOD_PARCELA_TJ = d.E_Fa_Jusod_T;
  if (cond == 5 && d.DA_VENCIMENTO_JUROS_AAAAMMDD < 19990101)
    data_juros(d, Variant::date(*pelorn::date_serial(1999, 1, 1)), 19990101);
  const double base_retorno = d.VA_PARCELA_CALCULO_MOEDA_RETORNO;
  P4();
  d.PE_JUROS_MORA_IMP = ROUND_EVEN4(d.E_Fa_Jusad_T / 100 + d.PE_JUROS_ACUMULADO);
  d.PE_JUROS_MORA_TRD_IMP = ROUND_EVEN4((d.PE_JUROS_TRD_ACUMULADO + 1) * d.E_Fa_Jutrd_T - 1);
  d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO = d.E_VA_JUROS_ISOL_PRINCIPAL;
  d.VA_JUROS_ISOL_MULTA_REDUZIDO = d.E_VA_JUROS_ISOL_MULTA;
  if (d.E_IN_MOEDA_RETORNO != 0) {
    d.VA_JUROS_MORA_CALCULADO = juros_moeda_retorno(d.VA_PARCELA_CALCULO, d.VA_PARCELA_CALCULO_MOEDA_RETORNO,
                                                    d.PE_JUROS_ACUMULADO, base_retorno);
    d.VA_JUROS_TRD_IMP_ATU = juros_moeda_retorno(d.VA_JUROS_TRD_PARCELA, d.VA_JUROS_TRD_PARCELA_MOEDA_RETORNO,
                                                 d.PE_JUROS_TRD_ACUMULADO, base_retorno);
  } else {
    d.VA_JUROS_MORA_CALCULADO = d.VA_PARCELA_CALCULO;
    d.VA_JUROS_TRD_IMP_ATU = d.VA_JUROS_TRD_PARCELA;
  }
  if (const std::optional<double> F = fator_reducao_juros(cond)) {
    // The reduced interest falls on the principal in the currency of the
    // results.
    const double principal =
        d.E_IN_MOEDA_RETORNO != 0 ? d.VA_RECEITA_CALCULADA_MOEDA_RETORNO : d.VA_RECEITA_CALCULADA;
    d.PE_JUROS_MORA_IMP = TRUNC4(d.PE_JUROS_MORA_IMP * *F);
    d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO = d.E_VA_JUROS_ISOL_PRINCIPAL * *F;
    d.VA_JUROS_ISOL_MULTA_REDUZIDO = d.E_VA_JUROS_ISOL_MULTA * *F;
    d.VA_JUROS_MORA_CALCULADO = d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD < 19870229
                                    ? ROUND_EVEN2(d.VA_JUROS_MORA_CALCULADO * *F)
                                    : ROUND_EVEN2(d.PE_JUROS_MORA_IMP * principal);
    d.PE_JUROS_MORA_TRD_IMP = TRUNC4(d.PE_JUROS_MORA_TRD_IMP * *F);
    d.VA_JUROS_TRD_IMP_ATU = ROUND_EVEN2(d.PE_JUROS_MORA_TRD_IMP * principal);
  }
  d.VA_JUR_MORA_PRI_CALC = d.VA_JUROS_MORA_CALCULADO + d.VA_JUROS_TRD_IMP_ATU;
  d.VA_JUROS_TOTAL_IMPOSTO = d.VA_JUR_MORA_PRI_CALC;
}

// 9. Interest on the fine.
void juros_multa(Dados_Calculo& d) {
  const std::int32_t K = d.E_CD_IDENT_TIPO_CT;
  const std::int32_t cond = d.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  const std::int32_t C = d.E_IN_CONSOLIDACAO_IMPUTACAO;
  const double multa_posta_de_lado = d.VA_MULTA_CALCULADA;
  d.VA_JUROS_MULTA_CALCULADA = 0;
  d.VA_JUROS_TRD_MULTA_ATU = 0;
  d.PE_JUROS_MORA_MULTA = 0;
  d.PE_JUROS_MORA_TRD_MULTA = 0;
  d.PE_JUROS_ACUMULADO = 0;
  d.PE_JUROS_TRD_ACUMULADO = 0;
  d.VA_TOTAL_PARCELA = 0;
  d.VA_TOTAL_PARCELA_MOEDA_RETORNO = 0;
  d.VA_JUROS_TOTAL_MULTA = 0;
  d.CD_PARCELA_JUROS = 2;
  d.FA_JUSOD_PARCELA = d.E_Fa_Jusod_M;
  if ((K == kTipoCtImpostoComMulta || K == kTipoCtMultaIsolada) &&
      (d.E_PE_MULTA != 0 || d.E_VA_SALDO_DEVEDOR_MULTA != 0)) {
    // 9.1 the base of the fine interest
    const bool reducao_integral = (C == 1 || C == 8) && d.PE_REDUCAO_MULTA == 100 && d.E_IN_VINCULA_LINHAS == 0;
    if (reducao_integral || (cond == 32 && d.DA_ARRECADACAO_CALCULO_AAAAMMDD > 20091031) ||
        (C == 0 && fine_sem_reducao(cond))) {
      d.VA_MULTA_CALCULADA = d.VA_MULTA_SEM_REDUCAO;
      d.VA_MULTA_CALCULADA_MOEDA_RETORNO = d.VA_MULTA_SEM_REDUCAO_MOEDA_RETORNO;
      d.VA_SALDO_DEVEDOR_PARCELA = d.E_VA_SALDO_DEVEDOR_MULTA;
    } else {
      d.VA_SALDO_DEVEDOR_PARCELA = d.E_VA_SALDO_DEVEDOR_MULTA - d.PE_REDUCAO_MULTA / 100.0 * d.E_VA_SALDO_DEVEDOR_MULTA;
    }
    // 9.2 to 9.5 the part handed to P4, its rates and its interest
    d.VA_PARCELA_CALCULO = d.VA_MULTA_CALCULADA;
    d.VA_PARCELA_CALCULO_MOEDA_RETORNO = d.VA_MULTA_CALCULADA_MOEDA_RETORNO;
    data_juros(d, d.E_DA_VENCIMENTO_MULTA, d.E_DA_VENCIMENTO_MULTA_AAAAMMDD);
    d.FA_JUSOD_PARCELA_TJ = d.E_Fa_Jusod_M;
    P4();
    d.PE_JUROS_MORA_MULTA = ROUND_EVEN6(d.E_Fa_Jusad_M / 100 + d.PE_JUROS_ACUMULADO);
    d.PE_JUROS_MORA_TRD_MULTA = ROUND_EVEN4((d.PE_JUROS_TRD_ACUMULADO + 1) * d.E_Fa_Jutrd_M - 1);
    d.VA_JUROS_MULTA_CALCULADA = d.VA_PARCELA_CALCULO;
    d.VA_JUROS_TRD_MULTA_ATU = d.VA_JUROS_TRD_PARCELA;
    // 9.6 the condition's reduction
    if (const std::optional<double> F = fator_reducao_juros(cond)) {
      d.PE_JUROS_MORA_MULTA = TRUNC4(d.PE_JUROS_MORA_MULTA * *F);
      d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO = d.E_VA_JUROS_ISOL_PRINCIPAL * *F;
      d.VA_JUROS_ISOL_MULTA_REDUZIDO = d.E_VA_JUROS_ISOL_MULTA * *F;
      const bool mantem_valores = *F == 0.7 && (cond == 10 || cond == 11) && d.PE_REDUCAO_MULTA == 0;
      if (!mantem_valores) {
        d.VA_JUROS_MULTA_CALCULADA = d.E_DA_VENCIMENTO_MULTA_AAAAMMDD < 19870229
                                         ? ROUND_EVEN2(d.VA_JUROS_MULTA_CALCULADA * *F)
                                         : ROUND_EVEN2(d.VA_MULTA_CALCULADA * d.PE_JUROS_MORA_MULTA);
        d.PE_JUROS_MORA_TRD_MULTA = TRUNC4(d.PE_JUROS_MORA_TRD_MULTA * *F);
        d.VA_JUROS_TRD_MULTA_ATU = ROUND_EVEN2(d.PE_JUROS_MORA_TRD_MULTA * d.VA_MULTA_CALCULADA);
      }
    }
    // 9.7 copies for the split of the payment
    if ((C == 1 || C == 8) && K == kTipoCtImpostoComMulta && d.PE_REDUCAO_MULTA == 100 && d.E_IN_VINCULA_LINHAS == 0) {
      d.VA_JUROS_MULTA_CALCULADA_ORIGINAL = d.VA_JUROS_MULTA_CALCULADA;
      d.VA_JUROS_TRD_MULTA_ATU_ORIGINAL = d.VA_JUROS_TRD_MULTA_ATU;
      if (d.CD_COND_PAG_DEBITO_EFETIV_EMP == 32 && d.DA_ARRECADACAO_CALCULO_AAAAMMDD < 20091101) {
        d.VA_JUROS_MULTA_CALCULADA = 0;
        d.VA_JUROS_TRD_MULTA_ATU = 0;
      }
    }
    // 9.8 the total interest on the fine; the fine set aside comes back
    d.VA_JUROS_TOTAL_MULTA = d.VA_JUROS_TRD_MULTA_ATU + d.VA_JUROS_MULTA_CALCULADA;
  }
  d.VA_MULTA_CALCULADA = multa_posta_de_lado;
}

}  // namespace

void Converte_Principal_E_Multa(Dados_Calculo& d) {
  substitui_multa(d);  // 1: substitution of the fine by the late-payment fine
  // 2: fine given only as a percentage
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta && d.IN_MULTA_SO_PERCENTUAL == 1) {
    d.CD_PARCELA_P2 = 1;
    d.CD_PARCELA_P23 = 1;
    d.DA_VENCIMENTO_CONVERSAO = d.E_DA_VENCIMENTO_IMPOSTO;
    P1();
  }
  d.IN_P1_CONVERTE = 0;  // 3: the conversions that follow are not P1's
  const std::int32_t K = d.E_CD_IDENT_TIPO_CT;
  if (K == kTipoCtImposto || K == kTipoCtImpostoComMulta || K == kTipoCtMultaSubstituida) {  // 4: the principal
    d.CD_PARCELA_P2 = 1;
    d.CD_PARCELA_P23 = 1;
    d.DA_VENCIMENTO_CONVERSAO = d.E_DA_VENCIMENTO_IMPOSTO;
    d.VA_A_CONVERTER = d.E_VA_SALDO_DEVEDOR_IMPOSTO;
    d.VA_CONVERTIDO_MOEDA_RETORNO = 0;
    P2();
    d.VA_RECEITA_CALCULADA = d.VA_CONVERTIDO;
    d.VA_RECEITA_CALCULADA_MOEDA_RETORNO = d.VA_CONVERTIDO_MOEDA_RETORNO;
  }
  if (K == kTipoCtImpostoComMulta || K == kTipoCtMultaIsolada) {  // 5: the fine
    d.DA_VENCIMENTO_CONVERSAO = d.E_DA_VENCIMENTO_MULTA;
    d.CD_PARCELA_P2 = K;
    d.CD_PARCELA_P23 = static_cast<std::int16_t>(K);
    if (d.E_VA_SALDO_DEVEDOR_MULTA != 0) {
      d.VA_CONVERTIDO_MOEDA_RETORNO = 0;
      P2();
      d.VA_MULTA_CALCULADA = d.VA_CONVERTIDO;
      d.VA_MULTA_CALCULADA_MOEDA_RETORNO = d.VA_CONVERTIDO_MOEDA_RETORNO;
    }
  }
}

void Calcula_Multa_Mora_E_Juros(Dados_Calculo& d) {
  // 6: the part's work fields reset (the service copies DA_DAM and DA_PA to
  // its outputs before this step)
  d.DA_ARRECADACAO_JUROS = d.DA_ARRECADACAO_CALCULO;
  d.DA_ARRECADACAO_JUROS_AAAAMMDD = d.DA_ARRECADACAO_CALCULO_AAAAMMDD;
  d.VA_SALDO_DEVEDOR_PARCELA = 0;
  d.VA_PARCELA_CALCULO = 0;
  d.VA_PARCELA_CALCULO_MOEDA_RETORNO = 0;
  d.PE_MULTA_MORA = 0;
  d.VA_MUL_MORA_PRI_CALC = 0;
  // 7: late-payment fine on the principal
  if ((d.E_VA_MULTA_ISOL_ENTRADA + d.E_VA_JUROS_ISOL_PRINCIPAL + d.E_VA_JUROS_ISOL_MULTA > 0 ||
       d.E_IN_CALCULO_MULTA_MORA != 0) &&
      (d.E_CD_IDENT_TIPO_CT == kTipoCtImposto || d.E_CD_IDENT_TIPO_CT == kTipoCtMultaSubstituida)) {
    d.VA_SALDO_DEVEDOR_PARCELA = d.E_VA_SALDO_DEVEDOR_IMPOSTO;
    d.VA_PARCELA_CALCULO = d.VA_RECEITA_CALCULADA;
    d.VA_PARCELA_CALCULO_MOEDA_RETORNO = d.VA_RECEITA_CALCULADA_MOEDA_RETORNO;
    data_juros(d, d.E_DA_VENCIMENTO_IMPOSTO, d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD);
    P3();
    const double base = d.E_IN_MOEDA_RETORNO != 0 ? d.VA_RECEITA_CALCULADA_MOEDA_RETORNO : d.VA_RECEITA_CALCULADA;
    d.VA_MUL_MORA_PRI_CALC = TRUNC2(d.PE_MULTA_MORA * base);
  }
  // The isolated interest starts from the inputs on every run, so a result
  // never depends on the line calculated before (steps 8.5, 8.7 and 9.6
  // replace them where they apply).
  d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO = d.E_VA_JUROS_ISOL_PRINCIPAL;
  d.VA_JUROS_ISOL_MULTA_REDUZIDO = d.E_VA_JUROS_ISOL_MULTA;
  juros_principal(d);  // 8: interest on the principal
  juros_multa(d);      // 9: interest on the fine
  if (d.E_IN_MOEDA_RETORNO == 1) {  // 10: return currency
    d.VA_RECEITA_CALCULADA = d.VA_RECEITA_CALCULADA_MOEDA_RETORNO;
    d.VA_MULTA_CALCULADA = d.VA_MULTA_CALCULADA_MOEDA_RETORNO;
  }
  d.VA_ENCARGOS = 0;  // 11: instalment charges
  if (d.E_IN_PEPAR != 0 && d.E_QT_PARCELAS > 15 && d.E_DA_RESCISAO_PARC_AAAAMMDD == 0) {
    double montante = d.VA_RECEITA_CALCULADA + d.VA_MUL_MORA_PRI_CALC + d.VA_JUR_MORA_PRI_CALC +
                      d.VA_JUROS_TRD_IMP_ATU + d.VA_MULTA_CALCULADA + d.VA_JUROS_MULTA_CALCULADA +
                      d.VA_JUROS_TRD_MULTA_ATU;
    Executa_P5(montante);
  }
  d.VA_JUROS_MORA_SOMATORIA = d.VA_JUROS_TOTAL_IMPOSTO + d.VA_JUROS_TOTAL_MULTA;  // 12: total interest
  d.VA_MULTA_ISOL_ENTRADA_REDUZIDA =
      d.E_VA_MULTA_ISOL_ENTRADA * fator_multa_isolada(d.E_CD_CONDICAO_PAGAMENTO_DEBITO);  // 13: reduced isolated fine
  // 14: isolated interest
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) {
    d.VA_JUROS_MULTA_CALCULADA =
        d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO + d.VA_JUROS_MULTA_CALCULADA + d.VA_JUROS_ISOL_MULTA_REDUZIDO;
  } else {
    d.VA_JUROS_MORA_CALCULADO = d.VA_JUROS_MORA_CALCULADO + d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO;
    d.VA_JUROS_MULTA_CALCULADA = d.VA_JUROS_MULTA_CALCULADA + d.VA_JUROS_ISOL_MULTA_REDUZIDO;
  }
  d.VA_MULTA_MORA_CALCULADA = d.VA_MULTA_ISOL_ENTRADA_REDUZIDA + d.VA_MUL_MORA_PRI_CALC;
  d.VA_JUROS_MORA_SOMATORIA =
      d.VA_JUROS_ISOL_PRINCIPAL_REDUZIDO + d.VA_JUROS_MORA_SOMATORIA + d.VA_JUROS_ISOL_MULTA_REDUZIDO;
  // 15: amounts already charged (consolidation 0)
  if (d.E_IN_CONSOLIDACAO_IMPUTACAO == 0) {
    if (d.E_VA_INDEB_JUROS_ENTRADA <= d.VA_JUR_MORA_PRI_CALC) {
      d.VA_JUR_MORA_PRI_CALC = d.VA_JUR_MORA_PRI_CALC - d.E_VA_INDEB_JUROS_ENTRADA;
    } else {
      d.VA_SALDO_JUR_PGTO = d.E_VA_INDEB_JUROS_ENTRADA - d.VA_JUR_MORA_PRI_CALC;
      d.VA_JUR_MORA_PRI_CALC = 0;
    }
    d.VA_JUROS_MORA_SOMATORIA = d.VA_JUROS_MORA_SOMATORIA - d.E_VA_INDEB_JUROS_ENTRADA;
    if (d.VA_JUROS_MORA_SOMATORIA < 0) d.VA_JUROS_MORA_SOMATORIA = 0;
    if (d.E_VA_INDEB_MULTA_ENTRADA <= d.VA_MUL_MORA_PRI_CALC) {
      d.VA_MUL_MORA_PRI_CALC = d.VA_MUL_MORA_PRI_CALC - d.E_VA_INDEB_MULTA_ENTRADA;
    } else {
      d.VA_SALDO_MUL_PGTO = d.E_VA_INDEB_MULTA_ENTRADA - d.VA_MUL_MORA_PRI_CALC;
      d.VA_MUL_MORA_PRI_CALC = 0;
    }
  }
}

void Calcula_Valores_Debito(Dados_Calculo& d) {
  Converte_Principal_E_Multa(d);
  Calcula_Multa_Mora_E_Juros(d);
}

}  // namespace pelorn::servico
