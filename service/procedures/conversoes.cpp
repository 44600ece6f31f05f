#include "conversoes.h"

#include <array>

#include "service/calendar/kernel.h"
#include "comum.h"
#include "p23.h"

namespace pelorn::servico {

namespace {

constexpr double kUfirAte1991 = 597.06;     // UFIR in place of a lookup before 1992
constexpr double kUfirApos2000 = 1.0641;    // UFIR after 31/12/2000
constexpr double kUfir_02_08_1993 = 42790.0;
constexpr double kUfir1997 = 0.9108;
constexpr double kUfirPu06 = 0.5618;
constexpr double kUfirPu13 = 0.8287;

// --- index values at their dates (each one lookup, in the order written) ------

double BTN(Serial d) {
  double v = 0;
  Busca_BTN(d, v);
  return v;
}
double OTN(Serial d) {
  double v = 0;
  Busca_OTN(d, v);
  return v;
}
double COSEPLAN(Serial d) {
  double v = 0;
  Busca_COSEPLAN(d, v);
  return v;
}
double UFIR(Serial d) {
  double v = 0;
  Busca_UFIR(d, v);
  return v;
}

// --- the dates the wrappers look their indexes up at ----------------------------

Serial arrecadacao() { return exige_data(dc().DA_ARRECADACAO_CALCULO, "DA_ARRECADACAO_CALCULO"); }
Serial dam() { return exige_data(dc().DA_DAM, "DA_DAM"); }
Serial vencimento_conversao() { return exige_data(dc().DA_VENCIMENTO_CONVERSAO, "DA_VENCIMENTO_CONVERSAO"); }
Serial inicio_mes_p23() { return exige_data(dc().DA_INICIO_MES_P23, "DA_INICIO_MES_P23"); }
Serial inicio_mes_arrecadacao() { return exige_data(dc().DA_INICIO_MES_ARRECADACAO, "DA_INICIO_MES_ARRECADACAO"); }
Serial inicio_mes_vencimento_legal() {
  return exige_data(dc().DA_INICIO_MES_VENCIMENTO_LEGAL, "DA_INICIO_MES_VENCIMENTO_LEGAL");
}
Serial conversao_pv() { return exige_data(dc().DA_CONVERSAO_PV, "DA_CONVERSAO_PV"); }
Serial vencimento_roteiro() { return exige_data(roteiro_p23().DA_VENCIMENTO_ROTEIRO, "DA_VENCIMENTO_ROTEIRO"); }
Serial mes_seguinte_roteiro() { return exige_data(roteiro_p23().DA_MES_SEGUINTE_ROTEIRO, "DA_MES_SEGUINTE_ROTEIRO"); }
Serial vencimento_recuado() { return exige_data(roteiro_p23().DA_VENCIMENTO_RECUADO, "DA_VENCIMENTO_RECUADO"); }

// --- the kernel call on the running amount ---------------------------------------

using Conversao0 = void (*)(double, double*);
using Conversao1 = void (*)(double, double, double*);
using Conversao2 = void (*)(double, double, double, double*);
using Conversao3 = void (*)(double, double, double, double, double*);

// The index values come as a braced list, so they are loaded left to right.
void converte(Conversao0 f) { f(dc().VA_A_CONVERTER, &dc().VA_CONVERTIDO_PASSO); }
void converte(Conversao1 f, double a) { f(dc().VA_A_CONVERTER, a, &dc().VA_CONVERTIDO_PASSO); }
void converte(Conversao2 f, std::array<double, 2> v) {
  f(dc().VA_A_CONVERTER, v[0], v[1], &dc().VA_CONVERTIDO_PASSO);
}
void converte(Conversao3 f, std::array<double, 3> v) {
  f(dc().VA_A_CONVERTER, v[0], v[1], v[2], &dc().VA_CONVERTIDO_PASSO);
}

// UFIR-based steps leave the UFIR they used for the fine and interest rules.
void guarda_ufir(double u) { dc().VA_UFIR_CONVERSAO = u; }

// PU04, PU05: the UFIR of the business day before the payment.
double ufir_dia_util_anterior() {
  const Serial d = ajusta_dia_util(mais_dias(arrecadacao(), -1), false);
  dc().DA_ARRECADACAO_DIA_UTIL_ANTERIOR = Variant::date(d);
  dc().DA_DAC = Variant::date(d);
  const double u = UFIR(d);
  guarda_ufir(u);
  return u;
}

// PU14, PU15: the UFIR of the due date of the converted amount.
double ufir_pu14(bool primeiro_dia_do_mes) {
  const Serial v = vencimento_conversao();
  double u;
  if (v < constroi_data(1992, 2, 1))
    u = kUfirAte1991;
  else if (v < constroi_data(1997, 1, 1))
    u = UFIR(primeiro_dia_do_mes ? primeiro_dia_mes(v) : v);
  else
    u = kUfir1997;
  guarda_ufir(u);
  return dc().VA_UFIR_CONVERSAO;
}

}  // namespace

// --- loaders ---------------------------------------------------------------------

void Busca_BTN(Serial data, double& valor) { valor = busca_indice("BTN", data); }
void Busca_COSEPLAN(Serial data, double& valor) { valor = busca_indice("COSEPLAN", data); }
void Busca_OTN(Serial data, double& valor) { valor = busca_indice("OTN", data); }
void Busca_UFIR(Serial data, double& valor) { valor = busca_indice("UFIR", data); }

void Busca_UFIR_Ate_2000(Serial data, double& valor) {
  if (data > constroi_data(2000, 12, 31))
    valor = kUfirApos2000;
  else
    Busca_UFIR(data, valor);
}

// --- wrappers, in the order of their keys ------------------------------------------

using namespace kernel;

void PB01() { converte(ponteiro_pb01c(), BTN(vencimento_conversao())); }
void PB02() { converte(ponteiro_pb02c(), BTN(arrecadacao())); }
void PB03() { converte(ponteiro_pb03c()); }
void PB04() { converte(ponteiro_pb04c(), BTN(arrecadacao())); }
void PB05() { converte(ponteiro_pb05c()); }

std::int16_t PC01() {
  converte(ponteiro_pc01c());
  return 0;
}
void PC02() { converte(ponteiro_pc02c()); }
void PC03() { converte(ponteiro_pc03c()); }
void PC04() {
  const Serial d = dam();
  const double u = d <= constroi_data(1992, 1, 2) ? kUfirAte1991 : UFIR(d);
  guarda_ufir(u);
  converte(ponteiro_pc04c(), u);
}
void PC05() { converte(ponteiro_pc05c()); }
void PC06() { converte(ponteiro_pc06c(), UFIR(dam())); }
void PC07() { converte(ponteiro_pc07c(), UFIR(inicio_mes_vencimento_legal())); }
void PC08() { converte(ponteiro_pc08c(), BTN(dam())); }
void PC09() {
  converte(ponteiro_pc09c());
  guarda_ufir(1.0);
}

void PM01() {
  // Converts the chain's starting amount, wherever it stands in the chain.
  kernel::pm01c(dc().VA_ORIGINAL_CONVERSAO, &dc().VA_CONVERTIDO_PASSO);
}
void PM02() { converte(ponteiro_pm02c(), COSEPLAN(inicio_mes_p23())); }
void PM03() { converte(ponteiro_pm03c(), {BTN(arrecadacao()), COSEPLAN(inicio_mes_p23())}); }
void PM04() { converte(ponteiro_pm04c(), COSEPLAN(inicio_mes_p23())); }
void PM05() { converte(ponteiro_pm05c(), OTN(inicio_mes_p23())); }
void PM06() { converte(ponteiro_pm06c(), {BTN(arrecadacao()), OTN(inicio_mes_p23())}); }
void PM07() { converte(ponteiro_pm07c(), OTN(inicio_mes_p23())); }
void PM08() { converte(ponteiro_pm08c(), OTN(vencimento_roteiro())); }
void PM09() { converte(ponteiro_pm09c(), {OTN(vencimento_roteiro()), BTN(arrecadacao())}); }
void PM10() { converte(ponteiro_pm10c(), OTN(vencimento_roteiro())); }
void PM11() { converte(ponteiro_pm11c(), OTN(mes_seguinte_roteiro())); }
void PM12() { converte(ponteiro_pm12c(), {BTN(arrecadacao()), OTN(mes_seguinte_roteiro())}); }
void PM13() { converte(ponteiro_pm13c(), OTN(mes_seguinte_roteiro())); }
void PM14() { converte(ponteiro_pm14c(), {BTN(arrecadacao()), BTN(vencimento_roteiro())}); }
void PM15() { converte(ponteiro_pm15c(), {BTN(arrecadacao()), BTN(inicio_mes_p23())}); }
void PM16() { converte(ponteiro_pm16c(), BTN(arrecadacao())); }
void PM17() { converte(ponteiro_pm17c(), BTN(vencimento_roteiro())); }
void PM18() { converte(ponteiro_pm18c(), BTN(inicio_mes_p23())); }
void PM19() { converte(ponteiro_pm19c()); }
void PM20() {
  converte(ponteiro_pm20c(), {BTN(inicio_mes_p23()), BTN(arrecadacao()), BTN(vencimento_roteiro())});
}
void PM21() { converte(ponteiro_pm21c(), {BTN(inicio_mes_p23()), BTN(vencimento_roteiro())}); }
void PM22() {
  converte(ponteiro_pm22c(), {BTN(inicio_mes_p23()), BTN(arrecadacao()), BTN(vencimento_roteiro())});
}
void PM23() { converte(ponteiro_pm23c(), {BTN(inicio_mes_p23()), BTN(vencimento_roteiro())}); }
void PM24() {
  converte(ponteiro_pm24c(), {BTN(inicio_mes_arrecadacao()), BTN(inicio_mes_p23())});
  dc().DA_DAC = dc().DA_INICIO_MES_ARRECADACAO;
}
void PM25() {
  converte(ponteiro_pm25c(), BTN(inicio_mes_arrecadacao()));
  dc().DA_DAC = dc().DA_INICIO_MES_ARRECADACAO;
}
void PM26() {
  converte(ponteiro_pm26c(), BTN(inicio_mes_arrecadacao()));
  dc().DA_DAC = dc().DA_INICIO_MES_ARRECADACAO;
}
void PM27() { converte(ponteiro_pm27c()); }
void PM28() { converte(ponteiro_pm28c(), {OTN(arrecadacao()), OTN(vencimento_roteiro())}); }
void PM29() { converte(ponteiro_pm29c(), {OTN(arrecadacao()), COSEPLAN(inicio_mes_p23())}); }
void PM30() { converte(ponteiro_pm30c(), {OTN(arrecadacao()), OTN(mes_seguinte_roteiro())}); }
void PM31() { converte(ponteiro_pm31c(), {OTN(arrecadacao()), OTN(vencimento_roteiro())}); }

void PO01() { converte(ponteiro_po01c()); }
void PO02() { converte(ponteiro_po02c(), BTN(arrecadacao())); }
void PO03() { converte(ponteiro_po03c()); }
void PO04() { converte(ponteiro_po04c(), OTN(arrecadacao())); }

void PR01() { converte(ponteiro_pr01c()); }

void PU01() {
  converte(ponteiro_pu01c());
  guarda_ufir(kUfirAte1991);
}
void PU02() {
  const Serial d = dam();
  const double u = d == constroi_data(1993, 8, 2) ? kUfir_02_08_1993 : UFIR(d);
  converte(ponteiro_pu02c(), u);
  guarda_ufir(u);
}
void PU03() {
  const double u = UFIR(arrecadacao());
  converte(ponteiro_pu03c(), u);
  guarda_ufir(u);
}
void PU04() { converte(ponteiro_pu04c(), ufir_dia_util_anterior()); }
void PU05() { converte(ponteiro_pu05c(), ufir_dia_util_anterior()); }
void PU06() {
  converte(ponteiro_pu06c());
  guarda_ufir(kUfirPu06);
}
void PU07() {
  const double u = UFIR(dam());
  converte(ponteiro_pu07c(), u);
  guarda_ufir(u);
}
void PU08() {
  const double u = UFIR(dam());
  converte(ponteiro_pu08c(), u);
  guarda_ufir(u);
}
void PU09() {
  double u = 0;
  Busca_UFIR_Ate_2000(inicio_mes_arrecadacao(), u);
  converte(ponteiro_pu09c(), u);
  dc().DA_DAC = dc().DA_INICIO_MES_ARRECADACAO;
  guarda_ufir(u);
}
void PU10() {
  const double u = UFIR(arrecadacao());
  converte(ponteiro_pu10c(), u);
  guarda_ufir(u);
}
void PU11() {
  converte(ponteiro_pu11c());
  guarda_ufir(kUfir1997);
}
void PU12() {
  const double u = UFIR(vencimento_recuado());
  converte(ponteiro_pu12c(), u);
  guarda_ufir(u);
}
void PU13() {
  converte(ponteiro_pu13c());
  guarda_ufir(kUfirPu13);
}
void PU14() { converte(ponteiro_pu14c(), ufir_pu14(false)); }
void PU15() { converte(ponteiro_pu14c(), ufir_pu14(true)); }

void PU16() {
  // Conversion by the INPC across the change of 1992. The lookups name the
  // index directly and leave SG_INDICE as it was.
  Dados_Calculo& c = dc();
  const double a = busca_indice_sem_sigla("INPC", arrecadacao());
  busca_indice_sem_sigla("INPC", exige_data(c.E_DA_VENCIMENTO_IMPOSTO, "E_DA_VENCIMENTO_IMPOSTO"));
  const double cc = busca_indice_sem_sigla("INPC", constroi_data(1991, 12, 1));
  const double v = c.VA_A_CONVERTER;
  const double razao = divide(cc, a);
  const double limite = divide(kUfirAte1991, razao);
  if (divide(c.E_VA_RECEITA_PAGTO, kUfirAte1991) <= v && v <= limite)
    c.VA_CONVERTIDO_PASSO = c.E_VA_RECEITA_PAGTO;
  else
    c.VA_CONVERTIDO_PASSO = divide(v * kUfirAte1991, razao);
  c.VA_CONVERTIDO_PASSO = kernel::trcrndext(1, c.VA_CONVERTIDO_PASSO, 2);
}

void PV01() { converte(ponteiro_pv01c(), {COSEPLAN(inicio_mes_p23()), OTN(conversao_pv())}); }
void PV02() { converte(ponteiro_pv02c(), COSEPLAN(inicio_mes_p23())); }
void PV03() { converte(ponteiro_pv03c(), {COSEPLAN(inicio_mes_p23()), OTN(conversao_pv())}); }
void PV04() { converte(ponteiro_pv04c()); }
void PV05() { converte(ponteiro_pv05c(), {OTN(conversao_pv()), OTN(mes_seguinte_roteiro())}); }
void PV06() { converte(ponteiro_pv06c(), OTN(mes_seguinte_roteiro())); }
void PV07() { converte(ponteiro_pv07c(), {OTN(conversao_pv()), OTN(mes_seguinte_roteiro())}); }
void PV08() { converte(ponteiro_pv08c(), {OTN(conversao_pv()), OTN(inicio_mes_p23())}); }
void PV09() { converte(ponteiro_pv09c(), OTN(inicio_mes_p23())); }
void PV10() { converte(ponteiro_pv08c(), {OTN(conversao_pv()), OTN(inicio_mes_p23())}); }
void PV11() { converte(ponteiro_pv11c(), {OTN(conversao_pv()), OTN(inicio_mes_p23())}); }
void PV12() {
  const Serial imposto = exige_data(dc().E_DA_VENCIMENTO_IMPOSTO, "E_DA_VENCIMENTO_IMPOSTO");
  converte(ponteiro_pv12c(), {OTN(conversao_pv()), OTN(primeiro_dia_mes(imposto))});
}
void PV13() { converte(ponteiro_pv13c(), {OTN(conversao_pv()), OTN(inicio_mes_p23())}); }

}  // namespace pelorn::servico
