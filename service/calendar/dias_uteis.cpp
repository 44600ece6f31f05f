#include "service/calendar/dias_uteis.h"

#include "service/calendar/dados_calculo.h"
#include "service/calendar/datas.h"
#include "service/calendar/dias_inuteis.h"
#include "service/calendar/erro_calculo.h"

namespace pelorn::servico {

namespace {

using pelorn::Serial;
using pelorn::Variant;

constexpr int kDomingo = 1;
constexpr int kSabado = 7;

Serial mais_dias(Serial data, int dias) {
  const long long s = static_cast<long long>(data) + dias;
  if (s < pelorn::kMinSerial || s > pelorn::kMaxSerial)
    throw ErroCalculo(kErroChamadaInvalida, "Data fora do intervalo de 01/01/0100 a 31/12/9999");
  return static_cast<Serial>(s);
}

// Calendar days with the overflow carried, as the rules build them.
Serial menos_dias_corridos(Serial data, int dias) {
  const auto ymd = pelorn::ymd_of(data);
  return constroi_data(ymd.year, ymd.month, ymd.day - dias);
}

}  // namespace

bool e_para_frente(const std::string& direcao) noexcept { return direcao == "+"; }

Serial ajusta_dia_util(Serial data, bool para_frente) {
  const Dados_Calculo& d = dados();
  for (;;) {
    switch (pelorn::weekday(data)) {
      case kDomingo: data = mais_dias(data, para_frente ? 1 : -2); break;
      case kSabado: data = mais_dias(data, para_frente ? 2 : -1); break;
      default: break;
    }
    if (dia_inutil(data, d.E_CD_UF, d.E_CD_MUNICIPIO) == kSemLinha) return data;
    data = mais_dias(data, para_frente ? 1 : -1);
  }
}

Serial dia_util_numero(Serial data, int k) {
  data = ajusta_dia_util(data, true);
  for (int i = 2; i <= k; ++i) data = ajusta_dia_util(mais_dias(data, 1), true);
  return data;
}

Variant Ajusta_Dia_Util(Variant& data, const std::string& direcao) {
  const Serial dia = exige_data(data, "a data a ajustar para dia útil");
  data = Variant::date(dia);
  data = Variant::date(ajusta_dia_util(dia, e_para_frente(direcao)));
  return data;
}

Variant Soma_Dias(Variant& data, const std::int16_t& quantidade, const std::string& direcao, const std::string& modo) {
  const bool frente = e_para_frente(direcao);
  Serial dia = exige_data(data, "a data a somar dias");
  if (modo == "C") {
    const auto ymd = pelorn::ymd_of(dia);
    return Variant::date(constroi_data(ymd.year, ymd.month, ymd.day + (frente ? quantidade : -quantidade)));
  }
  for (std::int16_t passo = 1; passo <= quantidade; ++passo) {
    dia = ajusta_dia_util(mais_dias(dia, frente ? 1 : -1), frente);
    data = Variant::date(dia);
  }
  return Variant::date(dia);
}

Variant Recua_30_Dias_Util(const Variant& data) {
  return Variant::date(ajusta_dia_util(menos_dias_corridos(exige_data(data, "a data a recuar"), 30), false));
}

Variant Recua_45_Dias_Util(const Variant& data) {
  return Variant::date(ajusta_dia_util(menos_dias_corridos(exige_data(data, "a data a recuar"), 45), false));
}

}  // namespace pelorn::servico
