// Rules of the special payment conditions: cut-off dates of the debt, date
// windows of the payment and the revenue codes each condition refuses.
// Dates are yyyymmdd numbers; every window includes both of its ends.
#include <optional>
#include <string>

#include "service/calendar/comparacoes.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/tipos_ct.h"
#include "erros_servico.h"
#include "listas_receitas.h"
#include "servico.h"

namespace pelorn::servico {
namespace {

bool consolidacao_3_5_6(const Dados_Calculo& d) noexcept {
  const std::int32_t c = d.E_IN_CONSOLIDACAO_IMPUTACAO;
  return c == 3 || c == 5 || c == 6;
}
[[noreturn]] void erro(int numero) { levanta_erro_calculo(numero); }

// The due date of the debt by its kind: the tax's for kinds 1 and 2, the
// fine's for kind 3; kind 4 has none, and no rule that needs one applies.
std::optional<std::int32_t> vencimento(const Dados_Calculo& d) {
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtImposto || d.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta)
    return d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
  if (d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) return d.E_DA_VENCIMENTO_MULTA_AAAAMMDD;
  return std::nullopt;
}
bool vencimento_depois(const Dados_Calculo& d, std::int32_t limite) {
  const std::optional<std::int32_t> v = vencimento(d);
  return v && *v > limite;
}

// The 2002 programme's payment windows (conditions 5 and 6).
constexpr std::int32_t kJanelas2002[][2] = {
    {20020830, 20020930},
    {20021025, 20021129},
    {20021231, 20030131},
};

// Condition 32: its payment windows, the latest due date each accepts and
// the errors of its checks.
struct Janela32 {
  std::int32_t de, ate;
  std::int32_t vencimento_ate;
  int erro_vencimento, erro_lista_5, erro_consolidacao;
};
constexpr Janela32 kJanelas32[] = {
    //  from      to        due up to  due    list 5 consolidation
    {20090528, 20091130, 20081130, 21292, 21293, 21294},  // A
    {20131010, 20131231, 20081130, 21300, 21301, 21302},  // B
    {20140514, 20140619, 20081130, 21304, 21306, 21308},  // C1
    {20140620, 20140825, 20131231, 21305, 21307, 21309},  // C2
    {20141114, 20141201, 20131231, 21311, 21312, 21313},  // D
};
// Payments outside the windows.
struct Fora32 {
  std::int32_t de, ate;
  int erro;
};
constexpr Fora32 kForaDasJanelas32[] = {
    {0, 20090527, 21295},         // before A
    {20091201, 20131009, 21295},  // between A and B
    {20140101, 20140513, 21303},  // between B and C1
    {20140826, 20141113, 21310},  // between C2 and D
    {20141202, 99991231, 21314},  // after D
};
static_assert(erro_servico(21292) && erro_servico(21293) && erro_servico(21294) && erro_servico(21300) &&
              erro_servico(21301) && erro_servico(21302) && erro_servico(21304) && erro_servico(21306) &&
              erro_servico(21308) && erro_servico(21305) && erro_servico(21307) && erro_servico(21309) &&
              erro_servico(21311) && erro_servico(21312) && erro_servico(21313) && erro_servico(21295) &&
              erro_servico(21303) && erro_servico(21310) && erro_servico(21314));

void critica_condicao_32(const Dados_Calculo& d, std::int32_t receita, std::int32_t pagamento) {
  const Janela32* janela = nullptr;
  for (const Janela32& j : kJanelas32)
    if (entre(pagamento, j.de, j.ate)) janela = &j;
  if (janela && vencimento_depois(d, janela->vencimento_ate)) erro(janela->erro_vencimento);
  if (janela && Receita_Na_Lista(receita, Lista_Receitas_5)) erro(janela->erro_lista_5);
  if (janela && consolidacao_3_5_6(d)) erro(janela->erro_consolidacao);
  for (const Fora32& f : kForaDasJanelas32)
    if (entre(pagamento, f.de, f.ate)) erro(f.erro);
}

}  // namespace

std::int32_t Receita_Relevante(const Dados_Calculo& d, std::int32_t receita, std::int32_t receita_pagto) {
  return d.E_IN_CONSOLIDACAO_IMPUTACAO == 0 ? receita : receita_pagto;
}

void Critica_Condicao_Pagamento(const Dados_Calculo& d) {
  const std::int32_t condicao = d.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  if (condicao != 5 && condicao != 6) return;
  if (condicao == 6 && d.DA_PA_AAAAMMDD < 19990101) erro(erro_servico(21158));
  if (d.DA_PA_AAAAMMDD > 20020430) erro(erro_servico(21156));
  const std::int32_t pagamento = d.E_DA_ARRECADACAO_AAAAMMDD;
  for (const auto& j : kJanelas2002)
    if (entre(pagamento, j[0], j[1])) return;
  erro(erro_servico(21157));
}

void Critica_Condicao_Pagamento_9(const clsVetrasco& o, const Dados_Calculo& d) {
  if (o.E_CD_CONDICAO_PAGAMENTO_DEBITO != 9) return;
  const std::int32_t receita = Receita_Relevante(d, o.E_CD_RECEITA, o.E_CD_RECEITA_PAGTO);
  const std::int32_t k = d.E_CD_IDENT_TIPO_CT;
  if ((k == kTipoCtImposto || k == kTipoCtImpostoComMulta) && d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD > 20030228)
    erro(erro_servico(21191));
  if (k == kTipoCtMultaIsolada) {
    const std::int32_t data = Receita_Na_Lista(receita, Lista_Receitas_1) ? d.E_DA_VENCIMENTO_MULTA_AAAAMMDD
                                                                           : d.DA_PA_AAAAMMDD;
    if (data > 20030228) erro(erro_servico(21191));
  }
  if (Receita_Na_Lista(receita, Lista_Receitas_2)) erro(erro_servico(21192));
  if (d.E_CD_ORIGEM_SISTEMA == 1 && d.E_CD_NATUREZA_JURIDICA == 0) erro(erro_servico(21266));
  if (Receita_Na_Lista(receita, Lista_Receitas_3)) erro(erro_servico(21268));
  if (!entre(d.E_DA_ARRECADACAO_AAAAMMDD, 20060630, 20060915)) erro(erro_servico(21263));
}

void Critica_Condicoes_Pagamento_Especiais(const clsVetrasco& o, const Dados_Calculo& d) {
  const std::int32_t condicao = o.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  const std::int32_t receita = Receita_Relevante(d, o.E_CD_RECEITA, o.E_CD_RECEITA_PAGTO);
  const std::int32_t subgrupo =
      d.E_IN_CONSOLIDACAO_IMPUTACAO == 0 ? d.E_CD_SUBGRUPO_TRIBUTO : d.E_CD_SUBGRUPO_TRIBUTO_PAGTO;
  const std::int32_t pagamento = d.E_DA_ARRECADACAO_AAAAMMDD;

  if (condicao == 10) {
    if (vencimento_depois(d, 20051231)) erro(erro_servico(21280));
    if (d.E_IN_DIVIDA_PEQUENO_VALOR == 0) erro(erro_servico(21281));
  }
  if (condicao == 14) {
    if (d.DA_PA_AAAAMMDD > 20080531) erro(erro_servico(21282));
    if (subgrupo != 144) erro(erro_servico(21283));
    if (d.E_IN_APROV_INDEV_CREDITO_IPI == 0) erro(erro_servico(21284));
  }
  if ((condicao == 20 && d.E_IN_SALDO_REMANESCENTE_REFIS == 0) ||
      (condicao == 26 && d.E_IN_SALDO_REMANESCENTE_PAES == 0))
    erro(erro_servico(21285));
  if (condicao == 10 || condicao == 14 || condicao == 20 || condicao == 26) {
    if (Receita_Na_Lista(receita, Lista_Receitas_5)) erro(erro_servico(21290));
    if (condicao == 10 && d.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada && !Receita_Na_Lista(receita, Lista_Receitas_4))
      erro(erro_servico(21286));
    if (consolidacao_3_5_6(d)) erro(erro_servico(21287));
    if (Receita_Na_Lista(receita, Lista_Receitas_3)) erro(erro_servico(21288));
    if (!entre(pagamento, 20081204, 20090331)) erro(erro_servico(21289));
  }
  if (condicao == 32) critica_condicao_32(d, receita, pagamento);
}

bool Receita_Na_Lista(std::int32_t receita, std::string_view lista) noexcept {
  return lista.find(std::to_string(receita)) != std::string_view::npos;
}

}  // namespace pelorn::servico
