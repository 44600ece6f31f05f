// The calendar over the full reference database: the due-date list of a
// monthly key and a business-day roll, at São Paulo (SP, 7107).
#include <benchmark/benchmark.h>

#include <optional>

#include "data/testing/fixture_db.h"
#include "platform/dates.h"
#include "service/calendar/conexao.h"
#include "service/calendar/dados_calculo.h"
#include "service/calendar/dias_uteis.h"
#include "service/calendar/tipos_ct.h"
#include "service/calendar/vencimentos.h"

namespace {

using namespace pelorn::servico;

// One service call's worth of state: the connection and the place.
class Servico {
 public:
  Servico() {
    STRING_CONEXAO() = pelorn::testing::full_database_file().string();
    conexao_.emplace();
    dados().E_CD_UF = "SP";
    dados().E_CD_MUNICIPIO = "7107";
    dados().E_CD_IDENT_TIPO_CT = kTipoCtImposto;
  }

 private:
  std::optional<ConexaoServico> conexao_;
};

void BM_CalculaVencimentos_Mensal(benchmark::State& state) {
  Servico servico;
  const std::string chave = "TIVE011701ME", municipio = "7107", periodo = "032021";
  Lista_Vencimentos lista;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calcula_Vencimentos(chave, municipio, 117, 1, periodo, lista));
    benchmark::DoNotOptimize(lista.data());
  }
}
BENCHMARK(BM_CalculaVencimentos_Mensal);

// Three dates: the month-ends after the fourth quarter of 2022, each rolled.
void BM_CalculaVencimentos_Trimestral(benchmark::State& state) {
  Servico servico;
  const std::string chave = "TIVE011701TR", municipio = "7107", periodo = "042022";
  Lista_Vencimentos lista;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Calcula_Vencimentos(chave, municipio, 117, 1, periodo, lista));
    benchmark::DoNotOptimize(lista.data());
  }
}
BENCHMARK(BM_CalculaVencimentos_Trimestral);

// Good Friday 2021 (02/04): rolled over it and the weekend to Monday.
void BM_AjustaDiaUtil_Feriado(benchmark::State& state) {
  Servico servico;
  const pelorn::Serial sexta_santa = *pelorn::date_serial(2021, 4, 2);
  for (auto _ : state) benchmark::DoNotOptimize(ajusta_dia_util(sexta_santa, true));
}
BENCHMARK(BM_AjustaDiaUtil_Feriado);

void BM_AjustaDiaUtil_DiaUtil(benchmark::State& state) {
  Servico servico;
  const pelorn::Serial quarta = *pelorn::date_serial(2021, 3, 3);
  for (auto _ : state) benchmark::DoNotOptimize(ajusta_dia_util(quarta, true));
}
BENCHMARK(BM_AjustaDiaUtil_DiaUtil);

}  // namespace
