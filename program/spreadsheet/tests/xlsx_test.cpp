// The table written to files: the XLSX workbook read back with a reading
// library (python3-openpyxl), the CSV file, and a file that cannot be
// written.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/file_size_limit.h"
#include "program/test_support/ordinary_user.h"
#include "program/spreadsheet/csv_writer.h"
#include "program/spreadsheet/spreadsheet_file.h"
#include "zip_check.h"

namespace pelorn::planilha {
namespace {

namespace fs = std::filesystem;

// The workbook as read_xlsx.py prints it; nothing when the reader is not
// installed.
std::optional<std::string> le_xlsx(const fs::path& arquivo) {
  if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) return std::nullopt;
  const std::string comando = std::string("/usr/bin/python3 ") + PELORN_XLSX_READER + " '" + arquivo.string() + "'";
  FILE* p = ::popen(comando.c_str(), "r");
  if (!p) return std::nullopt;
  std::string saida;
  std::array<char, 4096> bloco{};
  while (const std::size_t n = std::fread(bloco.data(), 1, bloco.size(), p)) saida.append(bloco.data(), n);
  if (::pclose(p) != 0) return std::nullopt;
  return saida;
}

class Arquivos : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("pelorn-planilha-" + std::to_string(::getpid()));
    fs::create_directories(pasta_);
  }
  void TearDown() override { fs::remove_all(pasta_); }

  static Planilha planilha() {
    static calc::Linha l;
    l.celulas = {"0561", "19/12/2025", "3.210,55", "0", "0,00", "20", "642,11", "10,48", "0", "336,47", "4.189,13"};
    l.tb_pa = "11/2025";
    const LinhaDaLista linhas[] = {{&l, {}, ""},
                                   {nullptr, {"=2+2", "13/2025", "", "1,00"}, "Período de apuração inválido."},
                                   {nullptr, {"8109", "01/2025", "25/02/2025", "-5,00"}, "Valor inválido."},
                                   {nullptr, {"8109", "01/2025", "250225", "1000,5"}, "Receita inválida."},
                                   {nullptr, {"8109", "01/2025", "25.02.2025", "1000"}, "Receita inválida."},
                                   {nullptr, {"8109", "01/2025", "31/02/2025", "1234567890123456789,00"},
                                    "Receita inválida."},
                                   {nullptr, {"8109", "01/2025", "01/01/1800", "1,00"}, "Receita inválida."},
                                   // A field too many: the texts given.
                                   {nullptr, {"8109", "01/2025", "25/02/2025", "1.000,00"}, "A linha tem 5 campos.",
                                    false}};
    return planilha_da_lista(linhas, "30/10/2026");
  }
  fs::path pasta_;
};

TEST_F(Arquivos, XlsxHoldsNumbersDatesAndTextsReadBack) {
  const fs::path arquivo = pasta_ / "Cálculo.xlsx";
  ASSERT_EQ(grava_planilha(planilha(), arquivo), std::nullopt);
  const auto lido = le_xlsx(arquivo);
  if (!lido) GTEST_SKIP() << "python3-openpyxl is not installed";
  std::istringstream linhas(*lido);
  std::vector<std::string> celulas;
  for (std::string l; std::getline(linhas, l);) celulas.push_back(l);
  const std::vector<std::string> esperado_inicio = {
      "folha|Cálculo",
      "congelada|A2",  // the header row stays in view
      "A1|s|Receita|General|b",
      "B1|s|Período de apuração|General|b",
  };
  ASSERT_GE(celulas.size(), esperado_inicio.size());
  EXPECT_EQ(std::vector<std::string>(celulas.begin(), celulas.begin() + 4), esperado_inicio);
  const auto tem = [&](const std::string& c) { return std::find(celulas.begin(), celulas.end(), c) != celulas.end(); };
  for (const char* c : {
           "A2|s|0561|General|",            // the code keeps its zero
           "B2|s|11/2025|General|",         // the period is a text
           "C2|d|19/12/2025|dd/mm/yyyy|",   // dates are dates
           "D2|n|3210.55|#,##0.00|",        // amounts are numbers
           "F2|n|0.0|#,##0.00|",
           "G2|n|20.0|#,##0.00|",           // percentages are numbers
           "I2|n|10.48|#,##0.00|",
           "K2|n|4189.13|#,##0.00|",
           "L2|d|30/10/2026|dd/mm/yyyy|",
           "A3|s|=2+2|General|",            // a text, never a formula
           "B3|s|13/2025|General|",
           "D3|n|1.0|#,##0.00|",
           "M3|s|Período de apuração inválido.|General|",
           "D4|s|-5,00|General|",           // a refused amount that reads as none: the text it was
           // A refused line's due date and amount in any form their
           // readings take: a date and a number.
           "C5|d|25/02/2025|dd/mm/yyyy|",
           "D5|n|1000.5|#,##0.00|",
           "C6|d|25/02/2025|dd/mm/yyyy|",
           "D6|n|1000.0|#,##0.00|",
           // No such date; more digits than a number holds exactly.
           "C7|s|31/02/2025|General|",
           "D7|s|1234567890123456789,00|General|",
           "C8|s|01/01/1800|General|",      // before a sheet's first date
           // A line out of place: each cell a text, as given.
           "C9|s|25/02/2025|General|",
           "D9|s|1.000,00|General|",
           "L9|d|30/10/2026|dd/mm/yyyy|",
           "A10|s|Totais|General|b",
           "D10|n|3210.55|#,##0.00|b",      // the totals as values
           "K10|n|4189.13|#,##0.00|b",
       }) {
    EXPECT_TRUE(tem(c)) << c << "\nin\n" << *lido;
  }
  // Each column at least as wide as its header.
  EXPECT_TRUE(tem("largura|B|21")) << *lido;
  EXPECT_TRUE(tem("largura|M|31")) << *lido;
}

TEST_F(Arquivos, CsvFileIsTheCsvTextAndReplacesAnOldFileWhole) {
  const fs::path arquivo = pasta_ / "calculo.CSV";
  std::ofstream(arquivo) << "antigo";
  ASSERT_EQ(grava_planilha(planilha(), arquivo), std::nullopt);
  std::ifstream lido(arquivo, std::ios::binary);
  const std::string conteudo{std::istreambuf_iterator<char>(lido), {}};
  EXPECT_EQ(conteudo, texto_csv(planilha()));
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_), fs::directory_iterator()), 1) << "no temporary file left";
}

// An export through a link writes the file it leads to and keeps the link
// and the file's permissions; an export cut short (a full disk) is told
// and leaves that file as it was.
TEST_F(Arquivos, ExportThroughALinkOrCutShort) {
  constexpr auto kPermissoes = fs::perms::owner_read | fs::perms::owner_write;
  for (const char* nome : {"calculo.csv", "calculo.xlsx"}) {
    SCOPED_TRACE(nome);
    fs::create_directories(pasta_ / "real");
    const fs::path real = pasta_ / "real" / nome;
    const fs::path link = pasta_ / nome;
    fs::create_symlink(real, link);
    std::ofstream(real) << "antigo";
    fs::permissions(real, kPermissoes);
    ASSERT_EQ(grava_planilha(planilha(), link), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, kPermissoes);
    const auto conteudo = [&] {
      std::ifstream lido(real, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(lido), {});
    };
    const std::string gravado = conteudo();
    EXPECT_EQ(gravado.substr(0, 2), std::string(nome).ends_with(".csv") ? texto_csv(planilha()).substr(0, 2) : "PK");

    // Cut short early, halfway, within the last bytes (a workbook's size
    // varies by a byte or two with the time it is written in).
    for (const rlim_t limite : {rlim_t{64}, rlim_t{gravado.size() / 2}, rlim_t{gravado.size() - 8}}) {
      SCOPED_TRACE(limite);
      const auto cortado =
          pelorn::testing::with_file_size_limit(limite, [&] { return !grava_planilha(planilha(), link); });
      EXPECT_EQ(cortado, false);
      EXPECT_EQ(conteudo(), gravado);
      EXPECT_EQ(std::distance(fs::directory_iterator(pasta_ / "real"), fs::directory_iterator()), 1);
    }
    // Past the end of a workbook: it fits, but the library's own temporary
    // files of its parts may not (some are larger than the whole workbook).
    // Either the save is told and the old file stays, or the workbook
    // written is whole.
    if (std::string(nome).ends_with(".xlsx")) {
      const auto cortado = pelorn::testing::with_file_size_limit(gravado.size() + 500,
                                                                 [&] { return !grava_planilha(planilha(), link); });
      ASSERT_TRUE(cortado.has_value());
      if (*cortado) EXPECT_TRUE(zip_inteiro(real));
      else EXPECT_EQ(conteudo(), gravado);
      EXPECT_EQ(std::distance(fs::directory_iterator(pasta_ / "real"), fs::directory_iterator()), 1);
    }
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
  }
}

// A file the user may write, in a folder where he may not make files, is
// written as the system lets him: in place, the workbook's own temporary
// files made elsewhere; nothing new lies in the folder.
TEST_F(Arquivos, FileTheUserMayWriteInAFolderHeMayNotWriteIsSaved) {
  const fs::path alheia = pasta_ / "alheia";
  fs::create_directories(alheia);
  for (const char* nome : {"calculo.csv", "calculo.xlsx"}) {
    std::ofstream(alheia / nome) << "antigo";
    fs::permissions(alheia / nome, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  }
  fs::permissions(alheia, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The old content is kept meanwhile in the user's data folder.
  fs::create_directories(pasta_ / "dados");
  fs::permissions(pasta_ / "dados", fs::perms::all);
  const std::string resposta = test_support::como_usuario_comum([&] {
    ::setenv("XDG_DATA_HOME", (pasta_ / "dados").c_str(), 1);
    std::string erros;
    for (const char* nome : {"calculo.csv", "calculo.xlsx"})
      erros += grava_planilha(planilha(), alheia / nome).value_or("");
    return erros;
  });
  EXPECT_EQ(resposta, "");
  std::ifstream csv(alheia / "calculo.csv", std::ios::binary), xlsx(alheia / "calculo.xlsx", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(csv), {}), texto_csv(planilha()));
  EXPECT_TRUE(zip_inteiro(alheia / "calculo.xlsx"));
  EXPECT_EQ(std::distance(fs::directory_iterator(alheia), fs::directory_iterator()), 2);
  fs::permissions(alheia, fs::perms::owner_all);
}

// A workbook cut short anywhere is told from a whole one.
TEST_F(Arquivos, WorkbookCutShortIsNotWhole) {
  const fs::path inteiro = pasta_ / "inteiro.xlsx";
  ASSERT_EQ(grava_planilha(planilha(), inteiro), std::nullopt);
  std::ifstream lido(inteiro, std::ios::binary);
  const std::string conteudo{std::istreambuf_iterator<char>(lido), {}};
  EXPECT_TRUE(zip_inteiro(inteiro));
  const fs::path cortado = pasta_ / "cortado.xlsx";
  for (const std::size_t tamanho : {std::size_t{0}, std::size_t{4}, conteudo.size() / 2, conteudo.size() - 22,
                                    conteudo.size() - 2, conteudo.size() - 1}) {
    std::ofstream(cortado, std::ios::binary | std::ios::trunc) << conteudo.substr(0, tamanho);
    EXPECT_FALSE(zip_inteiro(cortado)) << tamanho;
  }
  // A whole archive of one part, its data stored or compressed as the
  // library compresses its parts (raw deflate), with the part cut short
  // inside it (written as the library's temporary file of that part was
  // cut), a hole in its middle, or rows lost.
  const auto comprime = [](const std::string& texto) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string saida(deflateBound(&z, static_cast<uLong>(texto.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
    z.avail_in = static_cast<uInt>(texto.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    saida.resize(z.total_out);
    deflateEnd(&z);
    return saida;
  };
  for (const std::uint16_t metodo : {0, 8}) {
    SCOPED_TRACE(metodo == 0 ? "stored" : "deflated");
    // `dados`: the part's bytes as they are in the archive, when not the
    // text itself stored or compressed whole.
    const auto zip_de_uma_parte = [&](const std::string& texto, const std::string& nome = "xl/styles.xml",
                                      const std::optional<FolhaEsperada>& folha = std::nullopt,
                                      std::optional<std::string> dados = std::nullopt) {
      if (!dados) dados = metodo == 0 ? texto : comprime(texto);
      const auto n = [](std::uint64_t v, int bytes) {
        std::string b;
        for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
      };
      const std::string local = n(0x04034b50, 4) + n(20, 2) + n(0, 2) + n(metodo, 2) + n(0, 4) + n(0, 4) +
                                n(dados->size(), 4) + n(texto.size(), 4) + n(nome.size(), 2) + n(0, 2) + nome;
      const std::string central = n(0x02014b50, 4) + n(20, 2) + n(20, 2) + n(0, 2) + n(metodo, 2) + n(0, 4) +
                                  n(0, 4) + n(dados->size(), 4) + n(texto.size(), 4) + n(nome.size(), 2) + n(0, 2) +
                                  n(0, 2) + n(0, 2) + n(0, 2) + n(0, 4) + n(0, 4) + nome;
      const std::string fim = n(0x06054b50, 4) + n(0, 2) + n(0, 2) + n(1, 2) + n(1, 2) + n(central.size(), 4) +
                              n(local.size() + dados->size(), 4) + n(0, 2);
      std::ofstream(cortado, std::ios::binary | std::ios::trunc) << local << *dados << central << fim;
      return zip_inteiro(cortado, folha);
    };
    const std::string xml = "<?xml version=\"1.0\"?>\n<styleSheet><fonts count=\"1\"/></styleSheet>\n";
    EXPECT_TRUE(zip_de_uma_parte(xml));
    EXPECT_FALSE(zip_de_uma_parte(xml.substr(0, xml.size() - 4)));
    EXPECT_FALSE(zip_de_uma_parte(xml.substr(0, 30)));
    // A hole in the middle, the end still there.
    const std::string partes = "<styleSheet><fonts count=\"1\"><font/></fonts><fills/></styleSheet>";
    EXPECT_TRUE(zip_de_uma_parte(partes));
    EXPECT_FALSE(zip_de_uma_parte("<styleSheet><fonts count=\"1\"><fills/></styleSheet>"));
    EXPECT_FALSE(zip_de_uma_parte("<styleSheet><fonts count=\"1\"></fonts><fill</styleSheet>"));
    EXPECT_FALSE(zip_de_uma_parte("<styleSheet><fonts co</fonts><fills/></styleSheet>"));
    // A sheet that lost whole rows is well formed, but holds fewer rows or
    // cells than were written.
    const std::string folha = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                              "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>3</v></c></row>"
                              "</sheetData></worksheet>";
    const std::string nome_folha = "xl/worksheets/sheet1.xml";
    EXPECT_TRUE(zip_de_uma_parte(folha, nome_folha, FolhaEsperada{nome_folha, 2, 3}));
    EXPECT_FALSE(zip_de_uma_parte(folha, nome_folha, FolhaEsperada{nome_folha, 3, 4}));
    EXPECT_FALSE(zip_de_uma_parte(folha, nome_folha, FolhaEsperada{nome_folha, 2, 4}));
    EXPECT_FALSE(zip_de_uma_parte(folha, "xl/worksheets/sheet2.xml", FolhaEsperada{nome_folha, 2, 3}));
    if (metodo == 8) {
      // Compressed data cut short (the stream does not reach its end, though
      // what inflates of it may be whole), or damaged.
      const std::string comprimido = comprime(xml + std::string(200, ' '));
      EXPECT_TRUE(zip_de_uma_parte(xml + std::string(200, ' '), "xl/styles.xml", std::nullopt, comprimido));
      EXPECT_FALSE(zip_de_uma_parte(xml, "xl/styles.xml", std::nullopt, comprimido.substr(0, comprimido.size() - 2)));
      std::string estragado = comprime(folha);
      estragado[estragado.size() / 2] = static_cast<char>(~estragado[estragado.size() / 2]);
      EXPECT_FALSE(zip_de_uma_parte(folha, nome_folha, FolhaEsperada{nome_folha, 2, 3}, estragado));
    }
  }
  // Bytes after the end record are not a zip's either.
  std::ofstream(cortado, std::ios::binary | std::ios::trunc) << conteudo << "x";
  EXPECT_FALSE(zip_inteiro(cortado));
  EXPECT_FALSE(zip_inteiro(pasta_ / "nenhum.xlsx"));
}

TEST_F(Arquivos, FileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  const auto erro = grava_planilha(planilha(), pasta_ / "nao-existe" / "calculo.xlsx");
  ASSERT_TRUE(erro.has_value());
  EXPECT_NE(erro->find("Não foi possível gravar o arquivo"), std::string::npos);
  EXPECT_EQ(grava_planilha(planilha(), pasta_ / "calculo.ods"), std::string(kExtensaoDesconhecida));
  EXPECT_TRUE(fs::is_empty(pasta_));
}

}  // namespace
}  // namespace pelorn::planilha
