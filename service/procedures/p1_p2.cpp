#include "p1_p2.h"

#include <cmath>
#include <limits>

#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"
#include "service/calendar/regra_vencimento.h"
#include "service/calendar/tipos_ct.h"
#include "comum.h"
#include "p23.h"

namespace pelorn::servico {

namespace {

constexpr int kErroMultaNaoNumerica = 21041;
constexpr int kErroPagamentoAntesDoPedido = 21037;

// A notification date plus 1 day and plus 29 more, each rolled forward to a
// business day, as yyyymmdd; 0 when no date is given.
std::int32_t prazo_30_dias(const Variant& ciencia) {
  const auto d = data_de(ciencia);
  if (!d) return 0;
  const Serial dia_seguinte = ajusta_dia_util(mais_dias(*d, 1), true);
  return aaaammdd(ajusta_dia_util(mais_dias(dia_seguinte, 29), true));
}

// Periods after 1996, where the payment may cap the amount.
bool periodo_apos_1996() {
  const Dados_Calculo& c = dc();
  return (c.E_IN_TIPO_PERIODO == 5 && numero_de(c.E_AN_PERIODO) > 1996) || c.DA_PA_AAAAMMDD > 19961231;
}

}  // namespace

Variant Prepara_Datas_Arrecadacao(const Variant& /*data, not read*/) {
  Dados_Calculo& c = dc();
  const Serial pagamento = exige_data(c.DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO");
  c.DA_ARRECADACAO_CALCULO_AAAAMMDD = aaaammdd(pagamento);
  c.DA_INICIO_MES_ARRECADACAO = Variant::date(primeiro_dia_mes(pagamento));
  c.DA_DAC = c.DA_ARRECADACAO_CALCULO;
  return {};
}

std::int16_t P2() {
  Dados_Calculo& c = dc();
  Prepara_Datas_Arrecadacao(c.DA_VENCIMENTO_CONVERSAO);
  P21();
  c.PE_REDUCAO_MULTA = 0;
  if (c.CD_PARCELA_P2 != 1) P22();

  if (c.E_IN_VINCULA_LINHAS == 1 && c.E_IN_CONSOLIDACAO_IMPUTACAO != 0 && c.E_IN_CONSOLIDACAO_IMPUTACAO != 2 &&
      c.E_IN_CONSOLIDACAO_IMPUTACAO != 7 && periodo_apos_1996()) {
    if (c.E_CD_IDENT_TIPO_CT == kTipoCtImposto || c.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta) {
      if (c.E_VA_RECEITA_PAGTO < c.E_VA_SALDO_DEVEDOR_IMPOSTO) c.VA_RECEITA_CALCULADA = c.E_VA_RECEITA_PAGTO;
    } else if (c.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) {
      if (c.E_VA_MULTA_PAGTO + c.E_VA_RECEITA_PAGTO < c.VA_MULTA_CALCULADA)
        c.VA_MULTA_CALCULADA = c.E_VA_MULTA_PAGTO + c.E_VA_RECEITA_PAGTO;
    }
  }

  if (c.CD_PARCELA_P2 != 1) {
    // The unreduced fine is converted first, the reduced one second.
    c.VA_A_CONVERTER = c.VA_MULTA_SEM_REDUCAO;
    P23();
    c.VA_MULTA_SEM_REDUCAO_MOEDA_RETORNO = c.VA_CONVERTIDO_MOEDA_RETORNO;
    c.VA_MULTA_SEM_REDUCAO = c.VA_A_CONVERTER;
    c.VA_A_CONVERTER = c.VA_MULTA_REDUZIDA;
  }
  return P23();
}

std::int16_t P1() {
  Dados_Calculo& c = dc();
  kernel::p1c(c.E_CD_MOEDA, c.E_CD_SUBGRUPO_TRIBUTO, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD, &c.IN_P1_CONVERTE);
  double valor = c.E_VA_SALDO_DEVEDOR_IMPOSTO;
  if (c.IN_P1_CONVERTE == 1) {
    c.VA_A_CONVERTER = c.E_VA_SALDO_DEVEDOR_IMPOSTO;
    P2();
    valor = c.VA_CONVERTIDO;
  }
  double multa = 0;
  kernel::p12c(valor, c.E_PE_MULTA, &multa);
  // Checked before it is stored: a fine that is not a number never reaches the state.
  if (!std::isfinite(multa)) levanta_erro_calculo(kErroMultaNaoNumerica);
  c.E_VA_MULTA = multa;
  c.E_VA_SALDO_DEVEDOR_MULTA = multa;
  return 0;
}

void P22() {
  Dados_Calculo& c = dc();
  if (c.DA_ARRECADACAO_CALCULO_AAAAMMDD < c.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD &&
      (c.E_CD_CONDICAO_PAGAMENTO_DEBITO == 2 || c.E_CD_CONDICAO_PAGAMENTO_DEBITO == 3))
    levanta_erro_calculo(kErroPagamentoAntesDoPedido);

  c.DA_CIENCIA_INDE_PARC_30_DIAS_AAAAMMDD = prazo_30_dias(c.E_DA_CIENCIA_INDE_PARC);
  c.DA_CIENCIA_JULGAMENTO_IMPUG_30_DIAS_AAAAMMDD = prazo_30_dias(c.E_DA_CIENCIA_JULGAMENTO_IMPUG);

  std::int32_t reducao = 0;
  kernel::p22c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.CD_PARCELA_P2, c.E_IN_MULTA_ATRASO_ENTREGA, c.E_CD_RECEITA,
               c.E_CD_SUBGRUPO_TRIBUTO, c.E_IN_IMPUG, c.E_IN_PEPAR, c.E_DA_CIENCIA_INDE_PARC_AAAAMMDD,
               c.DA_CIENCIA_INDE_PARC_30_DIAS_AAAAMMDD, c.E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD,
               c.DA_CIENCIA_JULGAMENTO_IMPUG_30_DIAS_AAAAMMDD, c.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD,
               c.E_DA_RESCISAO_PARC_AAAAMMDD, c.E_IN_TIPO_PERIODO, c.AN_PERIODO_APURACAO, c.E_CD_IDENT_TIPO_CT,
               c.DA_PA_AAAAMMDD, c.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD, c.DA_PEDIDO_PARCELAMENTO_30_DIAS_AAAAMMDD,
               c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, c.E_DA_VENCIMENTO_MULTA_AAAAMMDD,
               c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.E_VA_SALDO_DEVEDOR_IMPOSTO, c.E_VA_SALDO_DEVEDOR_MULTA,
               c.E_IN_CONSOLIDACAO_IMPUTACAO, c.E_CD_RECEITA_PAGTO, &c.VA_MULTA_REDUZIDA, &c.VA_MULTA_SEM_REDUCAO,
               &reducao);

  c.VA_A_CONVERTER = c.VA_MULTA_REDUZIDA;
  if (reducao < std::numeric_limits<std::int16_t>::min() || reducao > std::numeric_limits<std::int16_t>::max())
    levanta_erro_calculo(kErroEstouro, "Estouro: percentual de redução da multa fora do intervalo");
  c.PE_REDUCAO_MULTA = static_cast<std::int16_t>(reducao);
}

void Executa_P5(double& valor) {
  Dados_Calculo& c = dc();
  const std::int32_t deferimento =
      c.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD != 0 ? c.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD : c.DA_ARRECADACAO_CALCULO_AAAAMMDD;
  kernel::p5c(c.E_QT_PARCELAS, c.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD, deferimento,
              roteiro_p23().DA_VENCIMENTO_ROTEIRO_AAAAMMDD, valor, &c.VA_ENCARGOS);
}

}  // namespace pelorn::servico
