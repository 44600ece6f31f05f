// The procedures: the dispatcher's lookup and one debt through the service's
// calculating phase (P1..P4 and what the condition makes of them) on the full
// reference database.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "service/procedures/eval.h"
#include "servico_simulado.h"

namespace {

using pelorn::servico::procura_chave_eval;
using pelorn::servico::teste::data;
using pelorn::servico::teste::Debito;
using pelorn::servico::teste::Servico_Simulado;

void BM_Procura_Chave_Eval(benchmark::State& state, const char* nome) {
  for (auto _ : state) benchmark::DoNotOptimize(procura_chave_eval(nome));
}
BENCHMARK_CAPTURE(BM_Procura_Chave_Eval, first_key, "P1()");
BENCHMARK_CAPTURE(BM_Procura_Chave_Eval, last_key_lower_case, "tjm86()");
BENCHMARK_CAPTURE(BM_Procura_Chave_Eval, unknown, "TJM06()");

// A monthly tax of 2019 paid in 2021: P2, P3 and P4 for the tax.
void BM_Debito_Completo(benchmark::State& state) {
  // The kernel is loaded from the program folder of this build.
  ::setenv("PELORN_PROGRAM_DIR", PELORN_PROGRAM_DIR, 0);
  Servico_Simulado servico = Servico_Simulado::banco_completo();
  Debito d;
  d.da_pa = data(31, 12, 2019);
  d.da_fim_pa = data(1, 12, 2019);
  d.vencimento_imposto = data(20, 1, 2020);
  d.pagamento = data(15, 3, 2021);
  d.saldo_imposto = 1000.00;
  for (auto _ : state) {
    const auto r = servico.calcula(d);
    if (r.erro) state.SkipWithError(r.mensagem.c_str());
    benchmark::DoNotOptimize(r.pe_juros_imposto);
  }
}
BENCHMARK(BM_Debito_Completo)->Unit(benchmark::kMicrosecond);

}  // namespace
