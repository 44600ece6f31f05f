// Period-of-assessment dates: the last day of the period (DA_PA, the period
// date used throughout the calculation), its first day (DA_FIM_PA), their
// copies adjusted for kind 1, and the year of the period.
//
// The period text has passed Critica_Texto_Periodo: yyyy (yearly), nnyyyy
// (monthly, quarterly), ssmmyyyy (the periodicities with a sub-period) or
// "0000" (no periodicity).
#include <string>

#include "platform/dates.h"
#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/datas.h"
#include "service/calendar/tipos_ct.h"
#include "servico.h"

namespace pelorn::servico {
namespace {

using pelorn::Serial;

struct Periodo {
  Serial fim;     // END: the last day, DA_PA
  Serial inicio;  // START: the first day, DA_FIM_PA
  int ano;
};

// Val of a part of the text (0 when it has no leading number).
int val(std::string_view texto, std::size_t pos, std::size_t n) {
  if (pos >= texto.size()) return 0;
  const double v = leading_number(texto.substr(pos, n));
  return v >= -1e6 && v <= 1e6 ? static_cast<int>(v) : 0;
}

int ano_de(Serial s) { return pelorn::ymd_of(s).year; }
int mes_de(Serial s) { return pelorn::ymd_of(s).month; }
int dia_de(Serial s) { return pelorn::ymd_of(s).day; }
Serial ultimo_dia_do_mes(Serial s) { return constroi_data(ano_de(s), mes_de(s) + 1, 0); }

// The rules, chosen by the periodicity as the caller wrote it.
Periodo regra(std::string_view periodicidade, std::string_view t, std::int32_t subgrupo, std::int32_t receita) {
  const std::size_t n = t.size();
  const int y4 = val(t, n >= 4 ? n - 4 : 0, 4);
  // The sub-period rules: a two-digit year (64..99 -> 1900s, 00..63 ->
  // 2000s), month in characters 3-4, sub-period in characters 1-2.
  const auto d0 = [&] {
    const int y2 = val(t, n >= 2 ? n - 2 : 0, 2);
    const int ano = y2 >= 64 ? 1900 + y2 : 2000 + y2;
    return constroi_data(ano, val(t, 2, 2), val(t, 0, 2));
  };

  if (periodicidade == "TR") {
    static constexpr int kUltimoMes[] = {3, 6, 9, 12};
    const int q = mes_de(constroi_data(y4, val(t, 0, 2), 1));
    const int ultimo = q >= 1 && q <= 3 ? kUltimoMes[q - 1] : kUltimoMes[3];
    const Serial fim = constroi_data(y4, ultimo + 1, 0);
    return {fim, constroi_data(y4, ultimo - 2, 1), ano_de(fim)};
  }
  if (periodicidade == "AN") {
    if (subgrupo != 206 && receita != 1070 && receita != 2050) {
      const Serial fim = constroi_data(y4 - 1, 12, 31);
      return {fim, fim, ano_de(fim) + 1};
    }
    const Serial fim = constroi_data(y4, 1, 1);
    return {fim, fim, y4};
  }
  if (periodicidade == "ME") {
    const Serial primeiro = constroi_data(y4, val(t, 0, 2), 1);
    const Serial fim = ultimo_dia_do_mes(primeiro);
    return {fim, primeiro, ano_de(fim)};
  }
  if (periodicidade == "QZ") {
    const Serial d = d0();
    const bool primeira = dia_de(d) == 1;
    const Serial fim = primeira ? constroi_data(ano_de(d), mes_de(d), 15) : ultimo_dia_do_mes(d);
    return {fim, constroi_data(ano_de(d), mes_de(d), primeira ? 1 : 16), ano_de(fim)};
  }
  if (periodicidade == "DC") {
    const Serial d = d0();
    const int parte = dia_de(d);
    const Serial fim = parte == 1   ? constroi_data(ano_de(d), mes_de(d), 10)
                       : parte == 2 ? constroi_data(ano_de(d), mes_de(d), 20)
                                    : ultimo_dia_do_mes(d);
    const int primeiro = parte == 1 ? 1 : parte == 2 ? 11 : 21;
    return {fim, constroi_data(ano_de(d), mes_de(d), primeiro), ano_de(fim)};
  }
  if (periodicidade == "SM") {
    const int y2 = val(t, n >= 2 ? n - 2 : 0, 2);
    const Serial base = constroi_data(y2 >= 64 ? 1900 + y2 : 2000 + y2, val(t, 2, 2), 7 * val(t, 0, 2) - 6);
    const Serial fim = base + 7 - pelorn::weekday(base);
    return {fim, fim - 6, ano_de(fim)};
  }
  const Serial d = d0();  // daily, and any other text
  return {d, d, ano_de(d)};
}

}  // namespace

void Critica_Periodo_Apuracao(const clsVetrasco& o, Dados_Calculo& d, std::string_view texto) {
  // The periodicity is compared without regard to case: the loader accepts
  // "me" for "ME", and so does the choice of the rule.
  const std::string periodicidade = to_upper_ascii(o.E_IN_TIPO_PERIODO);
  const std::string t(trim_blanks(texto));
  const Periodo p = regra(periodicidade, t, d.E_CD_SUBGRUPO_TRIBUTO, d.E_CD_RECEITA);

  d.DA_PA = Variant::date(p.fim);
  d.DA_PA_AAAAMMDD = to_yyyymmdd(p.fim);
  d.DA_FIM_PA = Variant::date(p.inicio);
  d.DA_FIM_PA_AAAAMMDD = to_yyyymmdd(p.inicio);
  d.AN_PERIODO_APURACAO = p.ano;
  d.DA_PA_AJUSTADA = d.DA_PA;
  d.DA_PA_AJUSTADA_AAAAMMDD = d.DA_PA_AAAAMMDD;
  d.DA_FIM_PA_AJUSTADA = d.DA_FIM_PA;
  d.DA_FIM_PA_AJUSTADA_AAAAMMDD = d.DA_FIM_PA_AAAAMMDD;

  if (d.E_CD_IDENT_TIPO_CT != kTipoCtImposto) return;
  if (d.E_CD_RECEITA == 1070 || d.E_CD_RECEITA == 2050) {
    const Serial inicio = constroi_data(ano_de(p.fim) - 1, 9, 1);
    d.DA_FIM_PA_AJUSTADA = Variant::date(inicio);
    d.DA_FIM_PA_AJUSTADA_AAAAMMDD = to_yyyymmdd(inicio);
    const Serial fim = constroi_data(ano_de(p.fim), 8, 31);
    d.DA_PA_AJUSTADA = Variant::date(fim);
    d.DA_PA_AJUSTADA_AAAAMMDD = to_yyyymmdd(fim);
    return;
  }
  const Serial vencimento = exige_data(d.E_DA_VENCIMENTO_IMPOSTO, "E_DA_VENCIMENTO_IMPOSTO");
  if (constroi_data(ano_de(vencimento), mes_de(vencimento), 1) < constroi_data(ano_de(p.fim), mes_de(p.fim), 1)) {
    const Serial ajustada = constroi_data(ano_de(vencimento), mes_de(vencimento), dia_de(vencimento) - 31);
    d.DA_PA_AJUSTADA = Variant::date(ajustada);
    d.DA_PA_AJUSTADA_AAAAMMDD = to_yyyymmdd(ajustada);
  }
}

}  // namespace pelorn::servico
