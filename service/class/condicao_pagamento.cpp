// Payment-condition rewriting: once every input is loaded and checked, the
// run settles the condition it calculates with. The normal condition 7 is
// renumbered 1; a caller who gives 0 or 1 lets the run look for a special
// programme the debt qualifies for. Two decisions run the calculation once
// with a trial condition (a nested run) and look at its result.
//
// Dates are yyyymmdd numbers; every window includes both of its ends.
#include <cstdint>

#include "service/calendar/comparacoes.h"
#include "service/calendar/tipos_ct.h"
#include "listas_receitas.h"
#include "servico.h"

namespace pelorn::servico {
namespace {

// Member, state condition and effective condition all get N.
void escreve_condicao(clsVetrasco& o, Dados_Calculo& d, std::int16_t n) {
  o.E_CD_CONDICAO_PAGAMENTO_DEBITO = n;
  d.E_CD_CONDICAO_PAGAMENTO_DEBITO = n;
  d.CD_COND_PAG_DEBITO_EFETIV_EMP = n;
}

struct Fatores {
  double Jusod_T, Jusad_T, Jutrd_T, Jusod_M, Jusad_M, Jutrd_M, Coc, Juc;
};
constexpr Fatores kFatoresPadrao = {0, 0, 1, 0, 0, 1, 1, 0};

Fatores fatores(const Dados_Calculo& d) {
  return {d.E_Fa_Jusod_T, d.E_Fa_Jusad_T, d.E_Fa_Jutrd_T, d.E_Fa_Jusod_M,
          d.E_Fa_Jusad_M, d.E_Fa_Jutrd_M, d.E_Fa_Coc,     d.E_Fa_Juc};
}
void poe_fatores(Dados_Calculo& d, const Fatores& f) {
  d.E_Fa_Jusod_T = f.Jusod_T;
  d.E_Fa_Jusad_T = f.Jusad_T;
  d.E_Fa_Jutrd_T = f.Jutrd_T;
  d.E_Fa_Jusod_M = f.Jusod_M;
  d.E_Fa_Jusad_M = f.Jusad_M;
  d.E_Fa_Jutrd_M = f.Jutrd_M;
  d.E_Fa_Coc = f.Coc;
  d.E_Fa_Juc = f.Juc;
}

double total_aninhado(const Dados_Calculo& d) {
  return d.VA_MULTA_MORA_CALCULADA + d.VA_RECEITA_CALCULADA + d.VA_MULTA_CALCULADA + d.VA_JUROS_MORA_SOMATORIA;
}

bool janela_2002(std::int32_t pagamento) {
  return entre(pagamento, 20020830, 20020930) || entre(pagamento, 20021025, 20021129) ||
         entre(pagamento, 20021231, 20030131);
}

// The due date of the debt up to a limit: the tax's for kinds 1 and 2, the
// fine's for kind 3; kind 4 never qualifies.
bool vencido_ate(const Dados_Calculo& d, std::int32_t limite) {
  const std::int32_t k = d.E_CD_IDENT_TIPO_CT;
  if (k == kTipoCtImposto || k == kTipoCtImpostoComMulta) return d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD <= limite;
  if (k == kTipoCtMultaIsolada) return d.E_DA_VENCIMENTO_MULTA_AAAAMMDD <= limite;
  return false;
}

bool condicao_9(const Dados_Calculo& d, std::int32_t receita) {
  const std::int32_t k = d.E_CD_IDENT_TIPO_CT;
  const bool debito_antigo =
      ((k == kTipoCtImposto || k == kTipoCtImpostoComMulta) && d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD <= 20030228) ||
      (k == kTipoCtMultaIsolada &&
       (Receita_Na_Lista(receita, Lista_Receitas_1) ? d.E_DA_VENCIMENTO_MULTA_AAAAMMDD : d.DA_PA_AAAAMMDD) <= 20030228);
  return (d.E_CD_NATUREZA_JURIDICA != 0 || d.E_CD_ORIGEM_SISTEMA != 1) &&
         !Receita_Na_Lista(receita, Lista_Exclusao_Condicao_9) &&
         entre(d.E_DA_ARRECADACAO_AAAAMMDD, 20060630, 20060915) && debito_antigo;
}

bool programa_2008_2009(const Dados_Calculo& d, std::int32_t receita) {
  const std::int32_t k = d.E_CD_IDENT_TIPO_CT;
  const bool saldo = d.E_IN_SALDO_REMANESCENTE_PAES == 1 || d.E_IN_SALDO_REMANESCENTE_REFIS == 1;
  const bool multa_isolada_qualifica =
      k == kTipoCtMultaIsolada &&
      (saldo ||
       (d.E_CD_SUBGRUPO_TRIBUTO == 144 && d.E_IN_APROV_INDEV_CREDITO_IPI == 0 && d.DA_PA_AAAAMMDD <= 20080531) ||
       (d.E_IN_DIVIDA_PEQUENO_VALOR == 1 && Receita_Na_Lista(receita, Lista_Receitas_4) &&
        d.E_DA_VENCIMENTO_MULTA_AAAAMMDD <= 20051231));
  const bool imposto_qualifica =
      (k == kTipoCtImposto || k == kTipoCtImpostoComMulta) &&
      (saldo ||
       (d.DA_PA_AAAAMMDD <= 20080531 && d.E_CD_SUBGRUPO_TRIBUTO == 144 && d.E_IN_APROV_INDEV_CREDITO_IPI == 1) ||
       (d.E_IN_DIVIDA_PEQUENO_VALOR == 1 && d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD <= 20051231));
  return !Receita_Na_Lista(receita, Lista_Receitas_3) && receita != 3333 &&
         entre(d.E_DA_ARRECADACAO_AAAAMMDD, 20081204, 20090331) && (multa_isolada_qualifica || imposto_qualifica);
}

bool condicao_32(const Dados_Calculo& d, std::int32_t receita) {
  const std::int32_t p = d.E_DA_ARRECADACAO_AAAAMMDD;
  return receita != 3333 &&
         (((entre(p, 20140620, 20140825) || entre(p, 20141114, 20141201)) && vencido_ate(d, 20131231)) ||
          ((entre(p, 20090528, 20091130) || entre(p, 20131010, 20131231) || entre(p, 20140514, 20140620)) &&
           vencido_ate(d, 20081130)));
}

void escolhe_condicao(clsVetrasco& o, Dados_Calculo& d) {
  const std::int32_t M = o.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  const std::int32_t C = d.E_IN_CONSOLIDACAO_IMPUTACAO;
  const std::int32_t k = d.E_CD_IDENT_TIPO_CT;
  const std::int32_t receita = Receita_Relevante(d, d.E_CD_RECEITA, d.E_CD_RECEITA_PAGTO);

  // 1. Conditions given by the caller stand; 7 is renumbered 1.
  if ((M != 0 && M != 1) || C == 3 || C == 5 || C == 6) {
    if (M == 7) escreve_condicao(o, d, 1);
    return;
  }
  // 2. The 2002 programme, granted only when the payment covers the debt.
  if (M == 1 && d.DA_PA_AAAAMMDD <= 20020430 && janela_2002(d.E_DA_ARRECADACAO_AAAAMMDD)) {
    const Fatores postos_de_lado = fatores(d);
    poe_fatores(d, kFatoresPadrao);
    const std::int16_t r = o.E_CD_RECEITA_PAGTO;
    o.E_CD_CONDICAO_PAGAMENTO_DEBITO = (r == 8176 || r == 8192 || r == 8459 || r == 9073) ? 6 : 5;
    d.CD_COND_PAG_DEBITO_EFETIV_EMP = o.E_CD_CONDICAO_PAGAMENTO_DEBITO;
    Calculo_Aninhado(o);
    if (!Verifica_Pagamento_Total(d)) {
      poe_fatores(d, postos_de_lado);
      escreve_condicao(o, d, 1);
    }
    return;
  }
  // 3. Condition 9: payments in mid 2006.
  if (condicao_9(d, receita)) {
    escreve_condicao(o, d, 9);
    return;
  }
  // 4. The 2008/2009 programme, else condition 32.
  if (programa_2008_2009(d, receita)) {
    const bool pequeno_valor =
        d.E_IN_DIVIDA_PEQUENO_VALOR == 1 &&
        ((k == kTipoCtMultaIsolada && d.DA_PA_AAAAMMDD <= 20051231) ||
         ((k == kTipoCtImposto || k == kTipoCtImpostoComMulta) && d.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD <= 20051231));
    const std::int32_t subgrupo = C == 0 ? d.E_CD_SUBGRUPO_TRIBUTO : d.E_CD_SUBGRUPO_TRIBUTO_PAGTO;
    if (pequeno_valor) {
      o.E_CD_CONDICAO_PAGAMENTO_DEBITO = 7;
      d.CD_COND_PAG_DEBITO_EFETIV_EMP = 7;
      Calculo_Aninhado(o);  // calculates with the normal condition and writes 1 itself
      if (total_aninhado(d) <= 10000) escreve_condicao(o, d, 10);
    } else if (d.DA_PA_AAAAMMDD <= 20081231 && d.E_IN_APROV_INDEV_CREDITO_IPI == 1 && subgrupo == 144) {
      escreve_condicao(o, d, 14);
    } else if (d.E_IN_SALDO_REMANESCENTE_REFIS == 1) {
      escreve_condicao(o, d, 20);
    } else {
      escreve_condicao(o, d, 26);
    }
    return;
  }
  if (condicao_32(d, receita)) escreve_condicao(o, d, 32);
}

}  // namespace

void Reescreve_Condicao_Pagamento(clsVetrasco& o, Dados_Calculo& d) {
  escolhe_condicao(o, d);
  // 5. Conditions 5 and 6 calculate without the caller's factors.
  if (o.E_CD_CONDICAO_PAGAMENTO_DEBITO == 5 || o.E_CD_CONDICAO_PAGAMENTO_DEBITO == 6) poe_fatores(d, kFatoresPadrao);
}

}  // namespace pelorn::servico
