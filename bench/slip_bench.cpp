// One black DARF printed to a PDF through the library's export, as the
// program calls it (with its application object) and from a process
// without one (the library makes its own for the call).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brevant/brevant.h"

namespace {

int darf_preto() {
  return DarfPreto("JOSE DA SILVA PEREIRA DOS SANTOS COMERCIO E INDUSTRIA LTDA", "(61) 3333-4444", "31/01/2015",
                   "123.456.789-09", "0190", "", "27/02/2015", "1.234,56", "0,00", "0,00", "1.234,56",
                   "Pelorn Vesto Dabril", "CondPag = 7", "", "", "BRASILIA", "2", "", "");
}

void prepara_saida() {
  static const std::string pdf = (std::filesystem::temp_directory_path() / "slip_bench.pdf").string();
  static const std::string log = (std::filesystem::temp_directory_path() / "slip_bench.log").string();
  setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  setenv("PELORN_MSGBOX_LOG", log.c_str(), 1);
}

void BM_DarfPretoPdf(benchmark::State& state) {
  prepara_saida();
  int argc = 3;
  char a0[] = "slip_bench", a1[] = "-platform", a2[] = "offscreen";
  char* argv[] = {a0, a1, a2, nullptr};
  QApplication app(argc, argv);
  for (auto _ : state)
    if (darf_preto() != 1) state.SkipWithError("the page was not printed");
}
BENCHMARK(BM_DarfPretoPdf)->Unit(benchmark::kMillisecond);

void BM_DarfPretoPdfWithoutApplication(benchmark::State& state) {
  prepara_saida();
  for (auto _ : state)
    if (darf_preto() != 1) state.SkipWithError("the page was not printed");
}
BENCHMARK(BM_DarfPretoPdfWithoutApplication)->Unit(benchmark::kMillisecond);

}  // namespace
