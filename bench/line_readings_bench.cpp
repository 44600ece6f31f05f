// The remedy of a refused line of a list: lines of one or two slips, and
// lines far longer than a debt's (60 cells; 4,000 characters in quotes),
// whose cost should be that of a short one.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "line_readings.h"

namespace {

using namespace pelorn::planilha;

const std::vector<Campo> kColunas = {kReceita, kPeriodo, kVencimento, kValor, kAlienacaoData, kAlienacaoArt39};

const ContextoDaLeitura kContexto{
    [](const std::string& codigo) -> std::optional<std::vector<std::string>> {
      if (codigo == "1150") return std::vector<std::string>{"Decendial"};
      return std::vector<std::string>{"Mensal"};
    },
    pelorn::date_serial(2024, 9, 30)};

void remedios(benchmark::State& state, const std::vector<std::string>& linhas, char separador) {
  for (auto _ : state)
    for (const auto& l : linhas)
      benchmark::DoNotOptimize(remedio_da_linha(l, kColunas, separador, false, kContexto));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(linhas.size()));
}

void BM_UmOuDoisDeslizes(benchmark::State& state) {
  remedios(state,
           {"1150,,03/10/2024,\"5000,00\"", "4600,03/2024,30/04/2024,1000,15/03/2024,,sim",
            "0190,03/2024,,300424,50", "4600, 03/2024,,\"1000,50\",  15/03/2024  sim", "0190,03/2024,1000,50",
            "0190,mar/2024,30/04/2024,1000.50", "0190,03/2024,30/04/2024,1234,5678,,", "5123,01/2024,131148,64"},
           ',');
}
BENCHMARK(BM_UmOuDoisDeslizes);

void BM_SessentaCelulas(benchmark::State& state) {
  std::string linha = "0190;03/2024;30/04/2024;1000,00";
  for (int i = 0; i < 56; ++i) linha += i % 3 ? ";" : ";15/03/2024";
  remedios(state, {linha}, ';');
}
BENCHMARK(BM_SessentaCelulas);

void BM_QuatroMilCaracteresEntreAspas(benchmark::State& state) {
  std::string linha = "0190,03/2024,30/04/2024,\"1000,50\"";
  while (linha.size() < 4000) linha += ",\"a\"\"b\" 1 2,\" 3 ;4\"";
  remedios(state, {linha}, ',');
}
BENCHMARK(BM_QuatroMilCaracteresEntreAspas);

}  // namespace
