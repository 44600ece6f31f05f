#include "p3.h"

#include <initializer_list>

#include "service/calendar/comparacoes.h"
#include "service/calendar/kernel.h"
#include "service/calendar/tipos_ct.h"
#include "comum.h"

namespace pelorn::servico {

namespace {

constexpr double kPercentualDoKernel = 999;  // E_PE_MULTA_MORA: let the kernel decide

// The flag that nota1c writes; kept between runs of the thread.
thread_local std::int32_t IN_NOTA1 = 0;

Serial rola(Serial d) { return ajusta_dia_util(d, true); }
std::int32_t soma_dias(Serial d, int dias) { return aaaammdd(rola(mais_dias(d, dias))); }

void chama_nota1c() {
  Dados_Calculo& c = dc();
  kernel::nota1c(c.E_CD_SUBGRUPO_TRIBUTO, c.E_IN_PEPAR, c.E_DA_RESCISAO_PARC_AAAAMMDD, c.E_IN_TIPO_PERIODO,
                 c.AN_PERIODO_APURACAO, c.DA_PA_AAAAMMDD, c.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD,
                 c.E_DA_CIENCIA_INDE_PARC_AAAAMMDD, c.DA_CIENCIA_INDE_PARC_30_DIAS_AAAAMMDD,
                 c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, &IN_NOTA1);
}

std::int32_t nota1() { return static_cast<std::int16_t>(IN_NOTA1); }

// The limit dates T1..T11 of p31c by the windows of the tax due date D and
// the payment date A (values not set stay 0).
struct Janelas {
  std::int32_t t[12] = {};  // t[1]..t[11]
};

Janelas janelas_p31c() {
  const Dados_Calculo& c = dc();
  const std::int32_t d = c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
  const std::int32_t a = c.DA_ARRECADACAO_CALCULO_AAAAMMDD;
  const Serial v = exige_data(c.DA_VENCIMENTO_JUROS, "DA_VENCIMENTO_JUROS");
  const Serial n = Proximo_Dia_Util(v);

  Janelas j;
  auto T = [&](std::initializer_list<int> quais) {
    for (int i : quais) {
      switch (i) {
        case 1: j.t[1] = Ultimo_Dia_Util_Terceiro_Mes(v); break;
        case 2: j.t[2] = Ultimo_Dia_Util_Mes_Seguinte(v); break;
        case 3: j.t[3] = Soma_14_Dias(n); break;
        case 4: j.t[4] = Fim_Mes_Seguinte(v); break;
        case 5: j.t[5] = Soma_29_Dias(n); break;
        case 6: j.t[6] = Soma_44_Dias(n); break;
        case 7: j.t[7] = Soma_59_Dias(n); break;
        case 8: j.t[8] = Soma_89_Dias(n); break;
        case 9: j.t[9] = Fim_Mes(v); break;
        case 10: j.t[10] = aaaammdd(n); break;
        case 11: {
          const Serial p = exige_data(c.DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO");
          j.t[11] = p - n + 1;
          break;
        }
      }
    }
  };

  if (d < 19890208) {
    if (a >= 19880101) {
      T({1});
      chama_nota1c();
    }
  } else if (d <= 19890614) {
    T({2});
    if (a >= 19890615) chama_nota1c();
  } else if (d <= 19910628) {
    if (a < 19910629 || a == 19910729)
      T({2});
    else if (a <= 19910728)
      T({3, 4, 5});
    else if (a <= 19911231)
      T({3, 4, 5, 6});
    else
      chama_nota1c();
  } else if (d <= 19910728) {
    if (a < 19910729)
      T({3, 5});
    else if (a == 19910729)
      ;
    else if (a <= 19911231)
      T({3, 5, 6, 7});
    else
      chama_nota1c();
  } else if (d == 19910729) {
    if (a < 19920101)
      T({3, 4, 5, 6});
    else
      chama_nota1c();
  } else if (d <= 19911231) {
    if (a < 19920101) {
      T({3, 5, 6, 7, 8});
    } else {
      T({3, 4, 5, 6});
      chama_nota1c();
    }
  } else {
    T({4, 10, 11});
    const bool anual = c.E_IN_TIPO_PERIODO == 5;
    const std::int32_t y = c.AN_PERIODO_APURACAO;
    if (d > 19961130 || (anual && y > 1995) || (anual && y == 1995 && c.E_CD_RECEITA == 2050) ||
        (!anual && c.DA_PA_AAAAMMDD >= 19950101))
      T({9});
    else
      chama_nota1c();
  }
  return j;
}

double percentual_do_kernel() {
  Dados_Calculo& c = dc();
  const std::int32_t cond = c.E_CD_CONDICAO_PAGAMENTO_DEBITO;
  const bool na_lista = um_de(cond, {0, 1, 5, 6, 7, 10, 14, 20, 26, 32}) || (cond == 9 && c.E_IN_PEPAR == 0);
  const bool subgrupo_100 = c.E_CD_SUBGRUPO_TRIBUTO == 100;
  double percentual = 0;
  if (na_lista && subgrupo_100) {
    kernel::p32c(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, Quinto_Dia_Util(), &percentual);
  } else if (na_lista) {
    const Janelas j = janelas_p31c();
    kernel::p31c(c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, c.DA_ARRECADACAO_CALCULO_AAAAMMDD, c.DA_PA_AAAAMMDD,
                 c.AN_PERIODO_APURACAO, c.E_IN_TIPO_PERIODO, c.E_CD_RECEITA, j.t[1], j.t[2], j.t[3], j.t[4], j.t[5],
                 j.t[6], j.t[7], j.t[8], j.t[9], j.t[10], j.t[11], nota1(), &percentual);
  } else if (subgrupo_100) {
    kernel::p34c(c.DA_ARRECADACAO_CALCULO_AAAAMMDD, Quinto_Dia_Util(), &percentual);
  } else {
    chama_nota1c();
    kernel::p33c(c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD, c.DA_ARRECADACAO_JUROS_AAAAMMDD, c.DA_PA_AAAAMMDD,
                 c.AN_PERIODO_APURACAO, c.E_IN_TIPO_PERIODO, c.E_CD_RECEITA, nota1(), &percentual);
  }
  return percentual;
}

void chama_p35c(double percentual, double* a, double* b) {
  Dados_Calculo& c = dc();
  kernel::p35c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_FORMA_ATUALIZACAO, c.E_CD_SUBGRUPO_TRIBUTO, c.E_CD_RECEITA,
               c.DA_VENCIMENTO_JUROS_AAAAMMDD, c.DA_VENCIMENTO_LEGAL_AAAAMMDD, c.DA_PA_AAAAMMDD, c.E_CD_MOEDA,
               c.VA_UFIR_CONVERSAO, c.DA_ARRECADACAO_JUROS_AAAAMMDD, percentual, a, b);
}

// The due dates of a judgement date, put back when P3 leaves.
class Vencimento_Do_Julgamento {
 public:
  Vencimento_Do_Julgamento() {
    Dados_Calculo& c = dc();
    if (c.E_DA_JULG_CONTR_CONTRIB_AAAAMMDD == 0) return;
    ativo_ = true;
    vencimento_ = c.DA_VENCIMENTO_JUROS;
    vencimento_aaaammdd_ = c.DA_VENCIMENTO_JUROS_AAAAMMDD;
    imposto_aaaammdd_ = c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
    const Serial seguinte = Proximo_Dia_Util(exige_data(c.E_DA_JULG_CONTR_CONTRIB, "E_DA_JULG_CONTR_CONTRIB"));
    c.DA_VENCIMENTO_JUROS = Variant::date(seguinte);
    c.DA_VENCIMENTO_JUROS_AAAAMMDD = Soma_29_Dias(seguinte);
    c.DA_VENCIMENTO_JUROS = Variant::date(data_aaaammdd(c.DA_VENCIMENTO_JUROS_AAAAMMDD, "DA_VENCIMENTO_JUROS"));
    c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = c.DA_VENCIMENTO_JUROS_AAAAMMDD;
  }
  ~Vencimento_Do_Julgamento() {
    if (!ativo_) return;
    Dados_Calculo& c = dc();
    c.DA_VENCIMENTO_JUROS_AAAAMMDD = vencimento_aaaammdd_;
    c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = imposto_aaaammdd_;
    c.DA_VENCIMENTO_JUROS = vencimento_;
  }
  Vencimento_Do_Julgamento(const Vencimento_Do_Julgamento&) = delete;
  Vencimento_Do_Julgamento& operator=(const Vencimento_Do_Julgamento&) = delete;

 private:
  bool ativo_ = false;
  Variant vencimento_;
  std::int32_t vencimento_aaaammdd_ = 0;
  std::int32_t imposto_aaaammdd_ = 0;
};

}  // namespace

// --- date routines --------------------------------------------------------------

Serial Proximo_Dia_Util(Serial d) { return rola(mais_dias(d, 1)); }
std::int32_t Soma_14_Dias(Serial d) { return soma_dias(d, 14); }
std::int32_t Soma_29_Dias(Serial d) { return soma_dias(d, 29); }
std::int32_t Soma_44_Dias(Serial d) { return soma_dias(d, 44); }
std::int32_t Soma_59_Dias(Serial d) { return soma_dias(d, 59); }
std::int32_t Soma_89_Dias(Serial d) { return soma_dias(d, 89); }

std::int32_t Quinto_Dia_Util() {
  Serial d = exige_data(dc().DA_VENCIMENTO_JUROS, "DA_VENCIMENTO_JUROS");
  for (int i = 0; i < 5; ++i) d = Proximo_Dia_Util(d);
  return aaaammdd(d);
}

std::int32_t Fim_Mes(Serial d) { return aaaammdd(constroi_data(ano_de(d), mes_de(d) + 1, 0)); }
std::int32_t Fim_Mes_Seguinte(Serial d) { return aaaammdd(constroi_data(ano_de(d), mes_de(d) + 2, 0)); }
std::int32_t Ultimo_Dia_Util_Mes_Seguinte(Serial d) {
  return aaaammdd(ajusta_dia_util(constroi_data(ano_de(d), mes_de(d) + 2, 0), false));
}
std::int32_t Ultimo_Dia_Util_Terceiro_Mes(Serial d) {
  return aaaammdd(ajusta_dia_util(constroi_data(ano_de(d), mes_de(d) + 4, 0), false));
}
std::int32_t Data_AAAAMM(const Variant& d) { return aaaamm(exige_data(d, "Data_AAAAMM")); }

int Reducao_Por_Condicao(std::int32_t condicao, int atual) {
  struct Linha {
    std::initializer_list<std::int32_t> condicoes;
    int reducao;
  };
  // Reduction of the fine by the payment condition.
  static const Linha kReducoes[] = {
      {{10, 11, 14, 15, 20, 21, 26, 27, 32, 44, 46}, 100},
      {{33, 37}, 90},
      {{9, 16, 22, 28, 34, 38, 43}, 80},
      {{35, 39, 42}, 70},
      {{12, 36, 40, 45}, 60},
      {{13, 41}, 40},
  };
  for (const Linha& l : kReducoes)
    if (um_de(condicao, l.condicoes)) return l.reducao;
  return atual;
}

// --- P3 ----------------------------------------------------------------------------

void P3() {
  const Vencimento_Do_Julgamento julgamento;
  Dados_Calculo& c = dc();
  if (c.E_CD_IDENT_TIPO_CT != kTipoCtImposto && c.E_CD_IDENT_TIPO_CT != kTipoCtMultaSubstituida) return;

  const Serial pa = exige_data(c.DA_PA, "DA_PA");
  const std::int32_t limite_210_dias = aaaammdd(rola(mais_dias(rola(mais_dias(pa, 1)), 209)));

  std::int32_t sem_multa = 0;
  kernel::p30c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.E_IN_PEPAR, c.E_DA_PEDIDO_PARCELAMENTO_AAAAMMDD,
               c.E_DA_RESCISAO_PARC_AAAAMMDD, c.E_IN_CONSOLIDACAO_IMPUTACAO, c.DA_ARRECADACAO_JUROS_AAAAMMDD,
               c.DA_VENCIMENTO_JUROS_AAAAMMDD, c.DA_PA_AAAAMMDD, c.E_DA_PRORROGADA_VENCTO_AAAAMMDD,
               c.E_CD_SUBGRUPO_TRIBUTO, c.E_CD_RECEITA, c.AN_PERIODO_APURACAO, c.E_CD_NATUREZA_JURIDICA,
               c.E_IN_CALCULO_MULTA_MORA, limite_210_dias, &sem_multa);

  auto reducao = [&] {
    c.PE_REDUCAO_MULTA = static_cast<std::int16_t>(Reducao_Por_Condicao(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, c.PE_REDUCAO_MULTA));
  };

  if (static_cast<std::int16_t>(sem_multa) == 1) {
    c.VA_PARCELA_CALCULO = 0;
    c.VA_PARCELA_CALCULO_MOEDA_RETORNO = 0;
    reducao();
    c.VA_MULTA_MORA_INTEGRAL = 0;
    c.PE_MULTA_MORA = 0;
    return;
  }

  double percentual = percentual_do_kernel();
  if (c.E_PE_MULTA_MORA != kPercentualDoKernel) percentual = c.E_PE_MULTA_MORA;
  if (percentual == 0) {
    c.VA_PARCELA_CALCULO = 0;
    c.VA_PARCELA_CALCULO_MOEDA_RETORNO = 0;
    reducao();
    return;
  }

  c.VA_MULTA_MORA_INTEGRAL = c.VA_PARCELA_CALCULO;
  chama_p35c(percentual, &c.VA_MULTA_MORA_INTEGRAL, &c.VA_PARCELA_CALCULO_MOEDA_RETORNO);
  double reduzido = 0;
  kernel::p36c(c.E_CD_CONDICAO_PAGAMENTO_DEBITO, percentual, &reduzido);
  chama_p35c(reduzido, &c.VA_PARCELA_CALCULO, &c.VA_PARCELA_CALCULO_MOEDA_RETORNO);
  std::int32_t status = 0;  // the divisor is the constant 100: no status to read
  kernel::pw01c(reduzido, 100.0, 2, 4, &c.PE_MULTA_MORA, &status);
  reducao();
}

}  // namespace pelorn::servico
