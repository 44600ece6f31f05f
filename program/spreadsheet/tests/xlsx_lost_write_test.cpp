// A workbook whose rows lose a piece in the middle on their way into the
// sheet (the library copies its temporary file of the rows into the
// sheet's without looking at the writes): the save is refused, an older
// file of that name stays. When the workbook's own writes fail, the
// library's own lines do not reach the standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "lost_writes.h"
#include "program/spreadsheet/spreadsheet_file.h"

namespace pelorn::planilha {
namespace {

namespace fs = std::filesystem;
using testing_lost_writes::perda;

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
    p.linhas.push_back({{"0561", std::to_string(1000 + i) + ",55", "Linha de número " + std::to_string(i)}});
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
