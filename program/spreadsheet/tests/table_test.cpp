// The export's table and its CSV form, on lines whose cells are those the
// grid shows.
#include <gtest/gtest.h>

#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/table.h"

namespace pelorn::planilha {
namespace {

calc::Linha linha(std::array<std::string, calc::kColunas> celulas, std::string pa) {
  calc::Linha l;
  l.celulas = std::move(celulas);
  l.tb_pa = std::move(pa);
  return l;
}

const calc::Linha kCarneLeao = linha(
    {"0190", "20/01/2020", "1.000,00", "0", "0,00", "20", "200,00", "3,62", "0", "36,20", "1.236,20"}, "12/2019");
const calc::Linha kCofins = linha(
    {"2172", "25/02/2025", "46.153,85", "0", "0,00", "20", "9.230,77", "22,51", "0", "10.389,23", "65.773,85"},
    "01/2025");

TEST(Planilha, ListWithARefusedLineAsCsv) {
  const LinhaDaLista linhas[] = {
      {&kCarneLeao, {}, ""},
      {nullptr, {"=1+1", "01/2025", "25/02/2025", "10.000,00"}, "Receita inválida."},
      {nullptr, {"8109", "01/2025", "@SOMA(A1)", "1;2"}, "Valor \"1;2\" inválido."},
      {&kCofins, {}, ""},
      // The due date and the amount in any form their readings take.
      {nullptr, {"8109", "01/2025", "250225", "1000,5"}, "Receita inválida."},
      {nullptr, {"8109", "01/2025", "25.02.25", "1000"}, "Receita inválida."},
      {nullptr, {"8109", "01/2025", "31/02/2025", "1234567890123456789,00"}, "Receita inválida."},
  };
  const std::string csv = texto_csv(planilha_da_lista(linhas, "30/10/2026"));
  const std::string esperado =
      "\xEF\xBB\xBF"
      "Receita;Período de apuração;Vencimento;Valor original;Multa de ofício (%);Multa de ofício;"
      "Multa de mora (%);Multa de mora;Juros (%);Juros;Total;Data de pagamento;erro\r\n"
      "0190;12/2019;20/01/2020;1000,00;0;0,00;20;200,00;3,62;36,20;1236,20;30/10/2026;\r\n"
      // A text that a spreadsheet would run as a formula is led by an
      // apostrophe; a refused line's amount is a number where it reads as
      // one, else the text given.
      "'=1+1;01/2025;25/02/2025;10000,00;;;;;;;;30/10/2026;Receita inválida.\r\n"
      "8109;01/2025;'@SOMA(A1);\"1;2\";;;;;;;;30/10/2026;\"Valor \"\"1;2\"\" inválido.\"\r\n"
      "2172;01/2025;25/02/2025;46153,85;0;0,00;20;9230,77;22,51;10389,23;65773,85;30/10/2026;\r\n"
      "8109;01/2025;25/02/2025;1000,50;;;;;;;;30/10/2026;Receita inválida.\r\n"
      "8109;01/2025;25/02/2025;1000,00;;;;;;;;30/10/2026;Receita inválida.\r\n"
      // More digits than a spreadsheet's number holds exactly.
      "8109;01/2025;31/02/2025;1234567890123456789,00;;;;;;;;30/10/2026;Receita inválida.\r\n"
      // The totals of the calculated lines only.
      "Totais;;;47153,85;;0,00;;9430,77;;10425,43;67010,05;;\r\n";
  EXPECT_EQ(csv, esperado);
}

// A refused line's due date and amount are read only where its fields are
// where the header put them: with a field too few or too many, each cell
// is the text given, in the CSV's form of a text.
TEST(Planilha, ARefusedLineOutOfPlaceKeepsTheTextsGiven) {
  struct Caso {
    std::array<std::string, 4> dada;
    bool no_lugar;
    const char* vencimento_e_valor;  // as the CSV row has them
  };
  const Caso casos[] = {
      {{"0190", "03/2024", "100125", ""}, false, "100125;"},  // the due date left out
      {{"0190", "03/2024", "100125", ""}, true, "10/01/2025;"},
      {{"8109", "01/2025", "25/02/2025", "1234"}, false, "25/02/2025;1234"},  // 1234,99 cut at its comma
      {{"8109", "01/2025", "25/02/2025", "1234"}, true, "25/02/2025;1234,00"},
      {{"8109", "01/2025", "250225", "1.000,00"}, false, "250225;1.000,00"},
      {{"8109", "01/2025", "250225", "1.000,00"}, true, "25/02/2025;1000,00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::PrintToString(c.dada) + (c.no_lugar ? " in place" : " out of place"));
    const LinhaDaLista linhas[] = {{nullptr, c.dada, "A linha tem 3 campos.", c.no_lugar}};
    const Planilha p = planilha_da_lista(linhas, "30/10/2026");
    ASSERT_EQ(p.linhas.size(), 1u);
    EXPECT_EQ(p.linhas[0].textos, c.no_lugar ? 0u : 4u);
    const std::string csv = texto_csv(p);
    const std::string linha = csv.substr(csv.find("\r\n") + 2);
    EXPECT_TRUE(linha.starts_with(c.dada[0] + ";" + c.dada[1] + ";" + c.vencimento_e_valor + ";;")) << linha;
  }
}

// A spreadsheet also runs a cell led by a tab or a carriage return before
// a formula sign: every such lead gets the apostrophe.
TEST(Planilha, CsvGuardsEveryLeadThatStartsAFormula) {
  for (const char* lead : {"=", "+", "-", "@", "\t", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(lead)));
    const std::string texto = std::string(lead) + "=HIPERLINK(1)";
    const LinhaDaLista linhas[] = {{nullptr, {texto, "01/2025", "25/02/2025", "1,00"}, "Receita inválida."}};
    const std::string csv = texto_csv(planilha_da_lista(linhas, "30/10/2026"));
    const std::string linha = csv.substr(csv.find("\r\n") + 2);
    const std::string celula = linha.substr(0, linha.find(';'));
    EXPECT_TRUE(celula.starts_with("'") || celula.starts_with("\"'")) << testing::PrintToString(celula);
  }
}

TEST(Planilha, ScreenGridKeepsItsTotalsAndHasNoErrorColumn) {
  calc::LinhasCalculadas linhas;
  linhas.acrescenta(kCarneLeao);
  linhas.acrescenta(kCofins);
  calc::Totais totais = calc::totais_vazios();
  calc::soma_totais(linhas, 1, totais);
  const Planilha p = planilha_da_tela(linhas, totais, "30/10/2026");
  ASSERT_EQ(p.colunas.size(), 12u);
  EXPECT_STREQ(p.colunas.back().titulo, "Data de pagamento");
  ASSERT_EQ(p.linhas.size(), 2u);
  const std::vector<std::string> esperado = {"Totais", "", "", "47.153,85", "", "0,00", "", "9.430,77",
                                             "",       "10.425,43", "67.010,05", ""};
  EXPECT_EQ(p.totais, esperado);
}

TEST(Planilha, CellValuesByKind) {
  struct Caso {
    const char* celula;
    std::optional<std::int64_t> centavos;
    std::optional<double> percentual;
    bool data;
  };
  const Caso casos[] = {
      {"1.234,56", 123456, 1234.56, false},
      {"10000,00", 1000000, 10000.0, false},
      {"0,00", 0, 0.0, false},
      {"20", std::nullopt, 20.0, false},       // a percentage, not money
      {"3,62", 362, 3.62, false},
      {"1.234.567,89", 123456789, 1234567.89, false},
      {"9.999.999.999.999,99", 999999999999999, 9999999999999.99, false},  // 15 digits, the most
      {"10.000.000.000.000,00", std::nullopt, 10000000000000.0, false},
      // Not the grid's form: a refused line's text, never read as money.
      {"-5,00", std::nullopt, -5.0, false},
      {"1234.567,00", std::nullopt, 1234567.0, false},
      {"12.34,00", std::nullopt, 1234.0, false},
      {"1,5", std::nullopt, 1.5, false},
      {"", std::nullopt, std::nullopt, false},
      {"abc", std::nullopt, std::nullopt, false},
      {"30/10/2026", std::nullopt, std::nullopt, true},
      {"01/01/1900", std::nullopt, std::nullopt, true},
      {"31/12/1899", std::nullopt, std::nullopt, false},  // before a spreadsheet's first date
      {"31/02/2026", std::nullopt, std::nullopt, false},  // no such day
      {"3O/10/2026", std::nullopt, std::nullopt, false},
      {"30/10/3D10", std::nullopt, std::nullopt, false},  // no exponent in a date
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.celula);
    EXPECT_EQ(centavos(c.celula), c.centavos);
    EXPECT_EQ(percentual(c.celula), c.percentual);
    EXPECT_EQ(data_da_celula(c.celula).has_value(), c.data);
  }
}

}  // namespace
}  // namespace pelorn::planilha
