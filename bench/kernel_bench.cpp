// Speed of the kernel's busiest exports. Goal: each call under 1 microsecond.
//   build/bin/bench_kernel --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "calculo.h"

#include <benchmark/benchmark.h>

namespace {

void BM_trcrndext(benchmark::State& state) {
    double x = 12.345;
    int32_t mode = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(trcrndext(mode, x, 2));
        x += 0.001;
        mode = 3 - mode;
    }
}
BENCHMARK(BM_trcrndext);

void BM_pm02c(benchmark::State& state) {
    double v = 1000.0;
    double out = 0.0;
    for (auto _ : state) {
        pm02c(v, 1.0123, &out);
        benchmark::DoNotOptimize(out);
        v += 0.37;
    }
}
BENCHMARK(BM_pm02c);

void BM_p43c(benchmark::State& state) {
    char code[6];
    int32_t s1 = 0, s2 = 0, s3 = 0;
    int32_t a = 19970801;
    for (auto _ : state) {
        // A revenue that runs through every special rule to the period rules.
        p43c(0, 7, 0, 19970731, 0, 0, 0, 19970531, 1997, 4, a, 0, 117, 2089, 2733, 0, 0.0, 0.0, 0, &s1, &s2,
             &s3, code);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(s1);
        a = a == 19970801 ? 19970630 : 19970801;
    }
}
BENCHMARK(BM_p43c);

void BM_tjmc(benchmark::State& state) {
    int32_t metodo = 3;
    for (auto _ : state) {
        double A = 5000.0, Ar = 1000.0, D = 0, DR = 0, O = 0, OR = 0, J = 0;
        tjmc(metodo, 100, 200, 300, 400, 500, 150, 59706, 2, 2, &A, &Ar, &D, &DR, &O, &OR, &J);
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(O);
        metodo = metodo == 3 ? 49 : 3;
    }
}
BENCHMARK(BM_tjmc);

}  // namespace
