// The command line that calculates a list: 10.000 debts (the five of the
// acceptance, over and over) read, checked, calculated and written as CSV,
// on the full reference database, São Paulo, payment on 30/10/2026.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/testing/fixture_db.h"
#include "program/command_line/calc_command.h"
#include "program/data/data_folder.h"

namespace {

namespace fs = std::filesystem;

void BM_Calcular10000Linhas(benchmark::State& state) {
  ::setenv("PELORN_PROGRAM_DIR", PELORN_PROGRAM_DIR, 0);
  const fs::path entrada = fs::temp_directory_path() / "pelorn-bench-calcular.csv";
  {
    std::ofstream f(entrada, std::ios::binary);
    f << "receita;periodo;vencimento;valor\n";
    for (int i = 0; i < 2000; ++i)
      f << "8109;01/2025;25/02/2025;10.000,00\n"
           "2089;01/2025;30/05/2025;15.000,00\n"
           "2172;01/2025;25/02/2025;46.153,85\n"
           "0561;11/2025;19/12/2025;3.210,55\n"
           "2362;08/2026;30/09/2026;8.765,43\n";
  }
  pelorn::shell::AmbienteInicio ambiente;
  ambiente.pasta_programa = QStringLiteral(PELORN_PROGRAM_DIR);
  ambiente.raiz_dados_usuario = QString::fromStdString((fs::temp_directory_path() / "pelorn-bench-sem-dados").string());
  // Read only: the database of the build is used as it is.
  ambiente.pasta_instalada = QString::fromStdString(pelorn::testing::full_database_file().parent_path().string());
  const QStringList argumentos = {QString::fromStdString(entrada.string()), QStringLiteral("--pagamento"),
                                  QStringLiteral("30/10/2026"), QStringLiteral("--municipio"), QStringLiteral("7107")};
  for (auto _ : state) {
    std::ostringstream saida, erros;
    const int codigo =
        pelorn::planilha::calcula_por_comando(argumentos, ambiente, *pelorn::date_serial(2026, 12, 14), saida, erros);
    if (codigo != 0) {
      state.SkipWithError(erros.str().c_str());
      break;
    }
    benchmark::DoNotOptimize(saida.str().size());
  }
  fs::remove(entrada);
}
BENCHMARK(BM_Calcular10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
