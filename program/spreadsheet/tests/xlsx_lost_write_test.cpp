// A workbook whose rows lose a piece in the middle on their way into the
// sheet (the library copies its temporary file of the rows into the
// sheet's without looking at the writes): the save is refused, an older
// file of that name stays. When the workbook's own writes fail, the
// library's own lines do not reach the standard error.
//
// The writes are lost by this program's own fwrite, which stands in for
// the C library's for every caller in the process: while armed, it drops
// some of the large block writes into unnamed (deleted) temporary files.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "program/spreadsheet/spreadsheet_file.h"

namespace {

struct Perda {
  bool armada = false;
  bool sem_nome = true;          // the unnamed temporaries, else the named files (the workbook itself)
  int vista = 0;               // block writes seen while armed
  int primeira = 0, ultima = 0;  // those lost, counted from 1
};
Perda perda;

bool temporario_sem_nome(FILE* f) {
  const std::string link = "/proc/self/fd/" + std::to_string(::fileno(f));
  char destino[4096];
  const ssize_t n = ::readlink(link.c_str(), destino, sizeof destino - 1);
  return n > 0 && std::string_view(destino, static_cast<std::size_t>(n)).ends_with(" (deleted)");
}

}  // namespace

extern "C" std::size_t fwrite(const void* dados, std::size_t tamanho, std::size_t n, FILE* f) {
  using Fwrite = std::size_t (*)(const void*, std::size_t, std::size_t, FILE*);
  static const auto original = reinterpret_cast<Fwrite>(::dlsym(RTLD_NEXT, "fwrite"));
  if (perda.armada && tamanho * n >= 1024 && f != stdout && f != stderr && temporario_sem_nome(f) == perda.sem_nome) {
    ++perda.vista;
    if (perda.vista >= perda.primeira && perda.vista <= perda.ultima) {
      errno = ENOSPC;
      return 0;
    }
  }
  return original(dados, tamanho, n, f);
}

namespace pelorn::planilha {
namespace {

namespace fs = std::filesystem;

std::string conteudo(const fs::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(PlanilhaComLinhasPerdidas, IsRefusedAndTheOldFileStays) {
  const fs::path pasta = fs::temp_directory_path() / ("pelorn-perda-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  const fs::path arquivo = pasta / "saida.xlsx";
  std::ofstream(arquivo) << "antigo";

  Planilha p;
  p.colunas = {{"Receita", Tipo::Texto}, {"Valor", Tipo::Dinheiro}, {"erro", Tipo::Texto}};
  for (int i = 0; i < 3000; ++i)
    p.linhas.push_back({"0561", std::to_string(1000 + i) + ",55", "Linha de número " + std::to_string(i)});
  p.totais = {"Totais", "1,00", ""};

  // Whole, the same table is written.
  const fs::path inteiro = pasta / "inteiro.xlsx";
  ASSERT_EQ(grava_planilha(p, inteiro), std::nullopt);

  // Several blocks in the middle lost, or a single one.
  for (const auto& [primeira, ultima] : {std::pair{5, 9}, std::pair{12, 12}}) {
    SCOPED_TRACE(primeira);
    perda = {true, true, 0, primeira, ultima};
    testing::internal::CaptureStderr();
    const auto erro = grava_planilha(p, arquivo);
    const std::string mensagens = testing::internal::GetCapturedStderr();
    const int vistas = perda.vista;
    perda = {};
    ASSERT_GT(vistas, ultima) << "the rows were not copied in blocks as this test expects";
    ASSERT_TRUE(erro.has_value());
    EXPECT_NE(erro->find("Não foi possível gravar o arquivo"), std::string::npos) << *erro;
    EXPECT_NE(erro->find("incompleta"), std::string::npos) << *erro;
    EXPECT_EQ(conteudo(arquivo), "antigo");
    EXPECT_EQ(mensagens.find("[ERROR]"), std::string::npos) << mensagens;
  }

  // The workbook's own writes fail: the library says so, on the standard
  // error, in its own words; only our message is given.
  perda = {true, false, 0, 1, 1'000'000};
  testing::internal::CaptureStderr();
  const auto erro = grava_planilha(p, arquivo);
  const std::string mensagens = testing::internal::GetCapturedStderr();
  perda = {};
  ASSERT_TRUE(erro.has_value());
  EXPECT_NE(erro->find("a gravação do arquivo falhou"), std::string::npos) << *erro;
  EXPECT_EQ(mensagens, "");
  EXPECT_EQ(conteudo(arquivo), "antigo");
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 2) << "no temporary file left";
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace pelorn::planilha
