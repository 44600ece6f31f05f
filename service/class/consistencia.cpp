// Consistency check of the loaded inputs: combinations that no loader can
// judge alone. The rules run in order; the first that holds raises its
// number. Rules 4.1 and 17 read the due and payment dates from the members,
// as the caller gave them, before the run copies or replaces any due date.
#include <optional>

#include "platform/texts.h"
#include "service/calendar/comparacoes.h"
#include "service/calendar/datas.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/tipos_ct.h"
#include "erros_servico.h"
#include "servico.h"
#include "textos_plataforma.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;

// Dates of the members are compared in time order; a member that holds no
// date takes part in no comparison.
bool antes(const Variant& a, const Variant& b) {
  const std::optional<Serial> x = data_de(a), y = data_de(b);
  return x && y && *x < *y;
}
bool depois(const Variant& a, const Variant& b) { return antes(b, a); }


}  // namespace

void Critica_Consistencia_Entradas(const clsVetrasco& o, Dados_Calculo& d) {
  const std::int32_t pagamento = d.E_DA_ARRECADACAO_AAAAMMDD;
  const std::int32_t pedido = d.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD;
  const std::int32_t deferimento = d.E_DA_DEFERIMENTO_PARC_PROC_AAAAMMDD;
  const std::int32_t rescisao = d.E_DA_RESCISAO_PARC_AAAAMMDD;
  const auto erro = [](int numero) { levanta_erro_calculo(numero); };

  // 1-3: return currency
  if (d.E_IN_MOEDA_RETORNO == 1 && pagamento < 19920101) erro(erro_servico(21048));
  if (d.E_IN_MOEDA_RETORNO == 1 && um_de(d.E_IN_CONSOLIDACAO_IMPUTACAO, {1, 3})) erro(erro_servico(21054));
  if (d.E_IN_CONSOLIDACAO_IMPUTACAO != 1 && d.E_IN_MOEDA_RETORNO == 1 &&
      (pagamento < 19920101 || pagamento > 19961231))
    erro(erro_servico(21055));
  // 4: tax and fine in one record
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta) {
    if (antes(o.E_DA_VENCIMENTO_MULTA, o.E_DA_VENCIMENTO_IMPOSTO)) erro(erro_servico(21042));
    if (d.E_PE_MULTA != 0) {
      if (d.E_VA_MULTA != 0 || d.E_VA_SALDO_DEVEDOR_MULTA != 0) erro(erro_servico(21043));
      d.IN_MULTA_SO_PERCENTUAL = 1;
    } else if (d.E_VA_MULTA == 0) {
      erro(erro_servico(21043));
    }
  }
  // 5: fine record
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) {
    if (d.E_PE_MULTA != 0) erro(erro_servico(21140));
    if (d.E_VA_MULTA == 0) erro(erro_servico(21141));
    if (d.E_IN_VINCULA_LINHAS == 0) {
      if (d.E_VA_SALDO_DEVEDOR_MULTA == 0) erro(erro_servico(21142));
    } else if (d.E_VA_SALDO_DEVEDOR_MULTA + o.E_VA_MULTA_ISOL_ENTRADA + o.E_VA_JUROS_ISOL_PRINCIPAL +
                   o.E_VA_JUROS_ISOL_MULTA ==
               0) {
      erro(erro_servico(21142));
    }
    if (d.E_VA_MULTA < d.E_VA_SALDO_DEVEDOR_MULTA) erro(erro_servico(21143));
  }
  // 6-9: instalments and impugnation
  if (deferimento != 0 && deferimento < pedido) erro(erro_servico(21144));
  if (rescisao != 0 && rescisao < deferimento) erro(erro_servico(21145));
  if (d.E_IN_IMPUG == 1 && pedido != 0 && pedido <= d.E_DA_VENCIMENTO_MULTA_AAAAMMDD &&
      d.E_DA_CIENCIA_JULGAMENTO_IMPUG_AAAAMMDD > pedido)
    erro(erro_servico(21036));
  if (d.E_IN_PEPAR != 0 && pedido == 0) erro(erro_servico(21052));
  // 10-14: currency, the 1989 yearly period, instalment conditions and the
  // substitution of the fine
  if (d.E_CD_MOEDA == 6 && d.E_IN_MOEDA_RETORNO == 1) erro(erro_servico(21274));
  if ((d.E_CD_SUBGRUPO_TRIBUTO == 135 || d.E_CD_SUBGRUPO_TRIBUTO == 117) && d.E_IN_TIPO_PERIODO == 5 &&
      d.AN_PERIODO_APURACAO == 1989 && d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD >= 19900101)
    erro(erro_servico(21276));
  if (um_de(d.E_CD_CONDICAO_PAGAMENTO_DEBITO, {2, 3}) && depois(d.E_DA_ARRECADACAO, d.E_DA_DEFERIMENTO_PARC_PROC))
    erro(erro_servico(21277));
  if (d.E_IN_SUBS_MULTA_MORA > 0 && d.E_CD_IDENT_TIPO_CT != kTipoCtImpostoComMulta) erro(erro_servico(21056));
  if (d.E_IN_SUBS_MULTA_MORA == 2 && d.E_DA_CIENCIA_NOTIFICACAO_AAAAMMDD == 0) erro(erro_servico(21058));
  // 15-17: consolidation kinds
  if (d.E_IN_CONSOLIDACAO_IMPUTACAO == 4 && o.E_CD_SUBGRUPO_TRIBUTO_PAGTO != d.E_CD_SUBGRUPO_TRIBUTO)
    erro(erro_servico(21078));
  if (d.E_IN_CONSOLIDACAO_IMPUTACAO == 5 && pagamento >= d.DA_FIM_PA_AAAAMMDD) erro(erro_servico(21079));
  if (d.E_IN_CONSOLIDACAO_IMPUTACAO == 6 && depois(o.E_DA_ARRECADACAO, o.E_DA_VENCIMENTO_IMPOSTO))
    erro(erro_servico(21080));
  // 18: linked lines (the year is converted whatever the other terms say)
  const int ano = plataforma::inteiro_de_texto(o.E_AN_PERIODO);
  if (o.E_IN_VINCULA_LINHAS == 1 && ano < 1997 && pagamento < 19970101)
    erro(erro_servico(21146));
}

}  // namespace pelorn::servico
