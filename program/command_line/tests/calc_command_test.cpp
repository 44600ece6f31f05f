// The command line that calculates a list, on a copy of the full reference
// database (São Paulo, payment on 30/10/2026, today 14/12/2026): a table of
// good and refused lines, the exit codes, the standard output and the
// files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <string_view>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/database.h"
#include "platform/desktop/single_instance.h"
#include "program/texts/command_name.h"
#include "program/command_line/calc_command.h"
#include "input_list.h"
#include "line_readings.h"
#include "platform/files.h"
#include "program/test_support/ordinary_user.h"
#include "program/test_support/work_folder.h"
#include "program/data/working_copy.h"

namespace pelorn::planilha {
namespace {

namespace fs = std::filesystem;
namespace teste = pelorn::test_support;

const bool kPastaPrograma = [] {
  ::setenv("PELORN_PROGRAM_DIR", teste::kPastaDoPrograma, 0);
  return true;
}();

// The five debts of the acceptance: the report's totals per line.
constexpr const char* kBoas =
    "8109;01/2025;25/02/2025;10.000,00\n"
    "2089;01/2025;30/05/2025;15.000,00\n"
    "2172;01/2025;25/02/2025;46.153,85\n"
    "0561;11/2025;19/12/2025;3.210,55\n"
    "2362;08/2026;30/09/2026;8765,43\n";

struct Resultado {
  int codigo;
  std::string saida, erros;
};

class Comando : public ::testing::Test {
 protected:
  Comando() : pasta_(teste::PastaDeTrabalho::base_completa()) {}

  // The command with these arguments; the input file, when given, is
  // written first as ENTRADA.
  Resultado roda(std::vector<std::string> argumentos, std::optional<std::string> entrada = std::nullopt) {
    if (entrada) std::ofstream(arquivo("entrada.csv"), std::ios::binary) << *entrada;
    QStringList a;
    for (const auto& s : argumentos) a << QString::fromStdString(s == "ENTRADA" ? arquivo("entrada.csv") : s);
    shell::AmbienteInicio ambiente;
    ambiente.pasta_programa = QString::fromLatin1(teste::kPastaDoPrograma);
    ambiente.raiz_dados_usuario = QString::fromStdString(arquivo("sem-dados"));  // never run: the installed copy
    ambiente.pasta_instalada = QString::fromStdString(pasta_.pasta().string());
    std::ostringstream saida, erros;
    const int codigo = calcula_por_comando(a, ambiente, *date_serial(2026, 12, 14), saida, erros);
    return {codigo, saida.str(), erros.str()};
  }
  std::string arquivo(const char* nome) const { return (pasta_.pasta() / nome).string(); }

  teste::PastaDeTrabalho pasta_;
};

// The n-th column of a CSV line, from 0, its quotes taken off.
std::string coluna(const std::string& linha, int n) {
  std::string celula;
  int k = 0;
  bool aspas = false;
  for (std::size_t i = 0; i < linha.size(); ++i) {
    const char c = linha[i];
    if (c == '"' && aspas && i + 1 < linha.size() && linha[i + 1] == '"') {
      ++i;  // a quote inside
    } else if (c == '"') {
      aspas = !aspas;
      continue;
    } else if (!aspas && (c == ';' || c == '\r')) {
      if (c == '\r' || ++k > n) break;
      continue;
    }
    if (k == n) celula += c;
  }
  return celula;
}
std::vector<std::string> linhas(const std::string& csv) {
  std::vector<std::string> r;
  std::istringstream in(csv);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

TEST_F(Comando, AcceptanceDebtsGiveTheReportTotals) {
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      std::string("\xEF\xBB\xBFreceita;periodo;vencimento;valor\r\n") + kBoas);
  EXPECT_EQ(r.codigo, 0) << r.erros;
  EXPECT_EQ(r.erros, "5 linha(s) calculada(s), 0 recusada(s).\n");
  const auto l = linhas(r.saida);
  ASSERT_EQ(l.size(), 7u) << r.saida;
  const char* totais[] = {"14251,00", "21073,50", "65773,85", "4207,10", "9720,85"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(coluna(l[static_cast<std::size_t>(i + 1)], 10), totais[i]) << l[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(coluna(l[static_cast<std::size_t>(i + 1)], 11), "30/10/2026");
  }
  EXPECT_EQ(coluna(l[2], 1), "01/2025");  // the quarter as the report prints it
  EXPECT_EQ(coluna(l[6], 0), "Totais");
  EXPECT_EQ(coluna(l[6], 10), "115026,30");
}

TEST_F(Comando, RefusedLinesCarryTheScreensMessagesAndTheOthersAreCalculated) {
  struct Caso {
    const char* linha;
    const char* erro;
  };
  const Caso casos[] = {
      {"561;11/2025;19/12/2025;3.210,55", ""},  // the zeros a spreadsheet drops
      {"8109;01/2025;25/02/2025;10000,00", ""},
      {"6012;01/2024;28/06/2024;1000", ""},     // the third quota, one of the legal dates
      {"9999;01/2025;25/02/2025;100,00", "Receita inválida."},
      // A cell of no form of its column: named with the form (the period's,
      // that of the code).
      {"81A9;01/2025;25/02/2025;100,00",
       "Nesta linha, 81A9, na coluna receita, não é um código de receita (4 algarismos, como 0190)."},
      {"8109;13/2025;25/02/2025;100,00", "Nesta linha, 13/2025, na coluna periodo, não é um período (como 03/2024)."},
      {"8109;2025;25/02/2025;100,00", "Nesta linha, 2025, na coluna periodo, não é um período (como 03/2024)."},
      {"0211;03/2024;30/04/2025;100,00", "Nesta linha, 03/2024, na coluna periodo, não é um período (como 2023)."},
      {"1150;03/2024;;100,00",
       "Nesta linha, 03/2024, na coluna periodo, não é um período (como 01/03/2024, o 1º decêndio de março de "
       "2024)."},
      // ... of its form, the pricing's refusal.
      {"0190;01/1990;28/02/1990;100,00",
       "Este aplicativo só permite a inclusão de Receitas com Período de apuração a partir de 01/01/1995 ou de "
       "Exercício a partir de 1996."},
      {"8109;01/2027;25/02/2027;100,00", "Período superior ao corrente."},
      {"0561;09/2008;20/10/2008;100,00", "Período de apuração inexistente para o Código de Receita informado."},
      {"8109;01/2025;26/02/2025;100,00",
       "Data de vencimento incompatível com período de apuração. Vencimento legal: 25/02/2025."},
      {"8109;01/2025;25/02/2025;abc", "Nesta linha, abc, na coluna valor, não é um valor (como 1234,56 ou 1.234,56)."},
      {"8109;01/2025;25/02/2025;0,00", "Valor inválido: 0,00."},
      {"8109;01/2025;25/02/2025;99.999.999,00", "Valor excede o limite do Sistema: 99.999.999,00."},
      {"8109;01/2025;25/02/2025",
       "A linha tem 3 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, receita = 8109; "
       "periodo = 01/2025; vencimento = 25/02/2025: escreva no seu lugar o campo que falta (um campo vazio, como o "
       "vencimento para o legal, fica entre dois separadores)."},
      {"8109 01/2025 25/02/2025 100,00",
       "A linha tem 1 campo, e são esperados 4: receita, periodo, vencimento e valor. Os campos desta linha estão "
       "separados por espaços, e as colunas desta lista, por ponto e vírgula (;). Escreva a linha assim: "
       "8109;01/2025;25/02/2025;100,00"},
      {"8109,01/2025,25/02/2025,\"100,00\"",
       "A linha tem 1 campo, e são esperados 4: receita, periodo, vencimento e valor. Os campos desta linha estão "
       "separados por vírgulas, e as colunas desta lista, por ponto e vírgula (;). Escreva a linha assim: "
       "8109;01/2025;25/02/2025;100,00"},
  };
  std::string entrada = "receita;periodo;vencimento;valor\n";
  for (const Caso& c : casos) entrada += std::string(c.linha) + "\n";
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, entrada);
  EXPECT_EQ(r.codigo, 1);
  const auto l = linhas(r.saida);
  ASSERT_EQ(l.size(), std::size(casos) + 2) << r.saida;
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].linha);
    EXPECT_EQ(coluna(l[i + 1], 12), casos[i].erro);
    const bool calculada = *casos[i].erro == '\0';
    EXPECT_EQ(coluna(l[i + 1], 10).empty(), !calculada) << l[i + 1];
    if (!calculada) {
      EXPECT_NE(r.erros.find("entrada.csv, linha " + std::to_string(i + 2) + ": " + casos[i].erro), std::string::npos)
          << r.erros;
    }
  }
  EXPECT_EQ(coluna(l[1], 0), "0561");
  EXPECT_NE(r.erros.find("3 linha(s) calculada(s), 16 recusada(s)."), std::string::npos) << r.erros;
}

// The cells of the XLSX as the reader prints them ("A2|s|0190|General|"),
// one a line; nothing when the reader is not installed.
std::optional<std::vector<std::string>> celulas_xlsx(const std::string& arquivo) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) return std::nullopt;
  FILE* p = ::popen(("/usr/bin/python3 " PELORN_XLSX_READER " '" + arquivo + "'").c_str(), "r");
  if (!p) return std::nullopt;
  std::string lido;
  char bloco[4096];
  while (const std::size_t n = std::fread(bloco, 1, sizeof bloco, p)) lido.append(bloco, n);
  if (::pclose(p) != 0) return std::nullopt;
  return linhas(lido);
}

// A line with a field too few or too many is written with the texts
// given: no field of it is known to be the due date or the amount. None
// is lost: those past the fourth are joined to it as the list separated
// them, so that a field cut in two by the comma of a comma-separated list
// reads as typed, in the CSV and as a text of the XLSX.
TEST_F(Comando, ALineWithItsFieldsOutOfPlaceIsWrittenAsGiven) {
  struct Caso {
    const char* lista;
    const char* csv;                   // code to amount, as the CSV row has them
    std::array<const char*, 4> textos;  // the same cells of the XLSX, each a text; none for a line in place
  };
  const Caso casos[] = {
      // A field too few.
      {"receita;periodo;vencimento;valor\n0190;03/2024;100125\n", "0190;03/2024;100125;",
       {"0190", "03/2024", "100125", ""}},
      {"receita,periodo,vencimento,valor\n0190,03/2024,100125\n", "0190;03/2024;100125;",
       {"0190", "03/2024", "100125", ""}},
      // Too many: a comma that cuts no amount the list could read, once and twice.
      {"receita,periodo,vencimento,valor\n8109,01/2025,25/02/2025,1234,999\n", "8109;01/2025;25/02/2025;1234,999",
       {"8109", "01/2025", "25/02/2025", "1234,999"}},
      {"receita,periodo,vencimento,valor\n8109,01/2025,250225,1.000,50,x\n", "8109;01/2025;250225;1.000,50,x",
       {"8109", "01/2025", "250225", "1.000,50,x"}},
      {"receita;periodo;vencimento;valor\n8109;01/2025;250225;1.000,00;;x\n", "8109;01/2025;250225;\"1.000,00;;x\"",
       {"8109", "01/2025", "250225", "1.000,00;;x"}},
      // A field that was quoted is quoted again among the others.
      {"receita,periodo,vencimento,valor\n8109,01/2025,25/02/2025,\"1.000,00\",x\n",
       "8109;01/2025;25/02/2025;\"\"\"1.000,00\"\",x\"", {"8109", "01/2025", "25/02/2025", "\"1.000,00\",x"}},
      // Under a header's untitled column, or quoted apart: no amount, and
      // the cells shown as given.
      {"receita,periodo,vencimento,valor,\n0190,03/2024,30/04/2024,1000,2\n", "0190;03/2024;30/04/2024;1000,2",
       {"0190", "03/2024", "30/04/2024", "1000,2"}},
      {"\"receita\",\"periodo\",\"vencimento\",\"valor\"\n\"0190\",\"03/2024\",\"30/04/2024\",\"1000\",\"3\"\n",
       "0190;03/2024;30/04/2024;\"\"\"1000\"\",\"\"3\"\"\"", {"0190", "03/2024", "30/04/2024", "\"1000\",\"3\""}},
      // An amount in two columns of a line that fits the header, its due
      // date left out: the amount as typed, never its cents.
      {"receita,periodo,vencimento,valor\n0190,03/2024,1000,50\n", "0190;03/2024;;1000,50",
       {"0190", "03/2024", "", "1000,50"}},
      // Past a capital gain's columns: those columns' fields too.
      {"receita;periodo;vencimento;valor;alienacao_data;alienacao_art39\n"
       "4600;01/2025;28/02/2025;1000;50;15/01/2025;sim\n",
       "4600;01/2025;28/02/2025;\"1000;50;15/01/2025;sim\"",
       {"4600", "01/2025", "28/02/2025", "1000;50;15/01/2025;sim"}},
      // In place, the readings' values.
      {"receita;periodo;vencimento;valor\n0190;03/2024;100125;1234\n", "0190;03/2024;10/01/2025;1234,00", {}},
      // A date's parts are digits, never a number with an exponent.
      {"receita;periodo;vencimento;valor\n8109;01/2025;01/01/3D10;1,00\n", "8109;01/2025;01/01/3D10;1,00", {}},
  };
  bool sem_leitor = false;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lista);
    const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, c.lista);
    EXPECT_EQ(r.codigo, 1);
    const auto l = linhas(r.saida);
    ASSERT_EQ(l.size(), 3u) << r.saida;
    EXPECT_TRUE(l[1].starts_with(std::string(c.csv) + ";;")) << l[1];
    if (!c.textos[0] || sem_leitor) continue;
    ASSERT_EQ(roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", arquivo("saida.xlsx")})
                  .codigo,
              1);
    const auto xlsx = celulas_xlsx(arquivo("saida.xlsx"));
    if (!xlsx) {
      sem_leitor = true;
      continue;
    }
    for (std::size_t k = 0; k < c.textos.size(); ++k) {
      const std::string coordenada = std::string(1, static_cast<char>('A' + k)) + "2|";
      const auto celula = std::find_if(xlsx->begin(), xlsx->end(),
                                       [&](const std::string& x) { return x.starts_with(coordenada); });
      if (*c.textos[k] == '\0') EXPECT_EQ(celula, xlsx->end()) << *celula;
      else EXPECT_EQ(celula == xlsx->end() ? "" : *celula, coordenada + "s|" + c.textos[k] + "|General|");
    }
  }
  if (sem_leitor) GTEST_SKIP() << "the XLSX was not read back: python3-openpyxl is not installed";
}

// What a spreadsheet saves around the debts: rows whose cells are all empty
// are blank lines, and tabs around a cell are dropped as blanks are.
TEST_F(Comando, EmptyRowsAndTabsAroundCellsOfASpreadsheet) {
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      "receita;periodo;vencimento;valor\r\n"
                      "8109;01/2025;25/02/2025;10000\r\n"
                      ";;;\r\n"
                      "\t\r\n"
                      "\t8109\t; 01/2025\t;\t25/02/2025;\t10000,5\t\r\n"
                      "\"\";\"\"; ;\t\r\n"
                      "\r\n");
  EXPECT_EQ(r.codigo, 0) << r.erros;
  EXPECT_EQ(r.erros, "2 linha(s) calculada(s), 0 recusada(s).\n");
  const auto l = linhas(r.saida);
  ASSERT_EQ(l.size(), 4u) << r.saida;
  EXPECT_EQ(coluna(l[1], 10), "14251,00");
  EXPECT_EQ(coluna(l[2], 0), "8109");
  EXPECT_EQ(coluna(l[2], 10), "14251,71");
}

// Empty cells a spreadsheet saves to the right of the table, in the header
// and the lines, are dropped; a cell with something in it is not. No-break
// spaces around a cell are blanks. The options' values are trimmed as the
// screens trim their boxes.
TEST_F(Comando, TrailingEmptyCellsNoBreakSpacesAndTrimmedOptions) {
  const auto r = roda({"ENTRADA", "--pagamento", "  30/10/2026", "--municipio", " 7107\t"},
                      "receita;periodo;vencimento;valor;;\r\n"
                      "8109;01/2025;25/02/2025;10.000,00;;\r\n"
                      "\u00A08109\u00A0;01/2025\u202F;250225;10.000,00\r\n"
                      "8109;01/2025;25/02/2025;10.000,00;;x\r\n");
  EXPECT_EQ(r.codigo, 1) << r.erros;
  const auto l = linhas(r.saida);
  ASSERT_EQ(l.size(), 5u) << r.saida;
  EXPECT_EQ(coluna(l[1], 10), "14251,00");
  EXPECT_EQ(coluna(l[2], 0), "8109");
  EXPECT_EQ(coluna(l[2], 10), "14251,00");
  EXPECT_EQ(coluna(l[3], 12),
            "A linha tem 6 campos, e são esperados 4: receita, periodo, vencimento e valor. Nesta linha, x, na "
            "coluna 6, não é nenhum campo da lista.");
  EXPECT_NE(r.erros.find("2 linha(s) calculada(s), 1 recusada(s)."), std::string::npos) << r.erros;
}

// A capital gain's date of sale and art. 39 answer in their own columns,
// in any order after the four; a line may leave them out.
TEST_F(Comando, CapitalGainColumns) {
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      "receita;periodo;vencimento;valor;alienacao_art39;alienacao_data;\n"
                      "4600;05/2026;30/06/2026;1.000,00;sim;15/05/2026\n"
                      "4600;05/2026;30/06/2026;1.000,00;Não;15/05/2026;\n"
                      "8109;01/2025;25/02/2025;10.000,00\n"
                      "4600;05/2026;30/06/2026;1.000,00\n"
                      "8109;01/2025;25/02/2025;10.000,00;;;;x\n"
                      "4600;05/2026;30/06/2026;1.000,0x;não;15/05/2026\n"
                      "4600;05/2026;31/06/2026;1.000,00;não;15/05/2026\n");
  EXPECT_EQ(r.codigo, 1) << r.erros;
  const auto l = linhas(r.saida);
  ASSERT_EQ(l.size(), 9u) << r.saida;
  EXPECT_EQ(coluna(l[1], 7), "0,00");
  EXPECT_EQ(coluna(l[1], 10), "1043,90");
  EXPECT_EQ(coluna(l[2], 7), "200,00");
  EXPECT_EQ(coluna(l[3], 10), "14251,00");
  EXPECT_EQ(coluna(l[4], 12), "Informe a data de alienação (coluna alienacao_data).");
  EXPECT_EQ(coluna(l[5], 12), "A linha tem 8 campos, e são esperados de 4 a 6: receita, periodo, vencimento, valor, "
                              "alienacao_art39 e alienacao_data. Nesta linha, x, na coluna 8, não é nenhum campo da "
                              "lista.");
  // A refused capital gain keeps its date of sale and its answer, as typed.
  EXPECT_EQ(coluna(l[6], 12), "Nesta linha, 1.000,0x, na coluna valor, não é um valor (como 9876,54 ou 9.876,54). "
                              "Nela, alienacao_data = 15/05/2026; alienacao_art39 = não.");
  EXPECT_EQ(coluna(l[7], 12), "Nesta linha, 31/06/2026, na coluna vencimento, não é uma data de vencimento (dd/mm/aaaa, "
                              "como 30/04/2024). Nela, alienacao_data = 15/05/2026; alienacao_art39 = não.");
  // A column of another name, or named twice, is no list's.
  for (const char* cabecalho : {"receita;periodo;vencimento;valor;alienacao\n",
                                "receita;periodo;vencimento;valor;alienacao_data;alienacao_data\n",
                                "receita;periodo;vencimento;alienacao_data;valor\n"}) {
    SCOPED_TRACE(cabecalho);
    const auto errado = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, cabecalho);
    EXPECT_EQ(errado.codigo, 1);
    EXPECT_EQ(errado.erros, arquivo("entrada.csv") +
                                ", linha 1: o cabeçalho deve ser receita;periodo;vencimento;valor (seguido de "
                                "alienacao_data;alienacao_art39 onde há ganho de capital). As colunas desta lista "
                                "estão separadas por ponto e vírgula (;): corrija os títulos da primeira linha.\n");
  }
}

TEST_F(Comando, CommaSeparatedInputAndBothOutputFiles) {
  const std::string entrada =
      "Receita,Periodo,Vencimento,Valor\n"
      "8109,01/2025,25/02/2025,\"10.000,00\"\n";
  const auto csv = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, entrada);
  ASSERT_EQ(csv.codigo, 0) << csv.erros;
  const auto arquivo_csv = roda({"ENTRADA", "--saida", arquivo("saida.csv"), "--pagamento", "30/10/2026",
                                 "--municipio", "7107"});
  ASSERT_EQ(arquivo_csv.codigo, 0) << arquivo_csv.erros;
  EXPECT_EQ(arquivo_csv.saida, "");
  std::ifstream lido(arquivo("saida.csv"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), csv.saida);
  EXPECT_EQ(coluna(linhas(csv.saida)[1], 10), "14251,00");

  const auto xlsx = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida",
                          arquivo("saida.xlsx")});
  ASSERT_EQ(xlsx.codigo, 0) << xlsx.erros;
  std::ifstream zip(arquivo("saida.xlsx"), std::ios::binary);
  std::string assinatura(2, '\0');
  zip.read(assinatura.data(), 2);
  EXPECT_EQ(assinatura, "PK");
}

// A comma-separated list with a capital gain's columns, its amounts typed
// with the decimal comma and no quotes: a line of one field more than the
// header, its empty sale cells written, is calculated as with its amount
// quoted; a line that fits the header with its amount in two columns is
// refused for it, its row showing the amount as typed. Under an untitled
// column, a whole amount's next cell is never its cents: the quotes are
// asked for.
TEST_F(Comando, CommaSeparatedAmountsWithoutQuotes) {
  auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                "receita,periodo,vencimento,valor,alienacao_data,alienacao_art39\n"
                "4600,05/2026,30/06/2026,1000,00,15/05/2026,sim\n"
                "8109,01/2025,25/02/2025,10.000,00\n"
                "8109,01/2025,25/02/2025,10000,0,,\n"
                "0190,03/2024,30/04/2024,1000,50,,\n"
                "0190,03/2024,30/04/2024,10.000,50,,\n"
                "8109,01/2025,10000,00\n");
  EXPECT_EQ(r.codigo, 1) << r.erros;
  auto l = linhas(r.saida);
  ASSERT_EQ(l.size(), 8u) << r.saida;
  EXPECT_EQ(coluna(l[1], 10), "1043,90");
  EXPECT_EQ(coluna(l[2], 3), "10.000,00");
  EXPECT_EQ(coluna(l[2], 12),
            "Nesta linha, 10.000, na coluna valor, não é um valor (como 9876,54 ou 9.876,54); 00, na coluna "
            "alienacao_data, só se informa para a receita 4600. 10.000 e 00 são um só valor, com a vírgula decimal "
            "(10.000,00): numa lista separada por vírgulas, ele vai entre aspas. Escreva a linha assim: "
            "8109,01/2025,25/02/2025,\"10.000,00\"");
  EXPECT_EQ(coluna(l[3], 10), "14251,00");
  EXPECT_EQ(coluna(l[4], 3), "1000,50");
  EXPECT_EQ(coluna(l[4], 12), "");
  EXPECT_EQ(coluna(l[5], 3), "10000,50");
  EXPECT_EQ(coluna(l[5], 12), "");
  EXPECT_EQ(coluna(l[6], 2), "");
  EXPECT_EQ(coluna(l[6], 3), "10000,00");
  EXPECT_NE(coluna(l[6], 12).find("Falta o vencimento: a coluna dele fica vazia (para o vencimento legal) ou com a "
                                   "data. Escreva a linha assim: 8109,01/2025,,\"10000,00\""),
            std::string::npos)
      << l[6];

  r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
           "receita,periodo,vencimento,valor,\n"
           "0190,03/2024,30/04/2024,1000,2\n"
           "0190,03/2024,30/04/2024,1000,\n");
  EXPECT_EQ(r.codigo, 1) << r.erros;
  EXPECT_EQ(r.erros, arquivo("entrada.csv") +
                         ", linha 2: A linha tem 5 campos, e são esperados 4: receita, periodo, vencimento e valor. "
                         "1000 e 2 são um só valor, com a vírgula decimal (1000,2): numa lista separada por vírgulas, "
                         "ele vai entre aspas. Escreva a linha assim: 0190,03/2024,30/04/2024,\"1000,2\"\n"
                         "1 linha(s) calculada(s), 1 recusada(s).\n");
}

// A list of one line, as a hand that obeys a refusal's remedy edits it.
struct ListaDeUmaLinha {
  std::string cabecalho, linha;
};

// The remedy of a refusal applied to the letter, and nothing more: the
// header it writes out and the line it writes out, after their lead-ins;
// of several readings, the one the user means (`escolha`, from 1). Nothing
// where the message holds no line to write.
std::optional<ListaDeUmaLinha> obedece(const ListaDeUmaLinha& l, const std::string& erro, int escolha) {
  const auto depois = [&](const std::string& texto, const std::string& marca,
                          const std::string& fim) -> std::optional<std::string> {
    const auto i = texto.find(marca);
    if (i == std::string::npos) return std::nullopt;
    const auto inicio = i + marca.size();
    return texto.substr(inicio, fim.empty() ? std::string::npos : texto.find(fim, inicio) - inicio);
  };
  if (const auto linha = depois(erro, kEscrevaALinha, "")) {
    const auto cabecalho = depois(erro, kEscrevaOCabecalho, kCabecalhoValeParaTodas);
    return {{cabecalho.value_or(l.cabecalho), *linha}};
  }
  const auto item = depois(erro, "(" + std::to_string(escolha) + ") se ", kOuEntao);
  if (!item) return std::nullopt;
  const auto escrita = item->substr(item->find(": ") + 2);
  if (const auto linha = depois(escrita, "linha ", ""); linha && escrita.starts_with("linha "))
    return {{l.cabecalho, *linha}};
  return {{*depois(escrita, "cabeçalho ", "; linha "), *depois(escrita, "; linha ", "")}};
}

// Refused lines of a field too many or too few, or with an amount in two
// columns, each remedy obeyed as written until the line is priced or
// refused with no remedy to apply: priced, it is priced as the line the
// user meant; never at another figure, and never after deleting a cell
// that held something.
TEST_F(Comando, EveryRemedyObeyedPricesWhatWasTypedOrRefusesAgain) {
  constexpr const char* k4 = "receita,periodo,vencimento,valor";
  constexpr const char* k6 = "receita,periodo,vencimento,valor,alienacao_data,alienacao_art39";
  constexpr const char* k4s = "receita;periodo;vencimento;valor";
  constexpr const char* k6s = "receita;periodo;vencimento;valor;alienacao_data;alienacao_art39";
  struct Caso {
    const char* cabecalho;
    const char* linha;
    const char* pretendida;  // the line meant, under its header, where it is priced
    const char* recusa;      // else how the last refusal begins
    int escolha = 1;         // of several readings, the one meant
  };
  const Caso casos[] = {
      // A comma may have cut the amount: the quotes.
      {k4, "0190,03/2024,30/04/2024,1234,5678", nullptr, "A linha tem 5 campos"},
      {k4, "0190,03/2024,30/04/2024,1000,50 reais", nullptr, "A linha tem 5 campos"},
      {k4, "0190,03/2024,30/04/2024,1000,5O", nullptr, "A linha tem 5 campos"},
      {k4, "0190,03/2024,30/04/2024,R$ 1000,50", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
      {k4, "0190,03/2024,30/04/2024,1 000,50", nullptr, "A linha tem 5 campos"},
      {k4, "0190,03/2024,30/04/2024,$1000,50", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
      {k4, "0190,03/2024,30/04/2024,\"1.000\",50", "0190,03/2024,30/04/2024,\"1.000,50\"", nullptr},
      {k4, "0190,03/2024,30/04/2024,1000,\"50\"", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
      {k4, "0190,03/2024,30/04/2024,1,000,50", nullptr, "A linha tem 6 campos"},
      {k6, "4600,03/2024,30/04/2024,1234,5678,15/03/2024,não", nullptr, "A linha tem 7 campos"},
      {k6, "4600,03/2024,30/04/2024,R$ 1000,50,15/03/2024,sim", "4600,03/2024,30/04/2024,\"1000,50\",15/03/2024,sim",
       nullptr},
      {k6, "0190,03/2024,30/04/2024,1000,50,,,7", nullptr, "A linha tem 8 campos"},
      {k6, "4600,03/2024,30/04/2024,1000,50,,15/03/2024,sim", "4600,03/2024,30/04/2024,\"1000,50\",15/03/2024,sim",
       nullptr},
      // The art. 39 answer and the date of sale are never deleted.
      {k6, "4600,03/2024,30/04/2024,1000,15/03/2024,,sim", "4600,03/2024,30/04/2024,1000,15/03/2024,sim", nullptr},
      {k6s, "4600;03/2024;30/04/2024;1000,00;15/03/2024;;sim", "4600;03/2024;30/04/2024;1000,00;15/03/2024;sim",
       nullptr},
      {"receita,periodo,vencimento,valor,alienacao_art39", "4600,03/2024,30/04/2024,1000,15/03/2024,sim",
       "4600,03/2024,30/04/2024,1000,15/03/2024,sim", nullptr},
      {k4, "4600,03/2024,30/04/2024,1000,sim,15/03/2024", "4600,03/2024,30/04/2024,1000,15/03/2024,sim", nullptr},
      {k4s, "4600;03/2024;30/04/2024;1000,50;15/03/2024", "4600;03/2024;30/04/2024;1000,50;15/03/2024", nullptr},
      // A date in the amount's column: the empty cell before it.
      {k4, "0190,03/2024,,30/04/2024,1000", "0190,03/2024,30/04/2024,1000", nullptr},
      {k4s, "0190;03/2024;30/04/2024;;1000", "0190;03/2024;30/04/2024;1000", nullptr},
      // The example written out carries the sale cells.
      {k6, "4600,03/2024,1000,50,15/03/2024,sim", "4600,03/2024,30/04/2024,\"1000,50\",15/03/2024,sim", nullptr},
      {k4, "0190,03/2024,1000,50", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
      // A line that fits the header with its amount in two columns.
      {k6, "0190,03/2024,30/04/2024,1000,50", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
      {k6, "0190,03/2024,30/04/2024,1234,5678", nullptr, "Nesta linha, 5678, na coluna alienacao_data"},
      {k6, "0190,03/2024,30/04/2024,R$ 1000,50", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
      // Of two readings, the last line to paste runs to the message's end.
      {"receita,periodo,vencimento,valor,alienacao_data", "0190,03/2024,,\"120310\",38", "0190,03/2024,,\"120310,38\"",
       nullptr, 2},
      // A field too many that reads as nothing: named, never deleted.
      {k4, "0190,03/2024,30/04/2024,1000,x", nullptr, "A linha tem 5 campos"},
      {k4s, "0190;03/2024;30/04/2024;1000,50;x", nullptr, "A linha tem 5 campos"},
      {k4s, "0190;03/2024;30/04/2024;x;1000,50", nullptr, "A linha tem 5 campos"},
      // A field too few: the tabs of another separator.
      {k4s, "0190;03/2024;30/04/2024\t1000,50", "0190;03/2024;30/04/2024;1000,50", nullptr},
      {k4s, "0190;03/2024;1000,50", "0190;03/2024;;1000,50", nullptr},
      // A line of the other separator.
      {k4s, "0190,03/2024,30/04/2024,\"1000,50\"", "0190;03/2024;30/04/2024;1000,50", nullptr},
      {k4s, "0190,03/2024,30/04/2024,1000", "0190;03/2024;30/04/2024;1000", nullptr},
      {k4s, "0190;03/2024;30/04/2024,1000", "0190;03/2024;30/04/2024;1000", nullptr},
      {k6s, "4600,03/2024,30/04/2024,1000,15/03/2024,sim", "4600;03/2024;30/04/2024;1000;15/03/2024;sim", nullptr},
      {k4, "0190;03/2024;30/04/2024;1000,50", "0190,03/2024,30/04/2024,\"1000,50\"", nullptr},
  };
  const auto calcula = [&](const ListaDeUmaLinha& l) {
    const auto r =
        roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, l.cabecalho + "\n" + l.linha + "\n");
    const auto saida = linhas(r.saida);
    EXPECT_EQ(saida.size(), 3u) << r.saida << r.erros;
    return saida.size() == 3 ? saida[1] : std::string();
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cabecalho) + "\n" + c.linha);
    ListaDeUmaLinha lista{c.cabecalho, c.linha};
    std::string linha = calcula(lista);
    ASSERT_NE(coluna(linha, 12), "") << "the line is not refused: " << linha;
    for (int passo = 0; passo < 5 && !coluna(linha, 12).empty(); ++passo) {
      const auto seguinte = obedece(lista, coluna(linha, 12), c.escolha);
      if (!seguinte) break;
      lista = *seguinte;
      linha = calcula(lista);
    }
    SCOPED_TRACE("obeyed: " + lista.cabecalho + "\n" + lista.linha);
    if (coluna(linha, 12).empty()) {
      ASSERT_TRUE(c.pretendida) << "priced: " << linha;
      const bool virgulas = std::string_view(c.pretendida).find(';') == std::string_view::npos;
      EXPECT_EQ(linha, calcula({virgulas ? k6 : k6s, c.pretendida}));
    } else {
      ASSERT_TRUE(c.recusa) << "refused with no remedy to obey: " << linha;
      EXPECT_EQ(coluna(linha, 12).rfind(c.recusa, 0), 0u) << coluna(linha, 12);
    }
  }
}

// The lines of a report of remedies that priced another figure or looped,
// each remedy followed as written (municipality 7107, payment 30/09/2024):
// priced at the amount typed, the 4600 line's "sim" kept (no fine), or
// refused with a message that names the date's form or asks for nothing
// deleted.
TEST_F(Comando, TheReportedLinesEndAtTheFigureTyped) {
  constexpr const char* k4 = "receita,periodo,vencimento,valor";
  constexpr const char* k6 = "receita,periodo,vencimento,valor,alienacao_data,alienacao_art39";
  constexpr const char* k6s = "receita;periodo;vencimento;valor;alienacao_data;alienacao_art39";
  struct Caso {
    const char* cabecalho;
    const char* linha;
    const char* valor;   // the amount priced, or none where the line ends refused
    const char* multa;   // its fine
    const char* total;   // its total
    const char* recusa;  // else a piece of its last refusal
  };
  const Caso casos[] = {
      // A 4600 line's separator doubled: its answer kept.
      {k4, "4600,03/2024,30/04/2024,1000,15/03/2024,,sim", "1000,00", "0,00", "1044,00", nullptr},
      {"receita;periodo;vencimento;valor", "4600;03/2024;30/04/2024;1000;15/03/2024;;sim", "1000,00", "0,00",
       "1044,00", nullptr},
      {"receita,periodo,vencimento,valor,alienacao_art39", "4600,03/2024,30/04/2024,1000,15/03/2024,,sim", "1000,00",
       "0,00", "1044,00", nullptr},
      {k4, "4600,03/2024,30/04/2024,1000,15/03/2024,,sim,x", nullptr, nullptr, nullptr,
       "Nesta linha, x, na coluna 8, não é nenhum campo da lista."},
      // A date in another form: changed plainly, never called the amount's cents.
      {k6, "4600,03/2024,30/04/2024,1000,15/3/2024,sim", "1000,00", "0,00", "1044,00", nullptr},
      {k6, "4600,03/2024,30/04/2024,1000,2024-03-15,sim", "1000,00", "0,00", "1044,00", nullptr},
      {k6, "0190,03/2024,30/4/2024,1000", "1000,00", nullptr, nullptr, nullptr},
      {k6, "4600,03/2024,30/04/2024,1000,31/2/2024,sim", nullptr, nullptr, nullptr, "(dd/mm/aaaa, como 15/03/2024)"},
      // An amount cut by the comma, one piece quoted.
      {"receita,periodo,vencimento,valor,alienacao_data", "0561,07/2024,20/08/2024,995255,\"30\"", "995255,30",
       nullptr, nullptr, nullptr},
      {k6, "0190,03/2024,30/04/2024,1000,\"50\"", "1000,50", nullptr, nullptr, nullptr},
      {k6, "4600,03/2024,,163478,\"20\",15/03/2024", "163478,20", nullptr, nullptr, nullptr},
      // An amount under a sale column of a line that is no 4600: never the other.
      {k6s, "0190;03/2024;30/04/2024;7;989.531,50;", nullptr, nullptr, nullptr, "não há um modo de ler a linha"},
      // The README's example; blanks for commas; sale cells swapped.
      {k6, "0190,03/2024,,30/04/2024,1000", "1000,00", nullptr, nullptr, nullptr},
      {k6, "4600 03/2024  0,80 15/03/2024", "0,80", nullptr, nullptr, nullptr},
      {"receita,periodo,vencimento,valor,alienacao_art39,alienacao_data", "4600,03/2024,30/04/2024,1000,15/03/2024,sim",
       "1000,00", "0,00", "1044,00", nullptr},
  };
  const auto calcula = [&](const ListaDeUmaLinha& l) {
    const auto r =
        roda({"ENTRADA", "--pagamento", "30/09/2024", "--municipio", "7107"}, l.cabecalho + "\n" + l.linha + "\n");
    const auto saida = linhas(r.saida);
    EXPECT_EQ(saida.size(), 3u) << r.saida << r.erros;
    return saida.size() == 3 ? saida[1] : std::string();
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.cabecalho) + "\n" + c.linha);
    ListaDeUmaLinha lista{c.cabecalho, c.linha};
    std::string linha = calcula(lista);
    for (int passo = 0; passo < 4 && !coluna(linha, 12).empty(); ++passo) {
      const auto seguinte = obedece(lista, coluna(linha, 12), 1);
      if (!seguinte) break;
      ASSERT_FALSE(seguinte->cabecalho == lista.cabecalho && seguinte->linha == lista.linha)
          << "the remedy writes the line as it is: " << coluna(linha, 12);
      lista = *seguinte;
      linha = calcula(lista);
    }
    SCOPED_TRACE("obeyed: " + lista.cabecalho + "\n" + lista.linha);
    if (c.valor) {
      EXPECT_EQ(coluna(linha, 12), "");
      EXPECT_EQ(coluna(linha, 3), c.valor) << linha;
      EXPECT_EQ(coluna(linha, 7), c.multa ? c.multa : coluna(linha, 7)) << linha;
      EXPECT_EQ(coluna(linha, 10), c.total ? c.total : coluna(linha, 10)) << linha;
    } else {
      EXPECT_NE(coluna(linha, 12).find(c.recusa), std::string::npos) << linha;
    }
  }
}

// A spreadsheet's own file given as the list: saved as CSV, it is read.
TEST_F(Comando, ASpreadsheetGivenAsTheListIsToldToBeSavedAsCsv) {
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      std::string("PK\x03\x04\x14\x00\x06\x00", 8) + std::string(6000, '\x01') + "\n");
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.saida, "");
  EXPECT_EQ(r.erros, arquivo("entrada.csv") +
                         " é uma planilha (XLSX, ODS ou XLS), e a lista é lida de um texto: abra-a na planilha e "
                         "salve-a como CSV (Salvar como, tipo CSV, separado por ponto e vírgula ou por vírgulas).\n");
}

// --saida naming a link writes the file it leads to, keeping the link and
// the file's permissions.
TEST_F(Comando, OutputThroughALinkKeepsIt) {
  fs::create_directories(arquivo("resultados"));
  const std::string real = arquivo("resultados/saida.csv");
  std::ofstream(real) << "antigo";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("resultados/saida.csv", arquivo("saida.csv"));
  const auto r = roda({"ENTRADA", "--saida", arquivo("saida.csv"), "--pagamento", "30/10/2026", "--municipio", "7107"},
                      std::string("receita;periodo;vencimento;valor\n") + kBoas);
  ASSERT_EQ(r.codigo, 0) << r.erros;
  EXPECT_TRUE(fs::is_symlink(arquivo("saida.csv")));
  std::ifstream lido(real, std::ios::binary);
  EXPECT_EQ(linhas(std::string(std::istreambuf_iterator<char>(lido), {})).size(), 7u);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A spreadsheet's CSV saved on Windows is not UTF-8: its texts come out
// in UTF-8 all the same.
TEST_F(Comando, InputInWindows1252IsRead) {
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      std::string("receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;10.000,00\n"
                                  "\xC7\xC3O;01/2025;25/02/2025;1,00\n"));
  EXPECT_EQ(r.codigo, 1) << r.erros;
  EXPECT_NE(r.saida.find("\nÇÃO;01/2025;25/02/2025;1,00;;;;;;;;30/10/2026;Nesta linha, ÇÃO, na coluna receita, não é um "
                         "código de receita (4 algarismos, como 0190).\r\n"),
            std::string::npos)
      << r.saida << r.erros;
  EXPECT_NE(r.saida.find("14251,00"), std::string::npos);
}

TEST_F(Comando, WrongUseAndUnreadableFiles) {
  shell::registra_comando("PelornVD");
  const std::string boa = std::string("receita;periodo;vencimento;valor\n") + kBoas;
  struct Caso {
    std::vector<std::string> argumentos;
    std::optional<std::string> entrada;
    int codigo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {{}, std::nullopt, 2, "Informe o arquivo de entrada."},
      {{"ENTRADA"}, boa, 2, "Informe a data de pagamento com --pagamento DD/MM/AAAA."},
      {{"ENTRADA", "--pagamento"}, boa, 2, "Falta o valor da opção --pagamento."},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--pagamento", "30/10/2026"}, boa, 2, "mais de uma vez"},
      {{"ENTRADA", "--data", "30/10/2026"}, boa, 2, "Opção desconhecida: --data"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--saida", "x.ods"}, boa, 2, "O nome do arquivo deve terminar em"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "71"}, boa, 2, "quatro dígitos"},
      // The IBGE's code: the message says which code is wanted and where.
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "3550308"}, boa, 2, "e não o do IBGE: na janela"},
      {{"--data", "ENTRADA", "--pagamento", "30/10/2026"}, boa, 2, "Opção desconhecida: --data"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "0000"}, boa, 2, "Município 0000 não encontrado"},
      // No personalisation in a database the program never opened.
      {{"ENTRADA", "--pagamento", "30/10/2026"}, boa, 2, "informe-o com --municipio CÓDIGO"},
      {{"ENTRADA", "--pagamento", "31/02/2026", "--municipio", "7107"}, boa, 2, "Data inválida."},
      {{"ENTRADA", "--pagamento", "25/10/2026", "--municipio", "7107"}, boa, 2, "A data informada é sábado ou domingo."},
      {{"ENTRADA", "--pagamento", "12/10/2026", "--municipio", "7107"}, boa, 2, "A data informada não é um dia útil."},
      {{"ENTRADA", "--pagamento", "30/10-2026", "--municipio", "7107"}, boa, 2, "Data inválida."},
      {{"ENTRADA", "--pagamento", "3010", "--municipio", "7107"}, boa, 2, "Data inválida."},
      {{arquivo("nao-existe.csv"), "--pagamento", "30/10/2026", "--municipio", "7107"}, std::nullopt, 1,
       "Não foi possível ler o arquivo " + arquivo("nao-existe.csv") + ": o arquivo não existe."},
      {{arquivo(""), "--pagamento", "30/10/2026", "--municipio", "7107"}, std::nullopt, 1,
       "Não foi possível ler o arquivo " + arquivo("") + ": o nome é de uma pasta, não de um arquivo."},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, "codigo;pa;vcto;valor\n", 1,
       "entrada.csv, linha 1: o cabeçalho deve ser receita;periodo;vencimento;valor (seguido de"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", arquivo("nao/saida.csv")}, boa, 1,
       "Não foi possível gravar o arquivo " + arquivo("nao/saida.csv") + ": a pasta não existe."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    const auto r = roda(c.argumentos, c.entrada);
    EXPECT_EQ(r.codigo, c.codigo);
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    if (c.codigo == 2) {
      EXPECT_NE(r.erros.find("Uso: PelornVD --calcular ENTRADA.csv --pagamento DD/MM/AAAA"), std::string::npos);
    }
    EXPECT_EQ(r.saida, "");
  }
}

// A payment date past what the database's SELIC covers is a refusal, not a
// wrong use: no usage line, and the message names the last day accepted
// and how to bring the SELIC up to date (31/10/2026 is a Saturday: the
// last day accepted is the Friday before).
TEST_F(Comando, PaymentPastTheSelicNamesTheLastDayAndTheUpdate) {
  shell::registra_comando("PelornVD");
  const std::string boa = std::string("receita;periodo;vencimento;valor\n") + kBoas;
  for (const char* data : {"02/11/2026", "201126", "15/01/2027"}) {
    SCOPED_TRACE(data);
    const auto r = roda({"ENTRADA", "--pagamento", data, "--municipio", "7107"}, boa);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.saida, "");
    const std::string digitada = std::string(data) == "201126" ? "20/11/2026" : data;
    EXPECT_EQ(r.erros, "A data de pagamento " + digitada +
                           " passa do último dia aceito, 30/10/2026: a taxa SELIC da base de dados vai até 09/2026, "
                           "e o cálculo aceita pagamentos até o último dia útil de 10/2026. Atualize a taxa SELIC com "
                           "PelornVD --atualizar-selic e calcule de novo.\n");
  }
}

// The payment date in any form its box takes, read as the box reads it.
TEST_F(Comando, PaymentDateInEveryFormTheBoxTakes) {
  std::ofstream(arquivo("entrada.csv"), std::ios::binary)
      << "receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;10.000,00\n";
  for (const char* data : {"30/10/2026", "301026", "30102026", "30/10/26", "30.10.2026", "30-10-26"}) {
    SCOPED_TRACE(data);
    const auto r = roda({"ENTRADA", "--pagamento", data, "--municipio", "7107"});
    EXPECT_EQ(r.codigo, 0) << r.erros;
    const auto l = linhas(r.saida);
    ASSERT_EQ(l.size(), 3u) << r.saida;
    EXPECT_EQ(coluna(l[1], 10), "14251,00");
    EXPECT_EQ(coluna(l[1], 11), "30/10/2026");
  }
}

// A list saved as a spreadsheet's "Unicode text" is refused naming its
// encoding, not taken for a list without its header.
TEST_F(Comando, ListInUtf16OrUtf32IsRefusedNamingItsEncoding) {
  const auto em = [](const std::string& marca, int largura, bool grande) {
    std::string t = marca;
    for (const char c : std::string("receita;periodo;vencimento;valor\r\n8109;01/2025;25/02/2025;10.000,00\r\n")) {
      std::string unidade(static_cast<std::size_t>(largura), '\0');
      unidade[grande ? unidade.size() - 1 : 0] = c;
      t += unidade;
    }
    return t;
  };
  const struct {
    std::string lista;
    const char* codificacao;
  } casos[] = {
      {em("\xFF\xFE", 2, false), "UTF-16 LE"},
      {em("\xFE\xFF", 2, true), "UTF-16 BE"},
      {em(std::string("\xFF\xFE\0\0", 4), 4, false), "UTF-32 LE"},
      {em(std::string("\0\0\xFE\xFF", 4), 4, true), "UTF-32 BE"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codificacao);
    const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, c.lista);
    EXPECT_EQ(r.codigo, 1);
    const bool utf16 = std::string_view(c.codificacao).starts_with("UTF-16");
    EXPECT_EQ(r.erros, arquivo("entrada.csv") + " está em " + c.codificacao +
                           (utf16 ? " (o \"texto Unicode\" de uma planilha)" : "") +
                           ", e a lista é lida em UTF-8 ou em Windows-1252: salve-a como CSV (separado por ponto e "
                           "vírgula ou por vírgulas) ou como CSV UTF-8.\n");
    EXPECT_EQ(r.saida, "");
  }
}

// After an upgrade the installed copy is newer than the user's working
// copy: the command brings it up to date first, as the window's start
// does, and calculates on the new data with the personalisation kept.
class ComandoAposAtualizacao : public ::testing::Test {
 protected:
  ComandoAposAtualizacao() {
    ambiente_.pasta_programa = QString::fromLatin1(teste::kPastaDoPrograma);
    ambiente_.raiz_dados_usuario = QString::fromStdString((casa_.pasta() / "casa").string());
    ambiente_.pasta_instalada = QString::fromStdString(instalada_.pasta().string());
    // The user's copy, of the older release, personalised; then the newer
    // release, whose 09/2026 rate differs.
    fs::create_directories(trabalho().parent_path());
    fs::copy_file(casa_.banco(), trabalho());
    Connection(trabalho().string(), OpenMode::ReadWrite)
        .execute_script("INSERT INTO Personalizacao VALUES ('7107', 'Maria', 1, 0, 20);");
    ::usleep(20000);
    fs::remove(instalada_.banco());
    fs::copy_file(casa_.banco(), instalada_.banco());
    Connection(instalada_.banco().string(), OpenMode::ReadWrite)
        .execute_script("UPDATE Historico_Indices SET VL_INDICE_SER_HIST = 1.0110 "
                        "WHERE SG_INDICE = 'SELIC' AND DT_INDICE = '2026-09-01';");
  }
  fs::path trabalho() const { return casa_.pasta() / "casa/Programas TZV/Pelorn Vesto Dabril/PelornVD.db"; }
  std::string setembro() const {
    Connection cn(trabalho().string());
    return Recordset(cn, "SELECT VL_INDICE_SER_HIST AS v FROM Historico_Indices "
                         "WHERE SG_INDICE = 'SELIC' AND DT_INDICE = '2026-09-01'")
        .text("v");
  }
  Resultado roda() {
    std::ofstream((casa_.pasta() / "entrada.csv").string(), std::ios::binary)
        << "receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;10.000,00\n";
    std::ostringstream saida, erros;
    const int codigo =
        calcula_por_comando({QString::fromStdString((casa_.pasta() / "entrada.csv").string()), "--pagamento",
                             "30/10/2026"},
                            ambiente_, *date_serial(2026, 12, 14), saida, erros);
    return {codigo, saida.str(), erros.str()};
  }
  teste::PastaDeTrabalho casa_ = teste::PastaDeTrabalho::base_completa();
  teste::PastaDeTrabalho instalada_ = teste::PastaDeTrabalho::base_completa();
  shell::AmbienteInicio ambiente_;
};

TEST_F(ComandoAposAtualizacao, TheFirstCalculationUsesTheNewData) {
  const auto r = roda();
  ASSERT_EQ(r.codigo, 0) << r.erros;
  const auto l = linhas(r.saida);
  ASSERT_GE(l.size(), 2u) << r.saida;
  EXPECT_NE(l[1].find(";22,53;"), std::string::npos) << l[1];
  EXPECT_EQ(coluna(l[1], 10), "14253,00");
  EXPECT_EQ(setembro(), "1.011");
  Connection cn(trabalho().string());
  EXPECT_EQ(Recordset(cn, "SELECT cd_mun || '/' || no_usuario AS v FROM Personalizacao").text("v"), "7107/Maria");
}

// The update writes the working copy: not while the program is open, nor
// when the new copy cannot be written whole. The command says why and
// calculates nothing on the older data; the working copy stays as it was.
TEST_F(ComandoAposAtualizacao, AnUpdateThatCannotBeDoneNowStopsTheCommand) {
  const struct {
    const char* caso;
    std::function<std::unique_ptr<SingleInstance>()> prepara;
    const char* mensagem;
  } casos[] = {
      {"the program open",
       [&] {
         auto trava = std::make_unique<SingleInstance>(shell::arquivo_trava(ambiente_));
         EXPECT_EQ(trava->acquire(), SingleInstance::Outcome::Held);
         return trava;
       },
       shell::kMensagemAbertoSemAtualizar},
      {"the months of the user's cannot be written",
       [&] {
         Connection(trabalho().string(), OpenMode::ReadWrite)
             .execute_script("INSERT INTO Historico_Indices VALUES ('SELIC', '2026-10-01', 1.0107);");
         ::usleep(20000);
         fs::remove(instalada_.banco());
         fs::copy_file(casa_.banco(), instalada_.banco());
         Connection(instalada_.banco().string(), OpenMode::ReadWrite)
             .execute_script("CREATE TRIGGER cheio BEFORE INSERT ON Historico_Indices "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
         return std::unique_ptr<SingleInstance>();
       },
       shell::kMensagemNaoAtualizada},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto trava = c.prepara();
    const std::string antes = setembro();
    const auto r = roda();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erros.rfind(c.mensagem, 0), 0u) << r.erros;
    EXPECT_EQ(setembro(), antes);
  }
}

// The user's copy restored by the superuser (owned by the user again, but
// left with a group he is not in) after a newer release was installed: the
// first calculation refreshes it, makes it the user's, keeps his
// personalisation and months, and calculates on the installed rates.
TEST_F(ComandoAposAtualizacao, ACopyRestoredWithAGroupOfAnotherIsRefreshedAndMadeTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "the copy of another group is made by the superuser";
  Connection(trabalho().string(), OpenMode::ReadWrite)
      .execute_script("INSERT INTO Historico_Indices VALUES ('SELIC', '2026-10-01', 1.0107);");
  for (const auto& e : fs::recursive_directory_iterator(casa_.pasta()))
    ASSERT_EQ(::lchown(e.path().c_str(), teste::kUsuarioComum, teste::kUsuarioComum), 0) << e.path();
  ASSERT_EQ(::chown(casa_.pasta().c_str(), teste::kUsuarioComum, teste::kUsuarioComum), 0);
  ASSERT_EQ(::chown(trabalho().c_str(), teste::kUsuarioComum, 0), 0);
  // A build in a folder closed to others (a clone in a folder of the
  // superuser's own) cannot be run by the user at all.
  if (teste::como_usuario_comum([] {
        return std::string(::access(teste::kPastaDoPrograma, R_OK | X_OK) == 0 ? "sim" : "nao");
      }) != "sim")
    GTEST_SKIP() << "the build folder is closed to the ordinary user";

  const std::string resposta = teste::como_usuario_comum([&] {
    const Resultado r = roda();
    const auto l = linhas(r.saida);
    return std::to_string(r.codigo) + "|" + (l.size() > 1 ? coluna(l[1], 10) : r.saida) + "|" + r.erros;
  });
  EXPECT_EQ(resposta, "0|14253,00|1 linha(s) calculada(s), 0 recusada(s).\n");
  EXPECT_EQ(setembro(), "1.011");
  Connection cn(trabalho().string());
  EXPECT_EQ(Recordset(cn, "SELECT cd_mun || '/' || no_usuario AS v FROM Personalizacao").text("v"), "7107/Maria");
  EXPECT_EQ(Recordset(cn, "SELECT VL_INDICE_SER_HIST AS v FROM Historico_Indices "
                          "WHERE SG_INDICE = 'SELIC' AND DT_INDICE = '2026-10-01'")
                .text("v"),
            "1.0107");
  struct stat dados {};
  ASSERT_EQ(::stat(trabalho().c_str(), &dados), 0);
  EXPECT_EQ(dados.st_uid, teste::kUsuarioComum);
  EXPECT_EQ(dados.st_gid, teste::kUsuarioComum);
  EXPECT_EQ(dados.st_mode & 0600, 0600u);
}

// A refresh that a cause in the copy's folder stops (here: the copy is a
// link to a file in a folder the user may not write) says the system's
// reason and names the file to put right; repeating alone would not do.
TEST_F(ComandoAposAtualizacao, ARefreshStoppedByAPermissionNamesTheReasonAndTheCopy) {
  const fs::path compartilhada = casa_.pasta() / "compartilhada";
  fs::create_directory(compartilhada);
  fs::rename(trabalho(), compartilhada / "PelornVD.db");
  fs::create_symlink(compartilhada / "PelornVD.db", trabalho());
  if (::geteuid() == 0) {
    for (const auto& e : fs::recursive_directory_iterator(casa_.pasta()))
      ASSERT_EQ(::lchown(e.path().c_str(), teste::kUsuarioComum, teste::kUsuarioComum), 0) << e.path();
    ASSERT_EQ(::chown(casa_.pasta().c_str(), teste::kUsuarioComum, teste::kUsuarioComum), 0);
    ASSERT_EQ(::chown(compartilhada.c_str(), 0, 0), 0);
  }
  fs::permissions(compartilhada, fs::perms::owner_write, fs::perm_options::remove);
  const std::string antes = setembro();

  const std::string resposta = teste::como_usuario_comum([&] {
    const Resultado r = roda();
    return std::to_string(r.codigo) + "|" + r.saida + "|" + r.erros;
  });
  fs::permissions(compartilhada, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(resposta, std::string("1||") + shell::kMensagemNaoAtualizada +
                          " a cópia não pôde ser gravada na pasta de dados (sem permissão de gravação).\n" +
                          shell::kAnteriorMantido +
                          "\nCorrija essa causa no banco de dados de trabalho ou na pasta dele:\n" +
                          (compartilhada / "PelornVD.db").string() + "\nDepois repita o comando.\n");
  EXPECT_EQ(setembro(), antes);
}

// Once up to date, the command only reads: it runs while the program is
// open.
TEST_F(ComandoAposAtualizacao, AnUpToDateCopyIsReadWhileTheProgramIsOpen) {
  ASSERT_EQ(roda().codigo, 0);
  SingleInstance programa(shell::arquivo_trava(ambiente_));
  ASSERT_EQ(programa.acquire(), SingleInstance::Outcome::Held);
  const auto r = roda();
  EXPECT_EQ(r.codigo, 0) << r.erros;
  EXPECT_EQ(coluna(linhas(r.saida)[1], 10), "14253,00");
}

// A database that fails when the payment date's calendar is read is told
// (the service's number and text), not taken for a business day.
TEST_F(Comando, ADatabaseFailureOnThePaymentDatesCalendarIsTold) {
  Connection(pasta_.banco().string(), OpenMode::ReadWrite).execute_script("DROP TABLE Dias_Inuteis_Nacional_Fixos;");
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      std::string("receita;periodo;vencimento;valor\n") + kBoas);
  EXPECT_EQ(r.codigo, 1);
  EXPECT_EQ(r.saida, "");
  EXPECT_EQ(r.erros.rfind("30004 - ", 0), 0u) << r.erros;
  EXPECT_EQ(r.erros.find("calculada"), std::string::npos) << r.erros;
}

// The output named by another path or link is the input itself: a wrong
// use, and the list stays as it was.
TEST_F(Comando, OutputThatIsTheInputIsRefusedAndTheInputKept) {
  const std::string lista = std::string("receita;periodo;vencimento;valor\n") + kBoas;
  std::ofstream(arquivo("entrada.csv"), std::ios::binary) << lista;
  fs::create_symlink(arquivo("entrada.csv"), arquivo("atalho.csv"));
  fs::create_hard_link(arquivo("entrada.csv"), arquivo("outro-nome.csv"));
  const std::string por_outro_caminho = (pasta_.pasta() / "." / "entrada.csv").string();
  for (const std::string& saida : {arquivo("entrada.csv"), arquivo("atalho.csv"), arquivo("outro-nome.csv"),
                                   por_outro_caminho}) {
    SCOPED_TRACE(saida);
    const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", saida});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_NE(r.erros.find("O arquivo de --saida é o próprio arquivo de entrada"), std::string::npos) << r.erros;
    std::ifstream lido(arquivo("entrada.csv"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), lista);
    EXPECT_TRUE(fs::is_symlink(arquivo("atalho.csv")));
  }
}

// A file that is not a list of debts (a line that never ends, a line far
// longer than a debt's) and a list longer than a spreadsheet holds are
// refused as such before any line is calculated.
TEST_F(Comando, OverlongLinesAndTooManyLinesAreRefusedBeforeAnyWork) {
  const auto refusa = [&](std::vector<std::string> argumentos, std::optional<std::string> entrada,
                          const std::string& mensagem) {
    SCOPED_TRACE(mensagem);
    for (const char* extra : {"", ".xlsx"}) {
      std::vector<std::string> a = argumentos;
      if (*extra) a.insert(a.end(), {"--saida", arquivo("saida.xlsx")});
      const auto r = roda(a, entrada);
      EXPECT_EQ(r.codigo, 1);
      EXPECT_EQ(r.erros, mensagem + "\n");
      EXPECT_EQ(r.saida, "");
      EXPECT_FALSE(fs::exists(arquivo("saida.xlsx")));
    }
  };
  const std::vector<std::string> opcoes = {"--pagamento", "30/10/2026", "--municipio", "7107"};
  const auto com = [&](const std::string& entrada) {
    std::vector<std::string> a = {entrada};
    a.insert(a.end(), opcoes.begin(), opcoes.end());
    return a;
  };
  const std::string longa = "linha 3: a linha passa de 4096 bytes, e uma linha de débito tem poucas dezenas; confira "
                            "se este é o arquivo da lista de débitos.";
  refusa(com("/dev/zero"), std::nullopt,
         "/dev/zero, linha 1: a linha passa de 4096 bytes, e uma linha de débito tem poucas dezenas; confira se este "
         "é o arquivo da lista de débitos.");
  refusa(com("ENTRADA"),
         std::string("receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;1,00\n") + std::string(4097, 'x') + "\n",
         arquivo("entrada.csv") + ", " + longa);
  // 4096 bytes and the line end are a line still: refused as a debt.
  const auto limite = roda(com("ENTRADA"), "receita;periodo;vencimento;valor\r\n" + std::string(4096, 'x') + "\r\n");
  EXPECT_EQ(limite.codigo, 1);
  EXPECT_NE(limite.erros.find("linha 2: A linha tem 1 campo,"), std::string::npos) << limite.erros;

  {
    std::ofstream f(arquivo("entrada.csv"), std::ios::binary);
    f << "receita;periodo;vencimento;valor\n";
    for (int i = 0; i < 1'048'575; ++i) f << "8109;01/2025;25/02/2025;1,00\n";
    f << "\n\n";  // blank lines are no rows
  }
  refusa(com("ENTRADA"), std::nullopt,
         arquivo("entrada.csv") + " tem mais de 1.048.574 linhas de débitos, o máximo que uma planilha comporta (além "
                                  "do cabeçalho e da linha de totais): divida a lista em arquivos menores.");
}

// A pipe is read once only: the list is kept aside for the second reading.
TEST_F(Comando, InputFromAPipeIsCalculated) {
  const std::string fila = arquivo("fila.csv");
  ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
  std::thread escritor([&] { std::ofstream(fila, std::ios::binary) << "receita;periodo;vencimento;valor\n" << kBoas; });
  const auto r = roda({fila, "--pagamento", "30/10/2026", "--municipio", "7107"});
  escritor.join();
  EXPECT_EQ(r.codigo, 0) << r.erros;
  EXPECT_EQ(coluna(linhas(r.saida)[6], 10), "115026,30") << r.saida;
}

// A producer that never ends is refused once it passes the row limit,
// not copied aside until the disk is full.
TEST_F(Comando, AnEndlessPipeIsRefusedAtTheRowLimit) {
  const std::string fila = arquivo("sem-fim.csv");
  ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
  const auto anterior = std::signal(SIGPIPE, SIG_IGN);
  const std::string debitos =
      fila + " tem mais de 1.048.574 linhas de débitos, o máximo que uma planilha comporta (além do cabeçalho e da "
             "linha de totais): divida a lista em arquivos menores.\n";
  const std::string brancas = fila + " tem mais de 2.097.152 linhas, contadas as em branco, e uma planilha comporta "
                                     "1.048.576: confira se este é o arquivo da lista de débitos.\n";
  // Debts, or blank lines, which are no debts, without end.
  for (const auto& [linha, mensagem] : {std::pair<std::string, std::string>{"8109;01/2025;25/02/2025;1,00\n", debitos},
                                        std::pair<std::string, std::string>{";;;\n", brancas}}) {
    SCOPED_TRACE(linha);
    std::int64_t escritas = 0;
    std::thread produtor([&] {
      const int fd = ::open(fila.c_str(), O_WRONLY);
      if (fd < 0) return;
      const std::string cabecalho = "receita;periodo;vencimento;valor\n";
      (void)!::write(fd, cabecalho.data(), cabecalho.size());
      std::string bloco;
      for (int i = 0; i < 1000; ++i) bloco += linha;
      while (::write(fd, bloco.data(), bloco.size()) > 0) escritas += 1000;
      ::close(fd);
    });
    const auto r = roda({fila, "--pagamento", "30/10/2026", "--municipio", "7107"});
    produtor.join();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.erros, mensagem);
    EXPECT_EQ(r.saida, "");
    EXPECT_LT(escritas, 2'200'000);
  }
  std::signal(SIGPIPE, anterior);
}

// More of the program's process: its standard input closed, its standard
// error on a descriptor of the test (a terminal's), more of the
// environment.
struct Mais {
  bool sem_entrada_padrao = false;
  int fd_erros = -1;
  std::vector<std::string> ambiente;
  std::function<void(pid_t)> enquanto;  // run once the program is started, before it is waited for
};

// What the program does as a process: its standard output, the files it
// writes and the memory it takes.
class Programa : public Comando {
 protected:
  struct Processo {
    int codigo = -1;  // -1: ended by a signal
    long memoria_kb = 0;
    std::string erros;
  };

  // The program with --calcular and these arguments; its standard output
  // goes to `saida` (a file, or a pipe's end when `fd_saida` is given). The
  // sanitizers' settings of the test reach it: a report of theirs ends it
  // with a code of their own (.ci/run), never one the command gives.
  Processo executa(const std::vector<std::string>& argumentos, const std::string& saida, int fd_saida = -1,
                   int fd_fechar = -1, const std::string& entrada_padrao = "/dev/null", const Mais& mais = Mais()) {
    std::vector<std::string> a = {std::string(teste::kPastaDoPrograma) + "/PelornVD", "--calcular"};
    for (const auto& s : argumentos) a.push_back(s == "ENTRADA" ? arquivo("entrada.csv") : s);
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> ambiente = {"XDG_DATA_HOME=" + arquivo("casa"), "HOME=" + arquivo("casa"),
                                         std::string("PELORN_PROGRAM_DIR=") + teste::kPastaDoPrograma, "LANG=C.UTF-8"};
    // A setting that the test gives itself stands in for the test's own.
    const auto dado = [&](std::string_view nome) {
      return std::any_of(mais.ambiente.begin(), mais.ambiente.end(),
                         [&](const std::string& v) { return v.starts_with(std::string(nome) + "="); });
    };
    for (const char* nome : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* valor = std::getenv(nome); valor && !dado(nome))
        ambiente.push_back(std::string(nome) + "=" + valor);
    ambiente.insert(ambiente.end(), mais.ambiente.begin(), mais.ambiente.end());
    std::vector<char*> envp;
    for (auto& s : ambiente) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string erros = arquivo("erros.txt");
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    if (fd_saida >= 0) posix_spawn_file_actions_adddup2(&acoes, fd_saida, STDOUT_FILENO);
    else posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd_fechar >= 0) posix_spawn_file_actions_addclose(&acoes, fd_fechar);
    if (mais.sem_entrada_padrao) posix_spawn_file_actions_addclose(&acoes, STDIN_FILENO);
    else posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, entrada_padrao.c_str(), O_RDONLY, 0);
    if (mais.fd_erros >= 0) posix_spawn_file_actions_adddup2(&acoes, mais.fd_erros, STDERR_FILENO);
    else posix_spawn_file_actions_addopen(&acoes, STDERR_FILENO, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int r = ::posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    Processo p;
    if (r != 0) return p.erros = "not started", p;
    if (fd_saida >= 0) ::close(fd_saida);
    if (fd_fechar >= 0) ::close(fd_fechar);
    if (mais.fd_erros >= 0) ::close(mais.fd_erros);
    if (mais.enquanto) mais.enquanto(pid);
    int estado = 0;
    rusage uso{};
    ::wait4(pid, &estado, 0, &uso);
    if (WIFEXITED(estado)) p.codigo = WEXITSTATUS(estado);
    p.memoria_kb = uso.ru_maxrss;
    if (mais.fd_erros < 0) {
      std::ifstream lido(erros);
      p.erros.assign(std::istreambuf_iterator<char>(lido), {});
    }
    if (WIFSIGNALED(estado)) p.erros += "\n[ended by signal " + std::to_string(WTERMSIG(estado)) + "]";
    return p;
  }

  void lista(int vezes) {
    std::ofstream f(arquivo("entrada.csv"), std::ios::binary);
    f << "receita;periodo;vencimento;valor\n";
    for (int i = 0; i < vezes; ++i) f << kBoas;
  }

};

// On a file system that refuses file locks (flock), as some network ones
// do, --saida writes its file, and nothing else beside it.
TEST_F(Programa, OutputIsWrittenWhereFileLocksAreRefused) {
  lista(1);
  // The preloaded library comes before the sanitizer's own in a sanitized
  // build, which would otherwise refuse to start.
  const char* sanitizador = std::getenv("ASAN_OPTIONS");
  Mais sem_flock;
  sem_flock.ambiente = {std::string("LD_PRELOAD=") + PELORN_FAILING_CALLS, "PELORN_FAILING_CALLS=flock=ENOLCK",
                        std::string("ASAN_OPTIONS=") + (sanitizador ? sanitizador : "") + ":verify_asan_link_order=0"};
  fs::create_directories(arquivo("saidas"));
  for (const char* nome : {"saida.csv", "saida.csv", "saida.xlsx"}) {
    SCOPED_TRACE(nome);
    const auto p = executa({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida",
                            arquivo("saidas/") + nome},
                           arquivo("padrao.txt"), -1, -1, "/dev/null", sem_flock);
    EXPECT_EQ(p.codigo, 0) << p.erros;
    EXPECT_EQ(p.erros, "5 linha(s) calculada(s), 0 recusada(s).\n");
    EXPECT_GT(fs::file_size(arquivo("saidas/") + nome), 100u);
  }
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(arquivo("saidas"))) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"saida.csv", "saida.xlsx"}));
}

// --saida whose write in place fails and cannot put the old content back
// leaves the file empty, and names the copy of its old content on the
// standard error: told there, not again at the next start; where that
// standard error led to /dev/null, the next start tells it, once. (A file
// with an attribute that cannot be read is written in place; every write
// of it fails.)
TEST_F(Programa, AnOutputLeftEmptyIsToldOnce) {
  lista(1);
  const std::string saida = arquivo("saida.csv");
  std::ofstream(saida) << "tabela anterior\n";
  if (::setxattr(saida.c_str(), "user.xdg.tags", "equipe", 6, 0) != 0) GTEST_SKIP() << "no user attributes here";
  const char* sanitizador = std::getenv("ASAN_OPTIONS");
  Mais falhando;
  falhando.ambiente = {std::string("LD_PRELOAD=") + PELORN_FAILING_CALLS,
                       "PELORN_FAILING_CALLS=getxattr=EACCES,pwrite=EIO", "PELORN_COMANDO=pelorn-vesto-dabril",
                       std::string("ASAN_OPTIONS=") + (sanitizador ? sanitizador : "") + ":verify_asan_link_order=0"};
  Mais depois;
  depois.ambiente = {"PELORN_COMANDO=pelorn-vesto-dabril"};
  const std::vector<std::string> grava = {"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida",
                                          saida};
  const std::vector<std::string> calcula = {"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"};
  const std::string contagem = "5 linha(s) calculada(s), 0 recusada(s).\n";
  const std::string esvaziado = "pelorn-vesto-dabril: A gravação do arquivo " + saida +
                                " falhou, e o conteúdo anterior dele não pôde ser reposto: o arquivo ficou vazio.";
  for (const bool erros_nulos : {false, true}) {
    SCOPED_TRACE(erros_nulos ? "standard error to /dev/null" : "standard error to a file");
    std::ofstream(saida) << "tabela anterior\n";
    Mais falha = falhando;
    falha.fd_erros = erros_nulos ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    const auto p = executa(grava, arquivo("padrao.txt"), -1, -1, "/dev/null", falha);
    EXPECT_EQ(p.codigo, 1);
    if (!erros_nulos) {
      EXPECT_NE(p.erros.find("o arquivo ficou vazio; o conteúdo anterior está guardado, inteiro, em "),
                std::string::npos)
          << p.erros;
    }
    EXPECT_EQ(fs::file_size(saida), 0u);
    const auto q = executa(calcula, arquivo("padrao.txt"), -1, -1, "/dev/null", depois);
    EXPECT_EQ(q.codigo, 0);
    if (erros_nulos) {
      EXPECT_EQ(q.erros.find(esvaziado), 0u) << q.erros;
    } else {
      EXPECT_EQ(q.erros, contagem);
    }
    EXPECT_EQ(executa(calcula, arquivo("padrao.txt"), -1, -1, "/dev/null", depois).erros, contagem);
  }
}

// --saida names a file that another program is writing (its lock): the
// command says once that it waits for it, on the standard error under its
// name, and writes the table once the lock is let go.
TEST_F(Programa, OutputThatAnotherProgramWritesIsWaitedForAndToldOnce) {
  lista(1);
  const std::string saida = arquivo("saida.csv");
  std::ofstream(saida) << "antigo";
  const int outro = ::open(saida.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(outro, 0);
  ASSERT_EQ(::flock(outro, LOCK_EX | LOCK_NB), 0);
  Mais mais;
  mais.ambiente = {"PELORN_COMANDO=pelorn-vesto-dabril"};
  bool visto = false;
  std::string antes_de_soltar;
  mais.enquanto = [&](pid_t) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!visto && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::ifstream erros(arquivo("erros.txt"));
      visto = std::string(std::istreambuf_iterator<char>(erros), {}).find("aguardando") != std::string::npos;
    }
    // A moment more of the wait, then the other program is done.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ifstream antigo(saida);
    antes_de_soltar.assign(std::istreambuf_iterator<char>(antigo), {});
    ::close(outro);
  };
  const auto p = executa({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", saida},
                         arquivo("padrao.txt"), -1, -1, "/dev/null", mais);
  EXPECT_TRUE(visto);
  EXPECT_EQ(antes_de_soltar, "antigo");
  EXPECT_EQ(p.codigo, 0) << p.erros;
  EXPECT_EQ(p.erros, "pelorn-vesto-dabril: aguardando outro programa terminar de gravar o arquivo " + saida +
                         " (até 30 segundos)…\n5 linha(s) calculada(s), 0 recusada(s).\n");
  EXPECT_GT(fs::file_size(saida), 100u);
}

// A table that cannot be written ends in exit 1 with the reason, never 0:
// a full disk, a pipe closed by its reader.
TEST_F(Programa, StandardOutputThatFailsIsToldWithExit1) {
  const std::vector<std::string> opcoes = {"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"};
  // A short table with a refused line (its message on the standard error
  // comes between two writes of the table), and more than a pipe holds.
  for (const int vezes : {1, 400}) {
    SCOPED_TRACE(vezes);
    lista(vezes);
    std::ofstream(arquivo("entrada.csv"), std::ios::app) << "8109;01/2025;25/02/2025;15.000\n" << kBoas;
    const Processo cheio = executa(opcoes, "/dev/full");
    EXPECT_EQ(cheio.codigo, 1);
    EXPECT_NE(cheio.erros.find("Não foi possível escrever a tabela na saída padrão: não há espaço no disco."),
              std::string::npos)
        << cheio.erros;
  }
  lista(400);
  int cano[2];
  ASSERT_EQ(::pipe(cano), 0);
  ::close(cano[0]);  // no reader
  const Processo fechado = executa(opcoes, "", cano[1]);
  EXPECT_EQ(fechado.codigo, 1);
  EXPECT_NE(fechado.erros.find("Não foi possível escrever a tabela na saída padrão: a saída foi fechada antes do fim."),
            std::string::npos)
      << fechado.erros;
  const Processo bom = executa(opcoes, arquivo("saida.csv"));
  EXPECT_EQ(bom.codigo, 0) << bom.erros;
}

// "-" reads the list from the standard input, a pipe or a file.
TEST_F(Programa, ADashIsTheStandardInput) {
  lista(1);
  const std::vector<std::string> opcoes = {"-", "--pagamento", "30/10/2026", "--municipio", "7107"};
  const Processo de_arquivo = executa(opcoes, arquivo("saida.csv"), -1, -1, arquivo("entrada.csv"));
  EXPECT_EQ(de_arquivo.codigo, 0) << de_arquivo.erros;
  std::ifstream lido(arquivo("saida.csv"));
  const std::string tabela{std::istreambuf_iterator<char>(lido), {}};
  EXPECT_EQ(coluna(linhas(tabela).back(), 10), "115026,30") << tabela;

  const std::string fila = arquivo("fila.csv");
  ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
  std::thread escritor([&] {
    std::ofstream(fila, std::ios::binary) << "receita;periodo;vencimento;valor\n8109;01/2025;25/02/2025;abc\n";
  });
  const Processo de_cano = executa(opcoes, "/dev/null", -1, -1, fila);
  escritor.join();
  EXPECT_EQ(de_cano.codigo, 1);
  EXPECT_NE(de_cano.erros.find("entrada padrão, linha 2: Nesta linha, abc, na coluna valor"), std::string::npos)
      << de_cano.erros;

  // A refusal of the whole input names it as a sentence begins.
  std::ofstream(arquivo("entrada.csv"), std::ios::binary)
      << "receita;periodo;vencimento;valor\n" << std::string(2'100'000, '\n');
  const Processo brancas = executa(opcoes, "/dev/null", -1, -1, arquivo("entrada.csv"));
  EXPECT_EQ(brancas.codigo, 1);
  EXPECT_EQ(brancas.erros.rfind("A entrada padrão tem mais de 2.097.152 linhas, contadas as em branco", 0), 0u)
      << brancas.erros;
}

// A closed standard input, or a folder given as one, is said to be so, not
// taken for a list that could not be read.
TEST_F(Programa, AStandardInputThatIsNoListIsSaidWhatItIs) {
  const std::vector<std::string> opcoes = {"-", "--pagamento", "30/10/2026", "--municipio", "7107"};
  const std::string como = " Dê a lista com < LISTA.csv ou por um canal (|), ou o nome do arquivo no lugar de -.\n";
  Mais sem_entrada;
  sem_entrada.sem_entrada_padrao = true;
  const Processo fechada = executa(opcoes, "/dev/null", -1, -1, "", sem_entrada);
  EXPECT_EQ(fechada.codigo, 1);
  EXPECT_EQ(fechada.erros, "A entrada padrão está fechada: não há lista a ler." + como);
  const Processo pasta = executa(opcoes, "/dev/null", -1, -1, pasta_.pasta().string());
  EXPECT_EQ(pasta.codigo, 1);
  EXPECT_EQ(pasta.erros, "A entrada padrão é uma pasta, não um arquivo." + como);
}

// A list read from a pipe is copied to the temporary folder for its
// second reading: a copy that cannot be written there names that folder
// and the system's reason, not the list.
TEST_F(Programa, ACopyOfTheStandardInputThatCannotBeWrittenNamesTheTemporaryFolder) {
  const auto anterior_sigpipe = std::signal(SIGPIPE, SIG_IGN);
  const std::string fila = arquivo("fila.csv");
  ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
  const std::string temporaria = arquivo("temporaria");
  fs::create_directories(temporaria);
  struct Caso {
    const char* disco;
    std::function<bool()> prepara;  // false when it cannot be done here
    std::function<void()> desfaz;
    const char* motivo;
    std::string pasta;  // TMPDIR
  };
  std::ofstream(arquivo("um-arquivo")) << "x";
  const auto nada = [] {};
  rlimit antes{};
  ::getrlimit(RLIMIT_FSIZE, &antes);
  sighandler_t anterior_sigxfsz = SIG_DFL;
  const Caso casos[] = {
      // A tiny disk, where the test may mount one (the superuser).
      {"full disk", [&] { return ::mount("tmpfs", temporaria.c_str(), "tmpfs", 0, "size=64k") == 0; },
       [&] { ::umount2(temporaria.c_str(), MNT_DETACH); }, "não há espaço no disco", temporaria},
      // A limit of the size of a file, anywhere; the program inherits it,
      // and the signal of a file past it ignored.
      {"file size limit",
       [&] {
         anterior_sigxfsz = std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limite{64 * 1024, antes.rlim_max};
         return ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
       },
       [&] {
         ::setrlimit(RLIMIT_FSIZE, &antes);
         std::signal(SIGXFSZ, anterior_sigxfsz);
       },
       "o arquivo passa do tamanho máximo permitido", temporaria},
      // TMPDIR naming no folder: that name and its reason, never the
      // system's root in its place.
      {"missing folder", [] { return true; }, nada, "a pasta não existe", arquivo("nao-existe")},
      {"a file", [] { return true; }, nada, "uma parte do caminho não é uma pasta", arquivo("um-arquivo")},
      {"closed folder",
       [&] { return ::geteuid() != 0 && ::chmod(temporaria.c_str(), 0500) == 0; },
       [&] { ::chmod(temporaria.c_str(), 0700); }, "sem permissão de gravação", temporaria},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.disco);
    if (!c.prepara()) {
      std::cerr << "not tried here: " << c.disco << "\n";
      continue;
    }
    std::thread produtor([&] {
      const int fd = ::open(fila.c_str(), O_WRONLY);
      if (fd < 0) return;
      std::string lista = "receita;periodo;vencimento;valor\n";
      for (int i = 0; i < 4000; ++i) lista += kBoas;
      for (std::size_t feito = 0; feito < lista.size();) {
        const ssize_t n = ::write(fd, lista.data() + feito, lista.size() - feito);
        if (n <= 0) break;
        feito += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    Mais com_tmpdir;
    com_tmpdir.ambiente = {"TMPDIR=" + c.pasta};
    const Processo p =
        executa({"-", "--pagamento", "30/10/2026", "--municipio", "7107"}, "/dev/null", -1, -1, fila, com_tmpdir);
    produtor.join();
    EXPECT_TRUE(fs::is_empty(temporaria));  // the copy left nothing there
    c.desfaz();
    EXPECT_EQ(p.codigo, 1);
    EXPECT_EQ(p.erros, "Não foi possível copiar a entrada padrão para a pasta temporária " + c.pasta +
                           ", onde a lista lida de um canal fica para a segunda leitura: " + c.motivo +
                           ". Indique outra pasta na variável TMPDIR, ou dê a lista num arquivo; nada foi calculado.\n");
  }
  std::signal(SIGPIPE, anterior_sigpipe);
}

// The lines of a terminal as the writes to it leave them: '\r' goes back
// to the start of the line, each character covers the one under it.
std::vector<std::string> tela(const std::string& escrito) {
  std::vector<std::string> linhas(1);
  std::size_t coluna = 0;
  for (const char c : escrito) {
    if (c == '\n') {
      linhas.emplace_back();
      coluna = 0;
    } else if (c == '\r') {
      coluna = 0;
    } else {
      std::string& l = linhas.back();
      if (coluna < l.size()) l[coluna] = c;
      else l += c;
      ++coluna;
    }
  }
  for (auto& l : linhas) l.erase(l.find_last_not_of(' ') + 1);
  if (linhas.back().empty()) linhas.pop_back();
  return linhas;
}

// On a terminal the progress is told on one line, rewritten in place and
// blanked before a message and before the summary; without a terminal,
// nothing of it, nor when the table itself goes to that terminal (its
// lines would be written into).
TEST_F(Programa, ProgressIsToldOnATerminalOnly) {
  std::ofstream(arquivo("entrada.csv"), std::ios::binary)
      << "receita;periodo;vencimento;valor\n9999;01/2025;25/02/2025;1,00\n" << kBoas;
  const std::vector<std::string> opcoes = {"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"};
  const std::string recusada = arquivo("entrada.csv") + ", linha 2: Receita inválida.";
  const std::string resumo = "5 linha(s) calculada(s), 1 recusada(s).";
  // What the terminal got from the program, its standard error there, and
  // its standard output too where `tabela_no_terminal`.
  const auto no_terminal = [&](bool tabela_no_terminal) {
    int mestre = -1, escravo = -1;
    winsize tamanho{};
    tamanho.ws_row = 24;
    tamanho.ws_col = 100;
    if (::openpty(&mestre, &escravo, nullptr, nullptr, &tamanho) != 0) return std::pair<int, std::string>{-2, ""};
    std::string escrito;
    std::thread terminal([&] {
      char bloco[4096];
      for (;;) {
        const ssize_t n = ::read(mestre, bloco, sizeof bloco);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program's end closed the terminal's last writer
        escrito.append(bloco, static_cast<std::size_t>(n));
      }
    });
    Mais mais;
    mais.fd_erros = escravo;
    const Processo p =
        executa(opcoes, "/dev/null", tabela_no_terminal ? ::dup(escravo) : -1, -1, "/dev/null", mais);
    terminal.join();
    ::close(mestre);
    return std::pair<int, std::string>{p.codigo, escrito};
  };

  const auto [codigo, escrito] = no_terminal(false);
  EXPECT_EQ(codigo, 1);
  EXPECT_NE(escrito.find("\rCalculando: 0 de 6 linhas"), std::string::npos) << escrito;
  EXPECT_EQ(tela(escrito), (std::vector<std::string>{recusada, resumo})) << escrito;

  const auto [codigo_com_tabela, com_tabela] = no_terminal(true);
  EXPECT_EQ(codigo_com_tabela, 1);
  EXPECT_EQ(com_tabela.find("Calculando"), std::string::npos) << com_tabela;
  EXPECT_EQ(com_tabela.find("Lendo"), std::string::npos) << com_tabela;
  const std::vector<std::string> linhas_na_tela = tela(com_tabela);
  EXPECT_EQ(linhas_na_tela.size(), 10u) << com_tabela;  // header, 6 lines, totals, refusal, summary
  EXPECT_EQ(linhas_na_tela.back(), resumo);

  const Processo sem_terminal = executa(opcoes, "/dev/null");
  EXPECT_EQ(sem_terminal.codigo, 1);
  EXPECT_EQ(sem_terminal.erros, recusada + "\n" + resumo + "\n");
}

// Ctrl+C (SIGINT) while the progress line shows: the line is blanked, and
// the command ends by the signal, as it would without a progress line.
TEST_F(Programa, AStopSignalBlanksTheProgressLine) {
  const std::string fila = arquivo("fila.csv");
  ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
  int mestre = -1, escravo = -1;
  winsize tamanho{};
  tamanho.ws_row = 24;
  tamanho.ws_col = 100;
  ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, &tamanho), 0);
  std::mutex guarda;
  std::string escrito;
  std::thread terminal([&] {
    char bloco[4096];
    for (;;) {
      const ssize_t n = ::read(mestre, bloco, sizeof bloco);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const std::lock_guard trava(guarda);
      escrito.append(bloco, static_cast<std::size_t>(n));
    }
  });
  // Some lines, then a pipe that stays open: the program waits for more,
  // its progress on the terminal.
  std::atomic<bool> fim{false};
  std::thread produtor([&] {
    const int fd = ::open(fila.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string lista = "receita;periodo;vencimento;valor\n";
    for (int i = 0; i < 20; ++i) lista += kBoas;
    (void)!::write(fd, lista.data(), lista.size());
    while (!fim) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
  });
  Mais mais;
  mais.fd_erros = escravo;
  bool visto = false;
  mais.enquanto = [&](pid_t pid) {
    for (int i = 0; i < 3000 && !visto; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const std::lock_guard trava(guarda);
      visto = escrito.find("Lendo a lista") != std::string::npos;
    }
    ::kill(pid, SIGINT);
  };
  const Processo p = executa({"-", "--pagamento", "30/10/2026", "--municipio", "7107"}, "/dev/null", -1, -1, fila, mais);
  fim = true;
  produtor.join();
  terminal.join();
  ::close(mestre);
  EXPECT_TRUE(visto) << escrito;
  EXPECT_EQ(p.codigo, -1);
  EXPECT_EQ(p.erros, "\n[ended by signal " + std::to_string(SIGINT) + "]");
  EXPECT_EQ(tela(escrito), std::vector<std::string>{}) << ::testing::PrintToString(escrito);
}

// "> ENTRADA" (here without emptying it first, as ">>" does): a wrong use,
// and nothing is written into the list.
TEST_F(Programa, StandardOutputOnTheInputIsRefusedAndTheInputKept) {
  lista(1);
  const int fd = ::open(arquivo("entrada.csv").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const Processo p = executa({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, "", fd);
  EXPECT_EQ(p.codigo, 2);
  EXPECT_NE(p.erros.find("A saída padrão é o próprio arquivo de entrada (" + arquivo("entrada.csv") + ")"),
            std::string::npos)
      << p.erros;
  // The list given as the standard input ("-" < ENTRADA >> ENTRADA).
  const int de_novo = ::open(arquivo("entrada.csv").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(de_novo, 0);
  const Processo padrao =
      executa({"-", "--pagamento", "30/10/2026", "--municipio", "7107"}, "", de_novo, -1, arquivo("entrada.csv"));
  EXPECT_EQ(padrao.codigo, 2);
  EXPECT_NE(padrao.erros.find("A saída padrão é o próprio arquivo de entrada (a entrada padrão)"), std::string::npos)
      << padrao.erros;
  std::ifstream lido(arquivo("entrada.csv"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}),
            std::string("receita;periodo;vencimento;valor\n") + kBoas);
}

// A file cut short by a size limit: the writer's own reason, the earlier
// file as it was.
TEST_F(Comando, OutputFileThatCannotBeWrittenWholeSaysWhyAndKeepsTheOldFile) {
  std::string entrada = "receita;periodo;vencimento;valor\n";
  for (int i = 0; i < 200; ++i) entrada += kBoas;
  for (const char* nome : {"saida.csv", "saida.xlsx"}) {
    SCOPED_TRACE(nome);
    std::ofstream(arquivo(nome)) << "antigo";
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limite{20'000, 20'000};
      ::setrlimit(RLIMIT_FSIZE, &limite);
      const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", arquivo(nome)},
                          entrada);
      std::string erros = r.erros;
      const int fd = ::open(arquivo("erros-filho.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd >= 0) (void)!::write(fd, erros.data(), std::min<std::size_t>(erros.size(), 10'000));
      ::_exit(r.codigo);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
    std::ifstream erros(arquivo("erros-filho.txt"));
    const std::string texto{std::istreambuf_iterator<char>(erros), {}};
    EXPECT_NE(texto.find("Não foi possível gravar o arquivo " + arquivo(nome) + ": "), std::string::npos) << texto;
    EXPECT_NE(texto.find("o arquivo passa do tamanho máximo permitido"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("Verifique se a pasta existe"), std::string::npos) << texto;
    std::ifstream antigo(arquivo(nome));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(antigo), {}), "antigo");
  }
}

// The memory does not grow with the list: a hundred times the lines take
// at most half as much again (the whole list kept took ten times as much).
TEST_F(Programa, MemoryDoesNotGrowWithTheNumberOfLines) {
  // The standard output, and the workbook (whose library keeps every row
  // unless told otherwise).
  for (const std::string saida : {"", "saida.xlsx"}) {
    SCOPED_TRACE(saida);
    std::vector<std::string> opcoes = {"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"};
    if (!saida.empty()) opcoes.insert(opcoes.end(), {"--saida", arquivo(saida.c_str())});
    lista(200);  // 1,000 lines
    const Processo mil = executa(opcoes, "/dev/null");
    ASSERT_EQ(mil.codigo, 0) << mil.erros;
    lista(20'000);  // 100,000 lines
    const Processo cem_mil = executa(opcoes, "/dev/null");
    ASSERT_EQ(cem_mil.codigo, 0) << cem_mil.erros;
    EXPECT_LE(cem_mil.memoria_kb * 2, mil.memoria_kb * 3) << mil.memoria_kb << " KB for 1,000 lines";
  }
}

// Names of files are bytes: an input and an output named in Latin-1 (not
// UTF-8) are the files of exactly those names.
TEST_F(Programa, NamesThatAreNotUtf8AreTheFilesOfThoseBytes) {
  const std::string entrada = arquivo("entr\xe1" "da.csv");
  const std::string saida = arquivo("sa\xed" "da.csv");
  std::ofstream(entrada, std::ios::binary) << "receita;periodo;vencimento;valor\n" << kBoas;
  const Processo p = executa({entrada, "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", saida}, "/dev/null");
  EXPECT_EQ(p.codigo, 0) << p.erros;
  EXPECT_TRUE(fs::is_regular_file(saida));
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta_.pasta()))
    if (e.path().extension() == ".csv") nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  EXPECT_EQ(nomes, (std::vector<std::string>{"entr\xe1" "da.csv", "sa\xed" "da.csv"}));
}

// An output that the user may not replace in a folder everyone writes (a
// link that another user planted there, or another user's file; even the
// superuser) is refused with exit 1, the file named and the reason, which
// is the owner and not the permissions; nothing is written where the link
// leads, nor into the file.
TEST_F(Comando, OutputThatMayNotBeReplacedIsRefusedWithTheReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by the superuser";
  const fs::path compartilhada = pasta_.pasta() / "compartilhada";
  fs::create_directory(compartilhada);
  ASSERT_EQ(::chmod(compartilhada.c_str(), 01777), 0);
  std::ofstream(arquivo("meu.csv")) << "meu";
  const fs::path link = compartilhada / "saida.csv", alheio = compartilhada / "alheio.csv";
  fs::create_symlink(arquivo("meu.csv"), link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  std::ofstream(alheio.string()) << "alheio";
  ASSERT_EQ(::chown(alheio.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(alheio.c_str(), 0666), 0);
  for (const fs::path& saida : {link, alheio}) {
    SCOPED_TRACE(saida.string());
    const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", saida.string()},
                        std::string("receita;periodo;vencimento;valor\n") + kBoas);
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.erros.find("Não foi possível gravar o arquivo " + saida.string() +
                           ": sem permissão: o arquivo, um atalho do caminho ou a pasta é de outro usuário ou de "
                           "um grupo que não é o seu."),
              std::string::npos)
        << r.erros;
  }
  std::ifstream meu(arquivo("meu.csv")), do_outro(alheio);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(meu), {}), "meu");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(do_outro), {}), "alheio");
}

}  // namespace
}  // namespace pelorn::planilha
