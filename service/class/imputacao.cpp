// Imputation of the payment: the last phase before the outputs are stored,
// also when the amounts were not calculated (consolidation 7). It chooses
// how the amount paid is set against the debt line and runs the matching
// procedures. C is the consolidation code, V the linked-lines code, K the
// kind of debt record as the amounts phase left it; the payment date is
// DA_ARRECADACAO_CALCULO_AAAAMMDD.
#include <cstdint>
#include <optional>

#include "platform/dates.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/tipos_ct.h"
#include "servico.h"
#include "service/procedures/imputacao.h"
#include "service/procedures/p7.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;
using pelorn::Variant;

enum class Rota {
  Imputacao,                   // P61, then Executa_Calcp6
  Rateio_Vinculado,            // Executa_P8
  Imputacao_Corrigida,         // P7, P62, Executa_Calcp6
  Rateio_Vinculado_Corrigido,  // the linked path
  Nenhuma,                     // Amortizacao_Nao_Implementada
};

bool teste_vinculado(const Dados_Calculo& d) {
  return d.E_IN_VINCULA_LINHAS == 1 &&
         ((d.E_IN_TIPO_PERIODO == 5 && d.AN_PERIODO_APURACAO > 1996) || d.DA_PA_AAAAMMDD > 19961231);
}

Rota escolha_direta(const Dados_Calculo& d) {
  if (d.E_IN_VINCULA_LINHAS == 0) return Rota::Imputacao;
  if (teste_vinculado(d)) return Rota::Rateio_Vinculado;
  return Rota::Nenhuma;
}

Rota corrigida(const Dados_Calculo& d) {
  return d.E_IN_VINCULA_LINHAS == 1 ? Rota::Rateio_Vinculado_Corrigido : Rota::Imputacao_Corrigida;
}

int ano_de(const Variant& data) {
  const std::optional<Serial> s = data_de(data);
  return s ? pelorn::ymd_of(*s).year : 0;
}

Rota regra_consolidacao_1(const Dados_Calculo& d) {
  const std::int32_t pagamento = d.DA_ARRECADACAO_CALCULO_AAAAMMDD;
  const std::int32_t referencia = pagamento > 19951231 || d.DA_PA_AJUSTADA_AAAAMMDD > 19951231
                                      ? d.DA_FIM_PA_AJUSTADA_AAAAMMDD
                                      : d.DA_PA_AJUSTADA_AAAAMMDD;
  if (pagamento >= referencia) return escolha_direta(d);
  if (d.E_IN_TIPO_PERIODO == 5 && d.AN_PERIODO_APURACAO > ano_de(d.DA_VENCIMENTO_CONVERSAO)) return escolha_direta(d);
  return corrigida(d);
}

Rota regra_consolidacao_3(const Dados_Calculo& d) {
  const std::int32_t K = d.E_CD_IDENT_TIPO_CT;
  const std::int32_t vencimento =
      K == kTipoCtImposto ? d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD : d.E_DA_VENCIMENTO_MULTA_AAAAMMDD;
  if (K != kTipoCtImpostoComMulta && K != kTipoCtMultaIsolada && d.DA_ARRECADACAO_CALCULO_AAAAMMDD < vencimento)
    return corrigida(d);
  return escolha_direta(d);
}

// The linked path: each amount paid per part is corrected by P7, the
// corrected amounts are apportioned, and the results are brought back to
// the amounts as paid.
void rateio_vinculado_corrigido(Dados_Calculo& d) {
  double F_R = 1, F_M = 1, F_J = 1;
  const double receita = d.E_VA_RECEITA_PAGTO, multa = d.E_VA_MULTA_PAGTO, juros = d.E_VA_JUROS_PAGTO;
  const auto corrige = [&d](double& campo, double& fator) {
    const double pago = campo;
    d.VA_SALDO_PAGTO_IMPUT = pago;
    P7();
    campo = d.VA_SALDO_PAGTO_CORRIG;
    if (pago != 0) fator = pelorn::divide(d.VA_SALDO_PAGTO_CORRIG, pago);
  };
  corrige(d.E_VA_RECEITA_PAGTO, F_R);
  corrige(d.E_VA_MULTA_PAGTO, F_M);
  corrige(d.E_VA_JUROS_PAGTO, F_J);
  Executa_P8();
  d.VA_SALDO_PAGTO_CORRIG = 0;
  d.E_VA_RECEITA_PAGTO = receita;
  d.E_VA_MULTA_PAGTO = multa;
  d.E_VA_JUROS_PAGTO = juros;
  const auto volta = [](double& v, double fator) { v = pelorn::divide(v, fator); };
  volta(d.VA_UTIL_REC_PGTO_REC, F_R);
  volta(d.VA_UTIL_REC_PGTO_MUL_PRI_CALC, F_R);
  volta(d.VA_UTIL_REC_PGTO_JUR_PRI_CALC, F_R);
  volta(d.VA_UTIL_REC_PGTO, F_R);
  volta(d.VA_UTIL_MUL_PGTO, F_M);
  volta(d.VA_UTIL_JUR_PGTO, F_J);
  volta(d.VA_SALDO_REC_PGTO, F_R);
  volta(d.VA_SALDO_MUL_PGTO, F_M);
  volta(d.VA_SALDO_JUR_PGTO, F_J);
  volta(d.VA_MULTA_UTIL_RECEITA, F_M);
  volta(d.VA_JUROS_UTIL_RECEITA, F_J);
}

void executa(Rota rota, Dados_Calculo& d) {
  switch (rota) {
    case Rota::Imputacao:
      P61();
      Executa_Calcp6();
      break;
    case Rota::Rateio_Vinculado:
      Executa_P8();
      break;
    case Rota::Imputacao_Corrigida:
      d.VA_SALDO_PAGTO_IMPUT = d.E_VA_SALDO_PAGTO;
      P7();
      P62();
      Executa_Calcp6();
      break;
    case Rota::Rateio_Vinculado_Corrigido:
      rateio_vinculado_corrigido(d);
      break;
    case Rota::Nenhuma:
      Amortizacao_Nao_Implementada();
      break;
  }
}

}  // namespace

void Amortizacao_Nao_Implementada() {
  pelorn::message_box("", "Amortização Proporcional com parâmetros de Amortização Linear não está implementado nesta plataforma",
                      pelorn::MsgIcon::None, pelorn::MsgButtons::Ok);
}

void Imputa_Pagamento(Dados_Calculo& d) {
  // 1. Imputation results cleared.
  d.VA_FATOR_IMPUT = 0;
  d.VA_UTIL_PAGTO_IMP = 0;
  d.VA_UTIL_PAGTO_MULTA = 0;
  d.VA_AMORT_IMP = 0;
  d.VA_AMORT_MULTA = 0;
  // 2. Default notification date, 30 days before the fine due date, rolled
  // back to a business day.
  if (d.E_CD_IDENT_TIPO_CT != kTipoCtImposto && d.E_DA_CIENCIA_NOTIFICACAO_AAAAMMDD == 0) {
    if (const std::optional<Serial> vencimento = data_de(d.E_DA_VENCIMENTO_MULTA)) {
      Variant notificacao = Variant::date(*vencimento - 30);
      Ajusta_Dia_Util(notificacao, "-");
      d.E_DA_CIENCIA_NOTIFICACAO = notificacao;
      d.E_DA_CIENCIA_NOTIFICACAO_AAAAMMDD = Data_AAAAMMDD(notificacao);
    }
  }
  // 3. The route by consolidation code
  const std::int32_t C = d.E_IN_CONSOLIDACAO_IMPUTACAO;
  switch (C) {
    case 7:
      P7();  // on the amount the state holds
      break;
    case 8:
    case 4:
      d.VA_SALDO_PAGTO_IMPUT = d.E_VA_SALDO_PAGTO;
      executa(escolha_direta(d), d);
      break;
    case 1:
      d.VA_SALDO_PAGTO_IMPUT = d.E_VA_SALDO_PAGTO;
      executa(regra_consolidacao_1(d), d);
      break;
    case 3:
      d.VA_SALDO_PAGTO_IMPUT = d.E_VA_SALDO_PAGTO;
      executa(regra_consolidacao_3(d), d);
      break;
    case 5:
    case 6:
      d.VA_SALDO_PAGTO_IMPUT = d.E_VA_SALDO_PAGTO;
      executa(corrigida(d), d);
      break;
    default:  // 0, 2: nothing
      break;
  }
  // 5. End of the phase: the normal condition reported as 7; no balances
  // without linked lines.
  if (d.CD_COND_PAG_DEBITO_EFETIV_EMP == 1) d.CD_COND_PAG_DEBITO_EFETIV_EMP = 7;
  if (d.E_IN_VINCULA_LINHAS == 0) {
    d.VA_SALDO_DEV_MUL_PRI = 0;
    d.VA_SALDO_DEV_JUR_PRI = 0;
  }
}

}  // namespace pelorn::servico
