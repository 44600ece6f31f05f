#include "taxas_tj.h"

#include <string>

#include "service/calendar/erro_calculo.h"
#include "service/calendar/kernel.h"
#include "service/calendar/tipos_ct.h"
#include "comum.h"
#include "dados_juros.h"

namespace pelorn::servico {

namespace {

// Month indices of fixed months.
constexpr double kMes_12_1982 = 996;
constexpr double kMes_08_1983 = 1004;
constexpr double kMes_03_1987 = 1047;
constexpr double kMes_01_1991 = 1093;
constexpr double kMes_01_1992 = 1105;
constexpr double kMes_12_1996 = 1164;

constexpr double kTrdBase = 4.3552;  // TRD of the 1991 change
constexpr double kUmMes = 100;       // one month at 1 %, in hundredths of a percent

// Payment conditions that change the SELIC sums.
constexpr std::int32_t kCondicaoTjlp = 6;
constexpr std::int32_t kCondicaoPiso1999 = 5;

double Mes(Serial d) { return Indice_Mes(Variant::date(d)); }

Serial vencimento() { return exige_data(dc().DA_VENCIMENTO_JUROS, "DA_VENCIMENTO_JUROS"); }
Serial pagamento() { return exige_data(dc().DA_ARRECADACAO_JUROS, "DA_ARRECADACAO_JUROS"); }
Serial final_trd() { return exige_data(dc().E_DA_FINAL_TRD, "E_DA_FINAL_TRD"); }

double TRD(Serial d) { return busca_indice("TRD", d); }

// Subgroups 368 and 359 with a period of May or June 1991 that is not
// yearly: their TRD runs from the reference date of August 1991.
bool caso_trd_1991() {
  const Dados_Calculo& c = dc();
  if (c.E_CD_SUBGRUPO_TRIBUTO != 368 && c.E_CD_SUBGRUPO_TRIBUTO != 359) return false;
  if (c.E_IN_TIPO_PERIODO == 5) return false;
  const auto pa = data_de(c.DA_PA);
  if (!pa) return false;
  return ano_de(*pa) == 1991 && (mes_de(*pa) == 5 || mes_de(*pa) == 6);
}

Serial referencia_trd() { return exige_data(dados_juros().DA_TRD_REFERENCIA, "DA_TRD_REFERENCIA"); }

// The day after the due date rolled forward to a business day.
Serial primeiro_dia_util_apos_vencimento() { return ajusta_dia_util(mais_dias(vencimento(), 1), true); }

bool e_ultimo_dia_do_mes(Serial d) { return dia_de(d) == days_in_month(ano_de(d), mes_de(d)); }

// The rounding division of the TRD blocks: pw01c with divisor 1, mode 2.
double arredonda(double dividendo, int casas, bool verifica_status) {
  Dados_Juros& j = dados_juros();
  kernel::pw01c(dividendo, 1.0, 2, casas, &j.VA_ARREDONDADO, &j.CD_STATUS_ARREDONDADO);
  if (verifica_status) Verifica_Erro_Calculo(j.CD_STATUS_ARREDONDADO);
  return j.VA_ARREDONDADO;
}

// (SELIC factor of the month - 1) x 100, or the TJLP value under condition 6.
double taxa_do_mes(Serial primeiro_dia, bool tjlp) {
  if (tjlp) return busca_indice("TJLP", primeiro_dia);
  return (busca_indice("SELIC", primeiro_dia) - 1) * 100;
}

Serial mes_seguinte(Serial d) { return constroi_data(ano_de(d), mes_de(d) + 1, 1); }
Serial mes_anterior(Serial d) { return constroi_data(ano_de(d), mes_de(d) - 1, 1); }

}  // namespace

double Indice_Mes(const Variant& d) {
  const Serial s = exige_data(d, "Indice_Mes");
  return (ano_de(s) % 100) * 12 + mes_de(s);
}

double Meses_Ate_1996() { return (kMes_12_1996 - Mes(primeiro_dia_util_apos_vencimento()) + 1) * kUmMes; }

double Meses_Ate_1996_TRD() {
  double x = kMes_12_1996 - Mes(vencimento());
  if (caso_trd_1991()) x = divide(kTrdBase, TRD(referencia_trd())) + 59 - 1;
  return x * kUmMes;
}

double Taxa_1992_1996() { return 5900; }

double Selic_Desde_1997() {
  dados_juros().DA_INICIO_SELIC = 19961201;
  return TJ23();
}

double Selic_Menos_1() { return TJ23() - kUmMes; }

// --- month counts and fixed rates -------------------------------------------

double TJ1() {
  if (caso_trd_1991())
    return (Mes(pagamento()) - kMes_01_1992 + divide(kTrdBase, TRD(referencia_trd())) - 1) * kUmMes;
  return (Mes(pagamento()) - Mes(vencimento())) * kUmMes;
}

double TJ2() {
  const Serial v = vencimento();
  double taxa;
  if (dc().E_CD_SUBGRUPO_TRIBUTO == 368 && v < constroi_data(1983, 8, 3))
    taxa = 4300 + (kMes_08_1983 - Mes(v)) * 25;
  else
    taxa = (kMes_03_1987 - Mes(v)) * kUmMes;
  return taxa + dc().FA_JUSOD_PARCELA_TJ * 100;
}

double TJ3() { return (Mes(pagamento()) - kMes_03_1987) * kUmMes; }
double TJ6() { return 33552; }
double TJ7() { return (Mes(pagamento()) - kMes_01_1992) * kUmMes; }
double TJ8() { return 4600; }
double TJ9() { return (kMes_01_1991 - Mes(vencimento())) * kUmMes; }
double TJ10() { return 0; }

double TJ11() {
  double x = Mes(vencimento()) - kMes_12_1982;
  if (dc().CD_PARCELA_JUROS == 0) x = x + dc().FA_JUSOD_PARCELA_TJ;
  return x * kUmMes;
}

double TJ12() { return (Mes(pagamento()) - kMes_12_1982) * kUmMes; }
double TJ13() { return 9700; }
double TJ16() { return (Mes(pagamento()) - Mes(primeiro_dia_util_apos_vencimento()) + 1) * kUmMes; }

double TJ19() {
  const Serial f = final_trd();
  double x = Mes(f) - kMes_03_1987;
  if (!e_ultimo_dia_do_mes(f)) x = x - 1;
  return x * kUmMes;
}

double TJ20() {
  const Serial f = final_trd();
  double x = Mes(f) - Mes(vencimento());
  if (x == 0) return 0;
  if (!e_ultimo_dia_do_mes(f)) x = x - 1;
  return x * kUmMes;
}

double TJ21() {
  const Serial f = final_trd();
  double x = Mes(f) - kMes_12_1982;
  if (!e_ultimo_dia_do_mes(f)) x = x - 1;
  return x * kUmMes;
}

// --- TRD variations ------------------------------------------------------------

double TJ4() {
  arredonda(TRD(pagamento()) - 1, 4, false);
  Dados_Juros& j = dados_juros();
  j.VA_ARREDONDADO = (j.VA_ARREDONDADO + 1) * 10000 - 10000;
  return j.VA_ARREDONDADO;
}

double TJ5() {
  const Serial d = caso_trd_1991() ? referencia_trd() : vencimento();
  return arredonda(divide(TRD(pagamento()), TRD(d)) * 10000 - 10000, 0, true);
}

double TJ14() {
  const Serial d = caso_trd_1991() ? referencia_trd() : vencimento();
  return arredonda(divide(kTrdBase, TRD(d)) * 10000 - 10000, 0, true);
}

double TJ17() { return arredonda(divide(TRD(pagamento()), TRD(final_trd())) * 10000 - 10000, 0, true); }

double TJ18() { return arredonda(divide(kTrdBase, TRD(final_trd())) * 10000 - 10000, 0, true); }

// --- monthly SELIC and TJLP sums ---------------------------------------------

double TJ23() {
  const Dados_Calculo& c = dc();
  const Dados_Juros& j = dados_juros();
  const Serial s = data_aaaammdd(j.DA_INICIO_SELIC, "DA_INICIO_SELIC");
  const Serial e = j.DA_FIM_SELIC == 0 ? pagamento() : data_aaaammdd(j.DA_FIM_SELIC, "DA_FIM_SELIC");
  const bool tjlp = c.E_CD_CONDICAO_PAGAMENTO_DEBITO == kCondicaoTjlp;

  Serial f;
  Serial l;
  if (tjlp) {
    f = mes_seguinte(s);
    l = primeiro_dia_mes(e);
  } else if (c.E_CD_CONDICAO_PAGAMENTO_DEBITO == kCondicaoPiso1999 && c.DA_VENCIMENTO_JUROS_AAAAMMDD == 19990101) {
    f = mes_seguinte(vencimento());
    l = mes_anterior(e);
  } else {
    f = mes_seguinte(s);
    l = mes_anterior(e);
  }

  if (aaaamm(f) == aaaamm(e)) return kUmMes;
  if (aaaamm(s) >= aaaamm(e)) return 0;

  double soma = 0;
  for (; f <= l; f = mes_seguinte(f)) soma = soma + taxa_do_mes(f, tjlp);
  return tjlp ? soma * 100 : soma * 100 + kUmMes;
}

double TJ15() {
  const Dados_Calculo& c = dc();
  if (c.DA_ARRECADACAO_JUROS_AAAAMMDD / 100 <= c.DA_VENCIMENTO_JUROS_AAAAMMDD / 100) return 0;

  const Serial v = vencimento();
  const Serial p = pagamento();
  const bool tjlp = c.E_CD_CONDICAO_PAGAMENTO_DEBITO == kCondicaoTjlp;
  double r;
  if (c.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) {
    r = 0;
  } else if (p >= constroi_data(1995, 3, 1) && p <= constroi_data(1995, 3, 31) && v >= constroi_data(1995, 1, 1) &&
             v <= constroi_data(1995, 1, 31)) {
    r = 360;
  } else if (primeiro_dia_mes(v) >= primeiro_dia_mes(p)) {
    r = 0;
  } else {
    double soma = 0;
    for (Serial m = mes_seguinte(v); m < primeiro_dia_mes(p); m = mes_seguinte(m)) soma = soma + taxa_do_mes(m, tjlp);
    if (tjlp) {
      soma = soma + taxa_do_mes(primeiro_dia_mes(p), true);
      r = soma * 100;
    } else {
      r = soma * 100 + kUmMes;
    }
  }
  return r + c.FA_JUSOD_PARCELA * 100;
}

double TJ25() {
  const Dados_Calculo& c = dc();
  const Dados_Juros& j = dados_juros();
  if (c.DA_ARRECADACAO_JUROS_AAAAMMDD / 100 <= j.DA_INICIO_SELIC / 100) return 0;
  const Serial s = data_aaaammdd(j.DA_INICIO_SELIC, "DA_INICIO_SELIC");
  const Serial f = mes_seguinte(s);
  const Serial d = primeiro_dia_mes(vencimento());
  if (aaaamm(f) == aaaamm(d)) return kUmMes;
  if (aaaamm(s) == aaaamm(d)) return 0;
  double soma = 0;
  for (Serial m = f; m < d; m = mes_seguinte(m)) soma = soma + taxa_do_mes(m, false);
  return soma * 100 + kUmMes;
}

double TJ24() {
  Dados_Calculo& c = dc();
  const std::int32_t v = c.DA_VENCIMENTO_JUROS_AAAAMMDD;
  bool aplica = (c.E_CD_IDENT_TIPO_CT == kTipoCtImpostoComMulta || c.E_CD_IDENT_TIPO_CT == kTipoCtMultaIsolada) &&
                c.CD_PARCELA_JUROS == 2;
  if (aplica) aplica = c.E_DA_ARRECADACAO_AAAAMMDD >= (v > 19961231 ? 19980427 : 19980528);
  if (aplica) {
    bool excluido;
    if (c.E_IN_TIPO_PERIODO == 5) {
      const std::int32_t ano = c.AN_PERIODO_APURACAO;
      excluido = c.E_CD_SUBGRUPO_TRIBUTO == 206 ? (ano == 1995 || ano == 1996) : (ano == 1996 || ano == 1997);
    } else {
      excluido = c.DA_PA_AAAAMMDD >= 19950101 && c.DA_PA_AAAAMMDD <= 19961231;
    }
    aplica = !excluido;
  }

  double taxa = 0;
  if (aplica) {
    if (v <= 19961231) {
      taxa = Selic_Desde_1997();
    } else {
      dados_juros().DA_INICIO_SELIC = aaaammdd(vencimento());
      taxa = TJ23();
    }
  }
  c.TX_JUROS_6 = taxa;
  return taxa;
}

double TJ22() {
  const Dados_Calculo& c = dc();
  const double ano = numero_de(c.E_AN_PERIODO);
  std::int32_t inicio;
  if (ano < 1997 && c.E_DA_BASE_JUROS_AAAAMMDD != 0)
    inicio = aaaammdd(exige_data(c.E_DA_BASE_JUROS, "E_DA_BASE_JUROS"));
  else
    inicio = aaaammdd(exige_data(c.DA_DAM, "DA_DAM"));
  if (inicio < 19990101 && c.E_CD_CONDICAO_PAGAMENTO_DEBITO == kCondicaoPiso1999) inicio = 19990101;
  dados_juros().DA_INICIO_SELIC = inicio;
  return TJ23();
}

}  // namespace pelorn::servico
