#include "service/calendar/datas.h"

#include <cmath>

#include "service/calendar/erro_calculo.h"

namespace pelorn::servico {

std::optional<pelorn::Serial> data_de(const pelorn::Variant& v) noexcept {
  if (auto d = v.as_date()) {
    // A date value outside the calendar (years 100 to 9999) is no date.
    if (*d < pelorn::kMinSerial || *d > pelorn::kMaxSerial) return std::nullopt;
    return d;
  }
  if (const std::string* t = v.as_text()) return pelorn::parse_ddmmyyyy(*t);
  return std::nullopt;
}

pelorn::Serial exige_data(const pelorn::Variant& v, const char* o_que) {
  if (auto d = data_de(v)) return *d;
  throw ErroCalculo(kErroTipoIncompativel, std::string("Tipo incompatível: ") + o_que + " não contém uma data");
}

pelorn::Serial constroi_data(int ano, int mes, int dia) {
  if (auto d = pelorn::date_serial(ano, mes, dia)) return *d;
  throw ErroCalculo(kErroChamadaInvalida, "Data inválida: dia " + std::to_string(dia) + ", mês " + std::to_string(mes) +
                                              ", ano " + std::to_string(ano) +
                                              " (datas vão de 01/01/0100 a 31/12/9999)");
}

std::int32_t Data_AAAAMMDD(const pelorn::Variant& data) {
  if (auto d = data_de(data)) return pelorn::to_yyyymmdd(*d);
  return 0;
}

pelorn::Variant Ultimo_Dia_Mes(const pelorn::Variant& data) {
  auto d = data_de(data);
  if (!d) return pelorn::Variant::null();
  const auto ymd = pelorn::ymd_of(*d);
  return pelorn::Variant::date(constroi_data(ymd.year, ymd.month + 1, 0));
}

pelorn::Variant Formata_Periodo(const pelorn::Variant& periodo) {
  std::string texto;
  if (const std::string* t = periodo.as_text()) {
    texto = *t;
  } else if (auto n = periodo.as_number(); n && std::isfinite(*n) && *n == std::trunc(*n) && std::fabs(*n) < 1e15) {
    texto = std::to_string(static_cast<long long>(*n));
  } else {
    return periodo;
  }
  if (texto.size() == 6) return pelorn::Variant(texto.substr(0, 2) + "/" + texto.substr(2, 4));
  if (texto.size() == 8) return pelorn::Variant(texto.substr(0, 2) + "/" + texto.substr(2, 2) + "/" + texto.substr(4, 4));
  return periodo;
}

}  // namespace pelorn::servico
