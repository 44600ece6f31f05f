#include "service/procedures/p7.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/numbers.h"
#include "service/calendar/comparacoes.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"
#include "service/calendar/tipos_ct.h"
#include "comum.h"
#include "conversoes.h"
#include "service/procedures/eval.h"
#include "p23.h"
#include "p3.h"

namespace pelorn::servico {

namespace {


// Working values of the module, one set per thread; each run writes them
// before it reads them.
struct Modulo_P7 {
  double VA_ATUALIZADO = 0;
  std::int32_t CD_STATUS_P7C = 0;
  double VA_UFIR_DAM = 0;
  double VA_UFIR_INICIO_MES_DAM = 0;
  double VA_UFIR_VENCIMENTO = 0;
  double VA_UFIR_INICIO_MES_VENCIMENTO = 0;
  double VA_UFIR_VENCIMENTO_B = 0;
  double VA_UFIR_ARRECADACAO = 0;
  double VA_UFIR_DIA_ANTERIOR = 0;
  double VA_UFIR_INICIO_MES_ARRECADACAO = 0;
  double VA_UFIR_MES_SEGUINTE = 0;
  double VA_UFIR_TRIMESTRE_SEGUINTE = 0;
  double VA_BTN_INICIO_MES_ARRECADACAO = 0;
  double VA_BTN_ARRECADACAO = 0;
  double PE_SELIC_ACUMULADA = 0;
  double VA_INDICE_1 = 0;
  double VA_INDICE_2 = 0;
  double PE_SELIC_1 = 0;
  double PE_SELIC_2 = 0;
  double PE_SELIC_3 = 0;
  double PE_SELIC_4 = 0;
};

thread_local Modulo_P7 m;

Serial arrecadacao() { return exige_data(dc().DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO"); }
Serial dam() { return exige_data(dc().DA_DAM, "DA_DAM"); }
Serial vencimento_conversao() { return exige_data(dc().DA_VENCIMENTO_CONVERSAO, "DA_VENCIMENTO_CONVERSAO"); }
Serial mes_seguinte_arrecadacao() { return constroi_data(ano_de(arrecadacao()), mes_de(arrecadacao()) + 1, 1); }

// --- loaders -----------------------------------------------------------------------

void Carrega_BTN_Arrecadacao() { Busca_BTN(arrecadacao(), m.VA_BTN_ARRECADACAO); }
void Carrega_BTN_Inicio_Mes_Arrecadacao() {
  Busca_BTN(exige_data(dc().DA_INICIO_MES_ARRECADACAO, "DA_INICIO_MES_ARRECADACAO"),
            m.VA_BTN_INICIO_MES_ARRECADACAO);
}
void Carrega_UFIR_Dia_Anterior() { Busca_UFIR(mais_dias(arrecadacao(), -1), m.VA_UFIR_DIA_ANTERIOR); }
void Carrega_UFIR_DAM() { Busca_UFIR(dam(), m.VA_UFIR_DAM); }
void Carrega_UFIR_Arrecadacao() { Busca_UFIR(arrecadacao(), m.VA_UFIR_ARRECADACAO); }
void Carrega_UFIR_Vencimento() { Busca_UFIR(vencimento_conversao(), m.VA_UFIR_VENCIMENTO); }
void Carrega_UFIR_Inicio_Mes_DAM() { Busca_UFIR(primeiro_dia_mes(dam()), m.VA_UFIR_INICIO_MES_DAM); }
void Carrega_UFIR_Inicio_Mes_Arrecadacao() {
  Busca_UFIR(primeiro_dia_mes(arrecadacao()), m.VA_UFIR_INICIO_MES_ARRECADACAO);
}
void Carrega_UFIR_Mes_Seguinte() { Busca_UFIR(mes_seguinte_arrecadacao(), m.VA_UFIR_MES_SEGUINTE); }
void Carrega_UFIR_Inicio_Mes_Vencimento() {
  Busca_UFIR(primeiro_dia_mes(vencimento_conversao()), m.VA_UFIR_INICIO_MES_VENCIMENTO);
}
void Carrega_UFIR_Trimestre_Seguinte() {
  const Serial p = arrecadacao();
  const int trimestre = (mes_de(p) - 1) / 3 + 1;
  const Serial d = trimestre == 4 ? constroi_data(ano_de(p) + 1, 1, 1) : constroi_data(ano_de(p), trimestre * 3 + 1, 1);
  Busca_UFIR(d, m.VA_UFIR_TRIMESTRE_SEGUINTE);
}
void Carrega_UFIR_Vencimento_B() { Busca_UFIR(vencimento_conversao(), m.VA_UFIR_VENCIMENTO_B); }

// SA(x): Selic_Acumulada from x to the due date of the conversion, or to
// DA_DAM where a variant says so; kept in PE_SELIC_ACUMULADA.
double SA(Serial inicio, bool ate_dam = false) {
  m.PE_SELIC_ACUMULADA = Selic_Acumulada(inicio, ate_dam ? dam() : vencimento_conversao());
  return m.PE_SELIC_ACUMULADA;
}
Serial inicio_1996() { return constroi_data(1996, 1, 1); }

double indices(double y, double z) {
  m.VA_INDICE_1 = y;
  m.VA_INDICE_2 = z;
  return 0;
}

// Variant numbers whose update takes the E_Fa_Juc factor once more.
bool variante_com_fator_juros(int n) {
  return (n >= 701 && n <= 708) || (n >= 717 && n <= 721) || n == 724 || n == 725 || n == 727 ||
         (n >= 729 && n <= 732);
}

// The payment's revenue against the debt's.
void confere_receita_do_pagamento() {
  const Dados_Calculo& c = dc();
  struct Regra {
    std::initializer_list<std::int32_t> receitas_pagamento;
    std::initializer_list<std::int32_t> receitas_aceitas;
    int erro;
  };
  static const Regra kRegras[] = {
      {{1800, 1825, 1838}, {220, 1599, 3373}, 21241},
      {{6677, 6692, 6704}, {2319, 2362, 5993}, 21242},
      {{2160}, {2160}, 21243},
      {{4028}, {4028}, 21244},
  };
  for (const Regra& r : kRegras) {
    if (!um_de(c.E_CD_RECEITA_PAGTO, r.receitas_pagamento)) continue;
    if (!um_de(c.E_CD_RECEITA, r.receitas_aceitas)) levanta_erro_calculo(r.erro);
    return;
  }
  if (c.E_CD_SUBGRUPO_TRIBUTO_PAGTO != c.E_CD_SUBGRUPO_TRIBUTO) levanta_erro_calculo(21260);
}

// The due dates that P7 replaces by the reference date, put back on leaving.
class Vencimentos_Guardados {
 public:
  Vencimentos_Guardados()
      : imposto_(dc().E_DA_VENCIMENTO_IMPOSTO),
        imposto_aaaammdd_(dc().E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD),
        conversao_(dc().DA_VENCIMENTO_CONVERSAO) {}
  ~Vencimentos_Guardados() {
    Dados_Calculo& c = dc();
    c.E_DA_VENCIMENTO_IMPOSTO = imposto_;
    c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = imposto_aaaammdd_;
    c.DA_VENCIMENTO_CONVERSAO = conversao_;
    const auto d = data_de(imposto_);
    roteiro_p23().AM_VENCIMENTO_ROTEIRO = d ? aaaamm(*d) : 0;
  }
  Vencimentos_Guardados(const Vencimentos_Guardados&) = delete;
  Vencimentos_Guardados& operator=(const Vencimentos_Guardados&) = delete;

 private:
  Variant imposto_;
  std::int32_t imposto_aaaammdd_;
  Variant conversao_;
};

}  // namespace

// --- SELIC sums and quarter codes ----------------------------------------------------

double Selic_Mes(Serial d) { return (busca_indice("SELIC", primeiro_dia_mes(d)) - 1) * 100; }

double Selic_Acumulada(Serial inicio, Serial fim) {
  dc().SG_INDICE = "SELIC";
  const Serial ultimo_dia = constroi_data(ano_de(fim), mes_de(fim), 0);
  double soma = 0;
  for (Serial d = inicio; d <= ultimo_dia; d = constroi_data(ano_de(d), mes_de(d) + 1, 1))
    soma = soma + (busca_indice("SELIC", d) - 1) * 100;
  return soma + 1;
}

void Codigo_Trimestre(Serial d, int modo, std::int32_t& codigo) {
  int trimestre = (mes_de(d) - 1) / 3 + 1;
  int ano = ano_de(d);
  if (modo != 0) {
    if (++trimestre > 4) {
      trimestre = 1;
      ++ano;
    }
  }
  codigo = ano * 100 + trimestre;
}

// --- the variants ---------------------------------------------------------------------

double P701() { return indices(0, 0); }
double P702() {
  Carrega_BTN_Arrecadacao();
  Carrega_UFIR_DAM();
  return indices(m.VA_BTN_ARRECADACAO, m.VA_UFIR_DAM);
}
double P703() {
  Carrega_UFIR_DAM();
  return indices(0, m.VA_UFIR_DAM);
}
double P704() {
  Carrega_UFIR_Arrecadacao();
  Carrega_UFIR_Vencimento();
  return indices(m.VA_UFIR_ARRECADACAO, m.VA_UFIR_VENCIMENTO);
}
double P705() {
  Carrega_UFIR_Dia_Anterior();
  Carrega_UFIR_Vencimento();
  return indices(m.VA_UFIR_DIA_ANTERIOR, m.VA_UFIR_VENCIMENTO);
}
double P706() { return P705(); }
double P707() {
  Carrega_UFIR_Mes_Seguinte();
  Carrega_UFIR_Inicio_Mes_Vencimento();
  return indices(m.VA_UFIR_MES_SEGUINTE, m.VA_UFIR_INICIO_MES_VENCIMENTO);
}
double P708() {
  Carrega_UFIR_Trimestre_Seguinte();
  Carrega_UFIR_Vencimento_B();
  return indices(m.VA_UFIR_TRIMESTRE_SEGUINTE, m.VA_UFIR_VENCIMENTO_B);
}
double P709() {
  Carrega_BTN_Arrecadacao();
  return indices(m.VA_BTN_ARRECADACAO, dc().E_Fa_Juc + SA(inicio_1996(), true));
}
double P710() { return indices(0, dc().E_Fa_Juc + SA(inicio_1996(), true)); }
double P711() {
  Carrega_UFIR_Arrecadacao();
  return indices(m.VA_UFIR_ARRECADACAO, dc().E_Fa_Juc + SA(inicio_1996()));
}
double P712() {
  Carrega_UFIR_Dia_Anterior();
  return indices(m.VA_UFIR_DIA_ANTERIOR, dc().E_Fa_Juc + SA(inicio_1996()));
}
double P713() { return P712(); }
double P714() {
  Carrega_UFIR_Mes_Seguinte();
  return indices(m.VA_UFIR_MES_SEGUINTE, dc().E_Fa_Juc + SA(inicio_1996()));
}
double P715() {
  Carrega_UFIR_Trimestre_Seguinte();
  return indices(m.VA_UFIR_TRIMESTRE_SEGUINTE, dc().E_Fa_Juc + SA(inicio_1996()));
}
double P716() {
  const double mes = Selic_Mes(arrecadacao());
  return indices(0, mes + SA(mes_seguinte_arrecadacao()) + dc().E_Fa_Juc);
}
double P717() {
  Carrega_BTN_Inicio_Mes_Arrecadacao();
  Carrega_UFIR_Inicio_Mes_DAM();
  return indices(m.VA_BTN_INICIO_MES_ARRECADACAO, m.VA_UFIR_INICIO_MES_DAM);
}
double P718() {
  Carrega_UFIR_Inicio_Mes_DAM();
  return indices(0, m.VA_UFIR_INICIO_MES_DAM);
}
double P719() {
  Carrega_UFIR_Inicio_Mes_Arrecadacao();
  Carrega_UFIR_Inicio_Mes_Vencimento();
  return indices(m.VA_UFIR_INICIO_MES_ARRECADACAO, m.VA_UFIR_INICIO_MES_VENCIMENTO);
}
double P720() {
  Carrega_UFIR_Mes_Seguinte();
  Carrega_UFIR_Inicio_Mes_Vencimento();
  return indices(m.VA_UFIR_MES_SEGUINTE, m.VA_UFIR_INICIO_MES_VENCIMENTO);
}
double P721() {
  Carrega_UFIR_Trimestre_Seguinte();
  Carrega_UFIR_Vencimento_B();
  return indices(m.VA_UFIR_TRIMESTRE_SEGUINTE, m.VA_UFIR_VENCIMENTO_B);
}
double P722() {
  Carrega_BTN_Inicio_Mes_Arrecadacao();
  return indices(m.VA_BTN_INICIO_MES_ARRECADACAO, dc().E_Fa_Juc + SA(inicio_1996(), true));
}
double P723() {
  Carrega_UFIR_Inicio_Mes_Arrecadacao();
  return indices(m.VA_UFIR_INICIO_MES_ARRECADACAO, dc().E_Fa_Juc + SA(inicio_1996()));
}
double P724() {
  Carrega_UFIR_DAM();  // loaded, not used
  return indices(0, m.VA_UFIR_VENCIMENTO);
}
double P725() { return P724(); }
double P726() { return indices(0, dc().E_Fa_Juc + SA(inicio_1996())); }
double P727() { return indices(0, dc().E_Fa_Juc); }
double P728() { return indices(0, dc().E_Fa_Juc + SA(mes_seguinte_arrecadacao())); }
double P729() {
  Carrega_UFIR_Inicio_Mes_Vencimento();
  return indices(0, m.VA_UFIR_INICIO_MES_VENCIMENTO);
}
double P730() { return P729(); }
double P731() {
  Carrega_UFIR_Inicio_Mes_Arrecadacao();
  return indices(m.VA_UFIR_INICIO_MES_ARRECADACAO, 0);
}

// --- P7 --------------------------------------------------------------------------------

void P7() {
  Dados_Calculo& c = dc();
  c.IN_P7_EXECUTADO = 1;

  // only a payment before the reference date is updated.
  const Serial pagamento = arrecadacao();
  const auto referencia =
      data_de(c.E_CD_IDENT_TIPO_CT == kTipoCtImposto ? c.DA_PA_AJUSTADA : c.E_DA_CIENCIA_NOTIFICACAO);
  if (!referencia || pagamento >= *referencia) {
    c.VA_SALDO_PAGTO_CORRIG = c.VA_SALDO_PAGTO_IMPUT;
    return;
  }

  // the reference date stands in for the due dates during the run.
  const Vencimentos_Guardados guardados;
  const Serial r = *referencia;
  c.DA_VENCIMENTO_CONVERSAO = Variant::date(r);
  c.E_DA_VENCIMENTO_IMPOSTO = Variant::date(r);
  c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD = aaaammdd(r);
  roteiro_p23().AM_VENCIMENTO_ROTEIRO = aaaamm(r);
  const std::int32_t a = c.DA_ARRECADACAO_CALCULO_AAAAMMDD;
  const std::int32_t d = c.E_DA_VENCIMENTO_IMPOSTO_AAAAMMDD;
  const std::int32_t consolidacao = c.E_IN_CONSOLIDACAO_IMPUTACAO;

  // checks.
  if (c.E_CD_ORIGEM_SISTEMA != 3 && consolidacao == 1 && c.E_CD_IDENT_TIPO_CT == kTipoCtImposto && a < 20021001 &&
      d < 20021001)
    confere_receita_do_pagamento();
  if (um_de(consolidacao, {3, 5, 6})) {
    if (r < constroi_data(1988, 1, 1)) levanta_erro_calculo(21246);
  } else if (r < constroi_data(1992, 1, 1)) {
    levanta_erro_calculo(21224);
  }
  if (aaaamm(r) > aaaamm(pelorn::today())) levanta_erro_calculo(21253);
  if (consolidacao == 1 && (a >= 20021001 || d >= 20021001 || c.E_CD_IDENT_TIPO_CT != kTipoCtImposto) &&
      a < c.E_DA_ESPONTANEA_AAAAMMDD)
    levanta_erro_calculo(21160);

  // period codes.
  std::int32_t qv = 0;
  std::int32_t qa = 0;
  Codigo_Trimestre(r, 2, qv);
  const std::int32_t ams = aaaamm(constroi_data(ano_de(pagamento), mes_de(pagamento) + 1, dia_de(pagamento)));
  Codigo_Trimestre(pagamento, 1, qa);
  const std::int32_t ama = aaaamm(pagamento);
  const std::int32_t am_vencimento = roteiro_p23().AM_VENCIMENTO_ROTEIRO;
  Carrega_UFIR_Vencimento();

  // the kernel names the variant; its sub-procedure loads the indexes.
  char codigo[5] = {' ', ' ', ' ', ' ', '\0'};
  kernel::p7c(a, am_vencimento, ama, qv, ams, qa, c.E_CD_SUBGRUPO_TRIBUTO, d, &m.CD_STATUS_P7C, codigo);
  Verifica_Erro_Calculo(m.CD_STATUS_P7C);
  const std::string variante(codigo, strnlen(codigo, 4));
  if (variante.size() < 4 || !procura_chave_eval(variante + "()")) {
    // No variant for these dates: the update cannot be made, and a corrected
    // payment of 0 would be a wrong result.
    const std::string texto = "Nenhuma variante de atualização monetária para o pagamento em " +
                              std::to_string(a) + " e a referência em " + std::to_string(d);
    levanta_erro_calculo(m.CD_STATUS_P7C != 0 ? m.CD_STATUS_P7C : kErroChamadaInvalida,
                         m.CD_STATUS_P7C != 0 ? texto + " (situação " + std::to_string(m.CD_STATUS_P7C) + ")" : texto);
  }
  Eval(variante + "()").como_inteiro16();
  const int n = static_cast<int>(leading_number(variante.substr(1)));

  // SELIC percentages.
  m.VA_ATUALIZADO = 0;
  m.PE_SELIC_1 = m.PE_SELIC_2 = m.PE_SELIC_3 = m.PE_SELIC_4 = 0;
  if (d <= 19951231) {
  } else if (a <= 19951231) {
    m.PE_SELIC_ACUMULADA = Selic_Acumulada(inicio_1996(), vencimento_conversao());
    m.PE_SELIC_1 = m.PE_SELIC_ACUMULADA + c.E_Fa_Juc;
  } else if (a <= 19971231) {
    if (ama == am_vencimento) {
      m.PE_SELIC_3 = c.E_Fa_Juc + 1;
    } else {
      m.PE_SELIC_ACUMULADA = Selic_Acumulada(mes_seguinte_arrecadacao(), vencimento_conversao());
      m.PE_SELIC_2 = Selic_Mes(pagamento) + m.PE_SELIC_ACUMULADA + c.E_Fa_Juc;
    }
  } else if (ama != am_vencimento) {
    m.PE_SELIC_ACUMULADA = Selic_Acumulada(mes_seguinte_arrecadacao(), vencimento_conversao());
    m.PE_SELIC_4 = c.E_Fa_Juc + m.PE_SELIC_ACUMULADA;
  }

  // the update.
  kernel::p7calc(consolidacao, c.E_CD_IDENT_TIPO_CT, am_vencimento, ama, a, d, n, c.E_CD_SUBGRUPO_TRIBUTO,
                 c.VA_SALDO_PAGTO_IMPUT, m.VA_INDICE_1, m.VA_INDICE_2, m.PE_SELIC_1, m.PE_SELIC_2, m.PE_SELIC_3,
                 m.PE_SELIC_4, &m.VA_ATUALIZADO);
  double corrigido = m.VA_ATUALIZADO * c.E_Fa_Coc;
  if (variante_com_fator_juros(n)) corrigido = corrigido * (c.E_Fa_Juc / 100 + 1);
  c.VA_SALDO_PAGTO_CORRIG = finito(corrigido, "VA_SALDO_PAGTO_CORRIG");
}

}  // namespace pelorn::servico
