#include "comum.h"

#include <cmath>
#include <ctime>

#include "platform/numbers.h"
#include "platform/texts.h"
#include "service/calendar/conexao.h"
#include "service/calendar/erro_calculo.h"
#include "service/calendar/indices.h"

namespace pelorn::servico {

Serial primeiro_dia_mes(Serial d) {
  const Ymd x = ymd_of(d);
  return constroi_data(x.year, x.month, 1);
}

Serial mais_dias(Serial d, int dias) {
  const Ymd x = ymd_of(d);
  return constroi_data(x.year, x.month, x.day + dias);
}

Serial data_aaaammdd(std::int32_t v, const char* campo) {
  const auto d = v == 0 ? std::nullopt : from_yyyymmdd(v);
  if (!d || to_yyyymmdd(*d) != v)
    levanta_erro_calculo(kErroTipoIncompativel, std::string("Tipo incompatível: ") + campo + " não é uma data (" +
                                                    std::to_string(v) + ")");
  return *d;
}

std::int32_t aaaammdd(Serial d) noexcept { return to_yyyymmdd(d); }
std::int32_t aaaamm(Serial d) noexcept { return to_yyyymm(d); }
int ano_de(Serial d) noexcept { return ymd_of(d).year; }
int mes_de(Serial d) noexcept { return ymd_of(d).month; }
int dia_de(Serial d) noexcept { return ymd_of(d).day; }

double numero_de(const Variant& v) noexcept {
  if (const auto n = v.as_number()) return *n;
  if (const std::string* t = v.as_text()) return leading_number(*t);
  return 0;
}

double busca_indice(const char* sigla, Serial d) {
  Dados_Calculo& c = dc();
  c.SG_INDICE = sigla;
  double valor = 0;
  Busca_Indice(Conexao_BD(), Variant::date(d), c.SG_INDICE, valor);
  return valor;
}

double busca_indice_sem_sigla(const char* sigla, Serial d) {
  double valor = 0;
  Busca_Indice(Conexao_BD(), Variant::date(d), sigla, valor);
  return valor;
}

double divide(double a, double b) {
  try {
    return pelorn::divide(a, b);
  } catch (const DivisionByZeroError&) {
    levanta_erro_calculo(kErroDivisaoPorZero, "Divisão por zero");
  } catch (const OverflowError&) {
    levanta_erro_calculo(kErroEstouro, "Estouro");
  }
}

double finito(double valor, const char* campo) {
  if (!std::isfinite(valor)) levanta_erro_calculo(kErroEstouro, std::string("Estouro no cálculo de ") + campo);
  return valor;
}

}  // namespace pelorn::servico
