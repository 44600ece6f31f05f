// The grid exported to a spreadsheet: the debts of the acceptance typed
// through the screen (São Paulo, payment on 30/10/2026), written as CSV and
// read back, its totals those of the screen's totals grid.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "program/calc_screen/calc_screen.h"
#include "screen_fixture.h"
#include "program/test_support/work_folder.h"

namespace pelorn::calc {
namespace {

namespace teste = pelorn::test_support;
namespace fs = std::filesystem;

using ExportacaoTest = test_support::TelaCalculoSaoPauloTest;

// Exports an empty grid first, then types five debts through the boxes, exports them to CSV and
// checks the written lines against the screen's totals grid.
TEST_F(ExportacaoTest, CsvHoldsTheGridAndItsTotals) {
  struct Debito {
    const char* receita;
    const char* pa;
    const char* vencimento;
    const char* valor;
  };
  // Amounts are in typing form with comma decimals, and each due date must be one of the legal
  // dates in its period's list.
  const Debito debitos[] = {
      {"8109", "0125", "25/02/2025", "10000,00"}, {"2089", "0125", "30/05/2025", "15000,00"},
      {"2172", "0125", "25/02/2025", "46153,85"}, {"0561", "1125", "19/12/2025", "3210,55"},
      {"2362", "0826", "30/09/2026", "8765,43"},
  };
  auto& w = *tela_;
  // The process id in the name keeps concurrent runs from sharing a file.
  const std::string vazio = (fs::temp_directory_path() / ("pelorn-sem-linhas-" + std::to_string(::getpid()) + ".csv")).string();
  EXPECT_EQ(w.exporta_para(QString::fromStdString(vazio)), std::nullopt);  // an empty grid is its header and totals
  fs::remove(vazio);
  digita(w.txtdtconsolidacao, "301026", w.txtreceita);
  for (const Debito& d : debitos) {
    SCOPED_TRACE(d.receita);
    digita(w.txtreceita, d.receita, w.TxtPA);
    digita(w.TxtPA, d.pa, w.txtAuxiliar);
    // findText gives -1 for a date missing from the list, which the next assertion catches before
    // setCurrentIndex would clear the choice.
    const int item = w.cmbVcto->findText(QString::fromLatin1(d.vencimento));
    ASSERT_GE(item, 0);
    w.cmbVcto->setCurrentIndex(item);
    digita(w.txtvalor, d.valor, w.cmdincluir);
    clica(w.cmdincluir);
    // No inclusion may raise a message box.
    EXPECT_EQ(teste::PastaDeTrabalho::mensagens(), std::vector<std::string>{});
  }
  ASSERT_EQ(w.linha_aux(), 5);
  // Column 10 of the totals grid holds the grand total, shown with thousands dots.
  EXPECT_EQ(w.Gridtotal->item(0, 10)->text().toStdString(), "115.026,30");

  const fs::path arquivo = fs::temp_directory_path() / ("pelorn-exportacao-" + std::to_string(::getpid()) + ".csv");
  ASSERT_EQ(w.exporta_para(QString::fromStdString(arquivo.string())), std::nullopt);
  std::ifstream lido(arquivo, std::ios::binary);
  std::vector<std::string> linhas;
  // getline splits only on '\n', so each CSV line keeps its trailing '\r'.
  for (std::string l; std::getline(lido, l);) linhas.push_back(l);
  fs::remove(arquivo);
  // Seven lines: the header, the five debts and the totals.
  ASSERT_EQ(linhas.size(), 7u);
  // The header line opens with the UTF-8 byte order mark.
  EXPECT_EQ(linhas[0].substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(linhas[1], "8109;01/2025;25/02/2025;10000,00;0;0,00;20;2000,00;22,51;2251,00;14251,00;30/10/2026\r");
  EXPECT_EQ(linhas[2], "2089;01/2025;30/05/2025;15000,00;0;0,00;20;3000,00;20,49;3073,50;21073,50;30/10/2026\r");
  // The totals line leaves the unsummed columns empty, and its amounts have no thousands dots.
  EXPECT_EQ(linhas[6], "Totais;;;83129,83;;0,00;;15740,65;;16155,82;115026,30;\r");
  // The grid's totals, column by column.
  for (int c : {2, 6, 9, 10}) {
    std::string t = w.Gridtotal->item(0, c)->text().toStdString();
    // Removing the dots turns the grid's "115.026,30" into the CSV's "115026,30".
    std::erase(t, '.');
    // The semicolons on both sides make this match a whole field, not part of a longer number.
    EXPECT_NE(linhas[6].find(";" + t + ";"), std::string::npos) << t;
  }
}

}  // namespace
}  // namespace pelorn::calc
