// The screen's export to a workbook whose rows lose a piece in the middle
// on their way into the sheet: the user is told, and an older file of that
// name stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "file_lines.h"
#include "lost_writes.h"
#include "program/calc_screen/calc_screen.h"
#include "screen_fixture.h"

namespace pelorn::calc {
namespace {

namespace fs = std::filesystem;
using testing_lost_writes::perda;

using ExportacaoComPerdaTest = test_support::TelaCalculoSaoPauloTest;

TEST_F(ExportacaoComPerdaTest, AWorkbookWithRowsLostIsToldAndTheOldFileStays) {
  const fs::path pasta = fs::temp_directory_path() / ("pelorn-exporta-perda-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  // A full screen: thirty monthly debts.
  ArquivoCalculo a;
  a.data_pagamento = "30/10/2026";
  for (int i = 0; i < 30; ++i) {
    const std::string pa = (i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "/" + std::to_string(2024 + i / 12);
    a.linhas.push_back(linha_de("8109", "Mensal", pa.c_str(), "", "1.234,56"));
  }
  ASSERT_EQ(grava_arquivo_calculo(pasta / "trinta.pvdcalc", a), "");
  ASSERT_TRUE(tela_->abre_de(pasta / "trinta.pvdcalc"));
  ASSERT_EQ(tela_->linha_aux(), 30);

  const fs::path arquivo = pasta / "Cálculo.xlsx";
  std::ofstream(arquivo) << "antigo";
  perda = {true, true, 0, 2, 2};
  const auto erro = tela_->exporta_para(QString::fromStdString(arquivo.string()));
  const int vistas = perda.vista;
  perda = {};
  ASSERT_GT(vistas, 2) << "the rows were not copied in blocks as this test expects";
  ASSERT_TRUE(erro.has_value());
  EXPECT_NE(erro->find("a planilha gravada saiu incompleta"), std::string::npos) << *erro;
  std::ifstream lido(arquivo, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), "antigo");
  // Written whole, the same grid is saved.
  EXPECT_EQ(tela_->exporta_para(QString::fromStdString(arquivo.string())), std::nullopt);
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace pelorn::calc
