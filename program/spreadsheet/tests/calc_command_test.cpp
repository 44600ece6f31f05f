// The command line that calculates a list, on a copy of the full reference
// database (São Paulo, payment on 30/10/2026, today 14/12/2026): a table of
// good and refused lines, the exit codes, the standard output and the
// files.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program/shell/command_name.h"
#include "program/spreadsheet/calc_command.h"
#include "program/test_support/work_folder.h"
#include "startup.h"

namespace pelorn::planilha {
namespace {

namespace fs = std::filesystem;
namespace teste = pelorn::test_support;

// Runs at load, before any test; setenv with 0 keeps a value already set in the environment.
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

// The exit code and what the command wrote to each of its two streams.
struct Resultado {
  int codigo;
  std::string saida, erros;
};

class Comando : public ::testing::Test {
 protected:
  // Each test gets its own work folder holding a copy of the full database.
  Comando() : pasta_(teste::PastaDeTrabalho::base_completa()) {}

  // The command with these arguments; the input file, when given, is
  // written first as ENTRADA.
  Resultado roda(std::vector<std::string> argumentos, std::optional<std::string> entrada = std::nullopt) {
    // Written in binary so that a byte-order mark, CR LF and non-UTF-8 bytes reach the command
    // unchanged.
    if (entrada) std::ofstream(arquivo("entrada.csv"), std::ios::binary) << *entrada;
    QStringList a;
    for (const auto& s : argumentos) a << QString::fromStdString(s == "ENTRADA" ? arquivo("entrada.csv") : s);
    shell::AmbienteInicio ambiente;
    ambiente.pasta_programa = QString::fromLatin1(teste::kPastaDoPrograma);
    ambiente.raiz_dados_usuario = QString::fromStdString(arquivo("sem-dados"));  // never run: the installed copy
    ambiente.pasta_instalada = QString::fromStdString(pasta_.pasta().string());
    std::ostringstream saida, erros;
    // Today is passed fixed, so the period and payment-date checks give the same results on any
    // day.
    const int codigo = calcula_por_comando(a, ambiente, *date_serial(2026, 12, 14), saida, erros);
    return {codigo, saida.str(), erros.str()};
  }
  std::string arquivo(const char* nome) const { return (pasta_.pasta() / nome).string(); }

  teste::PastaDeTrabalho pasta_;
};

// The column after the n-th ';' of a CSV line (no quoted cells).
std::string coluna(const std::string& linha, int n) {
  std::size_t i = 0;
  // Skips n separators; on a result row column 10 is Total, 11 the payment date and 12 the error
  // message.
  for (int k = 0; k < n; ++k) i = linha.find(';', i) + 1;
  // Also stops at '\r' because getline leaves it at the end of each CR LF row.
  return linha.substr(i, linha.find_first_of(";\r", i) - i);
}
std::vector<std::string> linhas(const std::string& csv) {
  std::vector<std::string> r;
  std::istringstream in(csv);
  for (std::string l; std::getline(in, l);) r.push_back(l);
  return r;
}

TEST_F(Comando, AcceptanceDebtsGiveTheReportTotals) {
  // A byte-order mark and a CR LF header, as a spreadsheet saves them.
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"},
                      std::string("\xEF\xBB\xBFreceita;periodo;vencimento;valor\r\n") + kBoas);
  EXPECT_EQ(r.codigo, 0) << r.erros;
  EXPECT_EQ(r.erros, "5 linha(s) calculada(s), 0 recusada(s).\n");
  const auto l = linhas(r.saida);
  // Header, five debts and the totals row.
  ASSERT_EQ(l.size(), 7u) << r.saida;
  const char* totais[] = {"14251,00", "21073,50", "65773,85", "4207,10", "9720,85"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(coluna(l[static_cast<std::size_t>(i + 1)], 10), totais[i]) << l[static_cast<std::size_t>(i + 1)];
    EXPECT_EQ(coluna(l[static_cast<std::size_t>(i + 1)], 11), "30/10/2026");
  }
  EXPECT_EQ(coluna(l[2], 1), "01/2025");  // the quarter as the report prints it
  EXPECT_EQ(coluna(l[6], 0), "Totais");
  // The sum of the five line totals: 14251,00 + 21073,50 + 65773,85 + 4207,10 + 9720,85 =
  // 115026,30.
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
      {"81A9;01/2025;25/02/2025;100,00", "Receita inválida."},
      {"8109;13/2025;25/02/2025;100,00", "Período de apuração inválido."},
      {"8109;2025;25/02/2025;100,00", "Período de apuração inválido."},  // a year for a monthly code
      {"8109;01/2027;25/02/2027;100,00", "Período superior ao corrente."},
      {"0561;09/2008;20/10/2008;100,00", "Período de apuração inexistente para o Código de Receita informado."},
      {"8109;01/2025;26/02/2025;100,00",
       "Data de vencimento incompatível com período de apuração. Vencimento legal: 25/02/2025."},
      {"8109;01/2025;25/02/2025;abc", "Valor inválido."},
      {"8109;01/2025;25/02/2025;0,00", "Valor inválido."},
      {"8109;01/2025;25/02/2025;99.999.999,00", "Valor excede o limite do Sistema."},
      {"8109;01/2025;25/02/2025", "A linha tem 3 campos, e são esperados 4: receita, periodo, vencimento e valor."},
  };
  std::string entrada = "receita;periodo;vencimento;valor\n";
  for (const Caso& c : casos) entrada += std::string(c.linha) + "\n";
  const auto r = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, entrada);
  // At least one line is refused, so the whole run exits with 1 even though the others are
  // calculated.
  EXPECT_EQ(r.codigo, 1);
  const auto l = linhas(r.saida);
  // One row per case, plus the header and the totals row.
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
  // The code given as 561 comes out in the table as 0561.
  EXPECT_EQ(coluna(l[1], 0), "0561");
  // Three cases have no message; the other eleven are refused.
  EXPECT_NE(r.erros.find("3 linha(s) calculada(s), 11 recusada(s)."), std::string::npos) << r.erros;
}

TEST_F(Comando, CommaSeparatedInputAndBothOutputFiles) {
  // A header without ';' makes ',' the separator, and the amount holding a comma is quoted.
  const std::string entrada =
      "Receita,Periodo,Vencimento,Valor\n"
      "8109,01/2025,25/02/2025,\"10.000,00\"\n";
  const auto csv = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, entrada);
  ASSERT_EQ(csv.codigo, 0) << csv.erros;
  // No input text is passed here, so this run reads the entrada.csv written by the run before.
  const auto arquivo_csv = roda({"ENTRADA", "--saida", arquivo("saida.csv"), "--pagamento", "30/10/2026",
                                 "--municipio", "7107"});
  ASSERT_EQ(arquivo_csv.codigo, 0) << arquivo_csv.erros;
  EXPECT_EQ(arquivo_csv.saida, "");
  std::ifstream lido(arquivo("saida.csv"), std::ios::binary);
  // The file written holds exactly the bytes the first run sent to the standard output.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), csv.saida);
  EXPECT_EQ(coluna(linhas(csv.saida)[1], 10), "14251,00");

  const auto xlsx = roda({"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida",
                          arquivo("saida.xlsx")});
  ASSERT_EQ(xlsx.codigo, 0) << xlsx.erros;
  std::ifstream zip(arquivo("saida.xlsx"), std::ios::binary);
  std::string assinatura(2, '\0');
  zip.read(assinatura.data(), 2);
  // An xlsx workbook is a zip archive, which begins with the bytes PK.
  EXPECT_EQ(assinatura, "PK");
}

// --saida naming a link writes the file it leads to, keeping the link and
// the file's permissions.
TEST_F(Comando, OutputThroughALinkKeepsIt) {
  fs::create_directories(arquivo("resultados"));
  const std::string real = arquivo("resultados/saida.csv");
  std::ofstream(real) << "antigo";
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  // The link's target is relative, so it is resolved from the folder holding the link.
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
  // A refused row holds its four given fields, eight empty columns, the payment date and the
  // message; its bytes arrive converted to UTF-8 and the row ends in CR LF.
  EXPECT_NE(r.saida.find("\nÇÃO;01/2025;25/02/2025;1,00;;;;;;;;30/10/2026;Receita inválida.\r\n"), std::string::npos)
      << r.saida << r.erros;
  EXPECT_NE(r.saida.find("14251,00"), std::string::npos);
}

TEST_F(Comando, WrongUseAndUnreadableFiles) {
  // The usage text checked below names the command by this registered name.
  shell::registra_comando("PelornVD");
  const std::string boa = std::string("receita;periodo;vencimento;valor\n") + kBoas;
  struct Caso {
    std::vector<std::string> argumentos;
    std::optional<std::string> entrada;
    int codigo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {{}, std::nullopt, 2, "Informe o arquivo de entrada."},
      {{"ENTRADA"}, boa, 2, "Informe a data de pagamento com --pagamento DD/MM/AAAA."},
      {{"ENTRADA", "--pagamento"}, boa, 2, "Falta o valor da opção --pagamento."},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--pagamento", "30/10/2026"}, boa, 2, "mais de uma vez"},
      {{"ENTRADA", "--data", "30/10/2026"}, boa, 2, "Opção desconhecida: --data"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--saida", "x.ods"}, boa, 2, "O nome do arquivo deve terminar em"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "71"}, boa, 2, "quatro dígitos"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "0000"}, boa, 2, "Município 0000 não encontrado"},
      // No personalisation in a database the program never opened.
      {{"ENTRADA", "--pagamento", "30/10/2026"}, boa, 2, "informe-o com --municipio CÓDIGO"},
      {{"ENTRADA", "--pagamento", "31/02/2026", "--municipio", "7107"}, boa, 2, "Data inválida."},
      {{"ENTRADA", "--pagamento", "25/10/2026", "--municipio", "7107"}, boa, 2, "A data informada é sábado ou domingo."},
      {{"ENTRADA", "--pagamento", "12/10/2026", "--municipio", "7107"}, boa, 2, "A data informada não é um dia útil."},
      {{"ENTRADA", "--pagamento", "30-10-2026", "--municipio", "7107"}, boa, 2, "Data inválida."},
      {{"ENTRADA", "--pagamento", "30/11/2026", "--municipio", "7107"}, boa, 2, "Só é possível efetuar cálculos"},
      {{"ENTRADA", "--pagamento", "20/11/2026", "--municipio", "7107"}, boa, 2, "Só é possível efetuar cálculos"},
      {{arquivo("nao-existe.csv"), "--pagamento", "30/10/2026", "--municipio", "7107"}, std::nullopt, 1,
       "Não foi possível ler o arquivo"},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107"}, "codigo;pa;vcto;valor\n", 1,
       "entrada.csv, linha 1: o cabeçalho deve ser receita;periodo;vencimento;valor."},
      {{"ENTRADA", "--pagamento", "30/10/2026", "--municipio", "7107", "--saida", arquivo("nao/saida.csv")}, boa, 1,
       "Não foi possível gravar o arquivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    const auto r = roda(c.argumentos, c.entrada);
    EXPECT_EQ(r.codigo, c.codigo);
    EXPECT_NE(r.erros.find(c.mensagem), std::string::npos) << r.erros;
    // Exit code 2 marks wrong use, and the usage line follows the message.
    if (c.codigo == 2) {
      EXPECT_NE(r.erros.find("Uso: PelornVD --calcular ENTRADA.csv --pagamento DD/MM/AAAA"), std::string::npos);
    }
    // Nothing reaches the standard output in any of these cases, the unwritable output folder
    // included.
    EXPECT_EQ(r.saida, "");
  }
}

}  // namespace
}  // namespace pelorn::planilha
