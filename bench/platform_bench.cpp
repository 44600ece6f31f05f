#include <benchmark/benchmark.h>

#include "platform/dates.h"
#include "platform/numbers.h"

static void BM_FormatAmount(benchmark::State& state) {
  double v = 1234567.891;
  for (auto _ : state) benchmark::DoNotOptimize(pelorn::format_number(v, "###,###,###,##0.00"));
}
BENCHMARK(BM_FormatAmount);

static void BM_DateSerialRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    auto s = pelorn::date_serial(2021, 14, 0);
    benchmark::DoNotOptimize(pelorn::to_yyyymmdd(*s));
  }
}
BENCHMARK(BM_DateSerialRoundTrip);
