#include "program/shell/revenue_rules.h"

namespace pelorn::shell {

bool receita_extinta(std::optional<Serial> dt_extin_receita, Serial hoje) {
  return dt_extin_receita && *dt_extin_receita < hoje;
}

DestinoReceita destino_no_calculo(std::optional<int> in_uso_pelorn_auto) {
  if (!in_uso_pelorn_auto || *in_uso_pelorn_auto == 1) return DestinoReceita::CalculoAutomatico;
  return *in_uso_pelorn_auto == 0 ? DestinoReceita::NaoPermitida : DestinoReceita::DarfManual;
}

DestinoReceita destino_no_darf_manual(std::optional<int> in_uso_pelorn_auto) {
  const int uso = in_uso_pelorn_auto.value_or(0);
  if (uso == 0) return DestinoReceita::NaoPermitida;
  return uso == 2 ? DestinoReceita::DarfManual : DestinoReceita::CalculoAutomatico;
}

}  // namespace pelorn::shell
