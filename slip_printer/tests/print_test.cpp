// Prints through the library's C exports, loaded as the program loads them,
// and reads the PDF back with the installed tools: pdfinfo (pages, title),
// pdftotext (texts), pdftoppm + zbarimg (the bar code of each copy).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QRadioButton>
#include <QPrinterInfo>
#include <array>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "brevant/brevant.h"
#include "platform/desktop/printer_setup_dialog.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/testing/file_locked_elsewhere.h"
#include "platform/testing/obey_permissions.h"

namespace {

namespace fs = std::filesystem;

// The texts of one slip, 8-bit (Windows-1252), in the order of the export.
using Preto = std::array<std::string, 19>;
using Simples = std::array<std::string, 18>;

Preto darf_preto() {
  return {"JOS\xC9 DA SILVA PEREIRA DOS SANTOS COM\xC9RCIO E IND\xDASTRIA LTDA", "(61) 3333-4444", "31/01/2015",
          "123.456.789-09", "0190", "", "27/02/2015", "1.234,56", "0,00", "0,00", "1.234,56",
          "Pelorn Vesto Dabril Vers\xE3o 1.0.72", "CondPag = 7", "", "Pague at\xE9 o vencimento", "BRAS\xCDLIA", "2",
          "Observa\xE7\xE3o um", "Observa\xE7\xE3o dois"};
}

Simples darf_simples() {
  return {"EMPRESA EXEMPLO LTDA", "(11) 5555-0000", "31/01/2015", "12.345.678/0001-95", "6106", "1.234,56", "5,47",
          "1.234,56", "0,00", "0,00", "1.234,56", "Pelorn Vesto Dabril", "Simples nacional", "20/02/2015", "",
          "S\xC3O PAULO", "Linha um", "Linha dois"};
}

// The codes the rules compose for the two slips above.
constexpr const char* kCodigoPreto = "85620000012345601535058012345678909001905031";
// pdftotext does not keep runs of blanks: texts are compared with each run
// of white space read as one blank.
constexpr const char* kLinhaPreto = "85620000012-8 34560153505-6 80123456789-0 09001905031-0";
constexpr const char* kCodigoSimples = "85670000012345601545051123456780001234560547";
constexpr const char* kLinhaSimples = "85670000012-3 34560154505-5 11234567800-0 01234560547-6";

std::string executa(const std::string& comando) {
  std::string saida;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen((comando + " 2>/dev/null").c_str(), "r"), pclose);
  if (!p) return saida;
  std::array<char, 4096> buf;
  while (const std::size_t n = std::fread(buf.data(), 1, buf.size(), p.get())) saida.append(buf.data(), n);
  return saida;
}

std::string le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::size_t conta(const std::string& texto, const std::string& parte) {
  std::size_t n = 0;
  for (auto pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte, pos + 1)) ++n;
  return n;
}

// UTF-8 of a text whose bytes all lie outside 0x80..0x9F.
std::string utf8(const std::string& cp1252) {
  std::string r;
  for (unsigned char c : cp1252) {
    if (c < 0x80) r += static_cast<char>(c);
    else {
      r += static_cast<char>(0xC0 | (c >> 6));
      r += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return r;
}

// The library as the program loads it, from a file of the given name.
class Biblioteca {
 public:
  explicit Biblioteca(const fs::path& arquivo) : h_(dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (!h_) return;
    preto_ = reinterpret_cast<DarfPretoFn>(dlsym(h_, "DarfPreto"));
    verde_ = reinterpret_cast<DarfVerdeFn>(dlsym(h_, "DarfVerde"));
  }
  ~Biblioteca() {
    if (h_) dlclose(h_);
  }
  bool carregada() const { return preto_ && verde_; }

  int preto(const Preto& t) const {
    auto c = [&](std::size_t i) { return t[i].c_str(); };
    return preto_(c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9), c(10), c(11), c(12), c(13), c(14),
                  c(15), c(16), c(17), c(18));
  }
  int simples(const Simples& t) const {
    auto c = [&](std::size_t i) { return t[i].c_str(); };
    return verde_(c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7), c(8), c(9), c(10), c(11), c(12), c(13), c(14),
                  c(15), c(16), c(17));
  }
  DarfPretoFn preto_bruto() const { return preto_; }

 private:
  void* h_;
  DarfPretoFn preto_ = nullptr;
  DarfVerdeFn verde_ = nullptr;
};

class Impressao : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("brevant-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
    pdf_ = pasta_ / "darf.pdf";
    log_ = pasta_ / "mensagens.log";
    setenv("PELORN_PRINT_PDF", pdf_.c_str(), 1);
    setenv("PELORN_MSGBOX_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PELORN_PRINT_PDF");
    unsetenv("PELORN_MSGBOX_LOG");
    fs::remove_all(pasta_);
  }

  std::string texto_do_pdf() const {
    return std::regex_replace(executa("pdftotext -layout '" + pdf_.string() + "' -"), std::regex(R"(\s+)"), " ");
  }

  // The bar codes zbarimg reads in the upper and in the lower half of a
  // page image (one copy each).
  std::array<std::string, 2> codigos_da_imagem(const fs::path& imagem) const {
    QImageReader leitor(QString::fromStdString(imagem.string()));
    leitor.setAllocationLimit(0);  // a whole sheet at 600 dpi passes the default limit
    const QImage pagina = leitor.read();
    std::array<std::string, 2> r;
    if (pagina.isNull()) return r;
    for (int metade = 0; metade < 2; ++metade) {
      const fs::path parte = pasta_ / ("metade" + std::to_string(metade) + ".pgm");
      pagina.copy(0, metade * pagina.height() / 2, pagina.width(), pagina.height() / 2)
          .save(QString::fromStdString(parte.string()));
      r[static_cast<std::size_t>(metade)] = executa("zbarimg -q --raw '" + parte.string() + "'");
      fs::remove(parte);
    }
    return r;
  }

  // The widths, in dots, of the first and the last bar of the bar code in
  // each half of a page image: read across the middle of the symbol, the
  // longest run of rows that cross its 114 bars (start, 22 pairs, stop).
  // Zero where no such rows are found.
  std::array<std::pair<int, int>, 2> barras_das_pontas(const fs::path& imagem) const {
    QImageReader leitor(QString::fromStdString(imagem.string()));
    leitor.setAllocationLimit(0);
    const QImage pagina = leitor.read().convertToFormat(QImage::Format_Grayscale8);
    std::array<std::pair<int, int>, 2> r{};
    const auto corridas_escuras = [&](int y) {
      std::vector<std::pair<int, int>> corridas;  // start, width
      const uchar* linha = pagina.constScanLine(y);
      for (int x = 0; x < pagina.width(); ++x) {
        if (linha[x] >= 128) continue;
        const int inicio = x;
        while (x < pagina.width() && linha[x] < 128) ++x;
        corridas.emplace_back(inicio, x - inicio);
      }
      return corridas;
    };
    for (int metade = 0; metade < 2 && !pagina.isNull(); ++metade) {
      int melhor_inicio = -1, melhor = 0, inicio = -1;
      const int fim = (metade + 1) * pagina.height() / 2;
      for (int y = metade * pagina.height() / 2; y <= fim; ++y) {
        if (y < fim && corridas_escuras(y).size() == 114) {
          if (inicio < 0) inicio = y;
          continue;
        }
        if (inicio >= 0 && y - inicio > melhor) {
          melhor = y - inicio;
          melhor_inicio = inicio;
        }
        inicio = -1;
      }
      if (melhor_inicio < 0) continue;
      const auto corridas = corridas_escuras(melhor_inicio + melhor / 2);
      r[static_cast<std::size_t>(metade)] = {corridas.front().second, corridas.back().second};
    }
    return r;
  }

  // The same, of the PDF's page rendered at `dpi`.
  std::array<std::string, 2> codigos_por_metade(int dpi = 600) const {
    const fs::path img = pasta_ / "pagina";
    executa("pdftoppm -r " + std::to_string(dpi) + " -gray -singlefile '" + pdf_.string() + "' '" + img.string() + "'");
    const auto r = codigos_da_imagem(img.string() + ".pgm");
    fs::remove(img.string() + ".pgm");
    return r;
  }

  struct Pagina {
    std::string nome;  // "A4", "A5", ... as pdfinfo names the size
    double largura = 0, altura = 0;  // pts
  };
  Pagina pagina_do_pdf() const {
    const std::string info = executa("pdfinfo '" + pdf_.string() + "'");
    std::smatch m;
    if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts(?: \((\w+)\))?)")))
      return {};
    return {m[3], std::stod(m[1]), std::stod(m[2])};
  }

  // The words of the page with their boxes (pts, from the sheet's top-left
  // corner), as pdftotext finds them.
  struct Palavra {
    double x0, y0, x1, y1;
    std::string texto;
  };
  std::vector<Palavra> palavras() const {
    const std::string xml = executa("pdftotext -bbox '" + pdf_.string() + "' -");
    const std::regex palavra(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::vector<Palavra> r;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), palavra); it != std::sregex_iterator(); ++it) {
      const auto& p = *it;
      r.push_back({std::stod(p[1]), std::stod(p[2]), std::stod(p[3]), std::stod(p[4]), p[5].str()});
    }
    return r;
  }

  // The words wholly or partly off the sheet, one a line.
  std::string palavras_fora_da_pagina() const {
    const Pagina pagina = pagina_do_pdf();
    std::string fora;
    for (const Palavra& p : palavras())
      if (p.x0 < 0 || p.y0 < 0 || p.x1 > pagina.largura || p.y1 > pagina.altura) fora += p.texto + "\n";
    return fora;
  }

  fs::path pasta_, pdf_, log_;
  Biblioteca lib_{BREVANT_LIBRARY};
};

TEST_F(Impressao, BlackDarfWithBarCode) {
  ASSERT_TRUE(lib_.carregada());
  const Preto t = darf_preto();
  ASSERT_EQ(lib_.preto(t), 1);
  EXPECT_FALSE(fs::exists(log_)) << le(log_);

  const std::string info = executa("pdfinfo '" + pdf_.string() + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           DARF preto\n"), std::string::npos) << info;

  const std::string texto = texto_do_pdf();
  EXPECT_EQ(conta(texto, kLinhaPreto), 2u) << texto;
  // box values in both copies
  for (std::size_t campo : {2, 3, 4, 6, 7, 8, 10})
    EXPECT_GE(conta(texto, t[campo]), 2u) << "field " << campo + 1 << ": " << t[campo];
  // name cut over two lines, telephone after it; free texts in both copies
  for (const std::string& parte :
       {std::string("JOSÉ DA SILVA PEREIRA DOS SANTOS"), std::string("COMÉRCIO E INDÚSTRIA LTDA"),
        t[1], std::string("CondPag = 7"), std::string("BRASÍLIA"), std::string("Observação um"),
        std::string("Observação dois"), std::string("Pelorn Vesto Dabril Versão 1.0.72 - DLL versão 1.4")})
    EXPECT_EQ(conta(texto, parte), 2u) << parte;
  EXPECT_EQ(conta(texto, utf8(t[14])), 1u);  // closing notice under copy 2 only
  EXPECT_EQ(conta(texto, "DARF impresso sem código de barras"), 0u);

  const auto codigos = codigos_por_metade();
  EXPECT_EQ(codigos[0], std::string(kCodigoPreto) + "\n");
  EXPECT_EQ(codigos[1], std::string(kCodigoPreto) + "\n");
}

// The bars reach the paper as the page draws them: the PDF read at any
// resolution, and the PostScript that a print queue makes of it with either
// of its renderers, rasterised as a PostScript printer would, down to 150
// dots to the inch (where a narrow bar is a dot and a half). At 600 dots
// to the inch the first and the last bar (both narrow) keep their whole
// width of 0.25 mm (5.9 dots) on every route: no route clips the symbol at
// its edge bars.
TEST_F(Impressao, BarCodeReadsThroughEveryRendererOfAPrintQueue) {
  ASSERT_TRUE(lib_.carregada());
  ASSERT_EQ(lib_.preto(darf_preto()), 1);
  const std::array<std::string, 2> ambas = {std::string(kCodigoPreto) + "\n", std::string(kCodigoPreto) + "\n"};
  const auto pontas_inteiras = [&](const fs::path& imagem) {
    for (const auto& [primeira, ultima] : barras_das_pontas(imagem)) {
      EXPECT_GE(primeira, 5);
      EXPECT_LE(primeira, 7);
      EXPECT_GE(ultima, 5);
      EXPECT_LE(ultima, 7);
    }
  };
  const fs::path pgm = pasta_ / "darf.pgm";
  for (int dpi : {150, 200, 300, 400, 600}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    EXPECT_EQ(codigos_por_metade(dpi), ambas);
    if (dpi == 600) {
      executa("pdftoppm -r 600 -gray -singlefile '" + pdf_.string() + "' '" + (pasta_ / "darf").string() + "'");
      pontas_inteiras(pgm);
    }
  }
  const fs::path ps = pasta_ / "darf.ps";
  for (const std::string conversor : {"pdftocairo -ps", "pdftops"}) {
    fs::remove(ps);
    executa(conversor + " '" + pdf_.string() + "' '" + ps.string() + "'");
    ASSERT_TRUE(fs::exists(ps)) << conversor;
    for (int dpi : {150, 300, 600}) {
      SCOPED_TRACE(conversor + ", " + std::to_string(dpi) + " dpi");
      executa("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r" + std::to_string(dpi) + " -sOutputFile='" +
              pgm.string() + "' '" + ps.string() + "'");
      EXPECT_EQ(codigos_da_imagem(pgm), ambas);
      if (dpi == 600) pontas_inteiras(pgm);
    }
  }
}

TEST_F(Impressao, DarfSimplesWithBarCode) {
  ASSERT_TRUE(lib_.carregada());
  const Simples t = darf_simples();
  ASSERT_EQ(lib_.simples(t), 1);
  EXPECT_FALSE(fs::exists(log_)) << le(log_);
  const std::string info = executa("pdfinfo '" + pdf_.string() + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           DARF SIMPLES\n"), std::string::npos) << info;
  const std::string texto = texto_do_pdf();
  EXPECT_EQ(conta(texto, kLinhaSimples), 2u) << texto;
  for (std::size_t campo : {0, 1, 2, 3, 4, 5, 6, 7, 11})
    EXPECT_GE(conta(texto, t[campo]), 2u) << "field " << campo + 1 << ": " << t[campo];
  EXPECT_EQ(conta(texto, "DARF válido para pagamento até 20/02/2015"), 2u);
  EXPECT_EQ(conta(texto, "SÃO PAULO"), 2u);
  const auto codigos = codigos_por_metade();
  EXPECT_EQ(codigos[0], std::string(kCodigoSimples) + "\n");
  EXPECT_EQ(codigos[1], std::string(kCodigoSimples) + "\n");
}

// A name of 40 wide capitals stays in its box on both slips: it ends left
// of the numbers of the boxes beside it (02 to 10, which start right of the
// column's rule), in both copies.
TEST_F(Impressao, WideNameStaysInItsBox) {
  ASSERT_TRUE(lib_.carregada());
  const std::string largo(40, 'W');
  for (const bool simples : {false, true}) {
    SCOPED_TRACE(simples ? "DARF SIMPLES" : "black DARF");
    if (simples) {
      Simples t = darf_simples();
      t[0] = largo;
      ASSERT_EQ(lib_.simples(t), 1);
    } else {
      Preto t = darf_preto();
      t[0] = largo;
      ASSERT_EQ(lib_.preto(t), 1);
    }
    double coluna = 1e9;
    std::vector<Palavra> nomes;
    for (const Palavra& p : palavras()) {
      if (p.texto == "06") coluna = std::min(coluna, p.x0);
      if (p.texto == largo) nomes.push_back(p);
    }
    ASSERT_EQ(nomes.size(), 2u);
    for (const Palavra& p : nomes) EXPECT_LT(p.x1, coluna);
  }
}

TEST_F(Impressao, WithheldCodeDecodesNothingAndShowsTheNotice) {
  ASSERT_TRUE(lib_.carregada());
  Preto t = darf_preto();
  t[8] = "12,34";  // a fine withholds the bar code
  ASSERT_EQ(lib_.preto(t), 1);
  const std::string texto = texto_do_pdf();
  EXPECT_EQ(conta(texto, "DARF impresso sem código de barras por conter número de referência ou acréscimo de multa"),
            1u)
      << texto;
  EXPECT_EQ(conta(texto, "ou ano do período de apuração e/ou do vencimento anterior a 2014 ou posterior a 2023."), 1u);
  EXPECT_EQ(conta(texto, "-8    3456"), 0u);  // no representation line
  const auto codigos = codigos_por_metade();
  EXPECT_EQ(codigos[0], "");
  EXPECT_EQ(codigos[1], "");

  Simples s = darf_simples();
  s[3] = "12.345.678/0002-76";  // a branch pays without bar code
  ASSERT_EQ(lib_.simples(s), 1);
  EXPECT_EQ(conta(texto_do_pdf(), "estabelecimento matriz diferente de 0001."), 1u);
  EXPECT_EQ(codigos_por_metade()[1], "");
}

TEST_F(Impressao, FailuresShowTheLibrarysMessageAndReturnZero) {
  ASSERT_TRUE(lib_.carregada());
  Preto t = darf_preto();
  t[16] = "3";  // no such slip origin
  EXPECT_EQ(lib_.preto(t), 0);
  t = darf_preto();
  t[7] = t[10] = "-1.234,56";  // a negative amount
  EXPECT_EQ(lib_.preto(t), 0);
  Simples s = darf_simples();
  s[3] = "123.456.789-09";  // a CPF on a DARF SIMPLES
  EXPECT_EQ(lib_.simples(s), 0);
  // null pointers are empty texts: refused, not a crash
  const char* n = nullptr;
  EXPECT_EQ(lib_.preto_bruto()(n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n), 0);
  // a job that cannot be written: one message, naming the file
  const fs::path sem_pasta = pasta_ / "no-such-folder" / "darf.pdf";
  setenv("PELORN_PRINT_PDF", sem_pasta.c_str(), 1);
  EXPECT_EQ(lib_.preto(darf_preto()), 0);
  EXPECT_EQ(le(log_),
            "DARF preto|Erro nos dados - Impressão CANCELADA\n"
            "DARF preto|Erro nos dados - Impressão CANCELADA\n"
            "DARF SIMPLES|Erro nos dados - Impressão CANCELADA\n"
            "DARF preto|Erro nos dados - Impressão CANCELADA\n"
            "Salvar como PDF|Não foi possível salvar o arquivo \"" + sem_pasta.string() + "\". A pasta \"" +
                sem_pasta.parent_path().string() + "\" não existe. Nada foi gravado. Escolha outra pasta e imprima de novo.\n");
  EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(Impressao, NullFreeTextsPrintAsEmpty) {
  ASSERT_TRUE(lib_.carregada());
  const Preto t = darf_preto();
  auto c = [&](std::size_t i) { return t[i].c_str(); };
  const char* n = nullptr;
  EXPECT_EQ(lib_.preto_bruto()(n, n, c(2), c(3), c(4), n, c(6), c(7), c(8), c(9), c(10), n, n, n, n, n, c(16), n, n),
            1);
  EXPECT_FALSE(fs::exists(log_)) << le(log_);
}

// A tab or another control character in a text is printed as a blank: the
// text after it stays where it was written, inside its box, on both copies.
TEST_F(Impressao, ControlCharactersPrintAsBlanks) {
  ASSERT_TRUE(lib_.carregada());
  Preto t = darf_preto();
  t[0] = "Maria Souza\t(11) 5555-0000";
  t[1] = "";
  t[12] = "Pago\tem\r\ndia\x01\x7F\x81" "fim";
  t[17] = "Linha\tum";
  ASSERT_EQ(lib_.preto(t), 1);
  // Box 01 and the free area end at x 102.5 mm from the printable area's
  // corner, which lies 5 mm in on the sheet.
  const double fim_da_coluna = (5 + 102.5) / 25.4 * 72;
  int achadas = 0;
  for (const Palavra& p : palavras()) {
    if (p.texto != "5555-0000" && p.texto != "fim" && p.texto != "um") continue;
    ++achadas;
    EXPECT_LT(p.x1, fim_da_coluna) << p.texto << " at " << p.x0;
  }
  EXPECT_EQ(achadas, 6);
  const std::string texto = texto_do_pdf();
  EXPECT_EQ(conta(texto, "Maria Souza (11) 5555-0000"), 2u) << texto;
  EXPECT_EQ(conta(texto, "Pago em dia fim"), 2u) << texto;
}

TEST_F(Impressao, NoDefaultPrinter) {
  unsetenv("PELORN_PRINT_PDF");
  if (!QPrinterInfo::defaultPrinterName().isEmpty()) GTEST_SKIP() << "this machine has a default printer";
  ASSERT_TRUE(lib_.carregada());
  EXPECT_EQ(lib_.preto(darf_preto()), 0);
  EXPECT_EQ(le(log_), "DARF preto|Erro na impressora\n");
}

TEST_F(Impressao, LibraryFileUnderAnotherName) {
  const fs::path renomeada = pasta_ / "libbrevant_copia.so";
  fs::copy_file(BREVANT_LIBRARY, renomeada);
  {
    const Biblioteca copia(renomeada);
    ASSERT_TRUE(copia.carregada());
    EXPECT_EQ(copia.preto(darf_preto()), 0);
    EXPECT_EQ(copia.simples(darf_simples()), 0);
  }
  EXPECT_EQ(le(log_), "DARF preto|Erro na carga do Módulo)\nDARF SIMPLES|Erro na carga do Módulo)\n");
  EXPECT_FALSE(fs::exists(pdf_));
  // the name is compared without regard to case
  fs::create_directories(pasta_ / "maiusculas");
  const fs::path maiusculas = pasta_ / "maiusculas" / "LIBBREVANT.SO";
  fs::copy_file(BREVANT_LIBRARY, maiusculas);
  const Biblioteca outra(maiusculas);
  ASSERT_TRUE(outra.carregada());
  EXPECT_EQ(outra.preto(darf_preto()), 1);
}

// The program's set-up, made through its dialog; the library reads it from
// the same desktop layer.
void configura(QPageSize::PageSizeId papel, bool paisagem) {
  pelorn::PrinterSetupDialog d;
  for (int i = 0; i < d.paper_box->count(); ++i)
    if (d.paper_box->itemData(i).value<QPageSize>().id() == papel) d.paper_box->setCurrentIndex(i);
  (paisagem ? d.landscape_button : d.portrait_button)->setChecked(true);
  d.accept();
}

TEST_F(Impressao, TakesThePrinterSetUpOfTheProgram) {
  int argc = 1;
  char nome[] = "PelornVD";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  ASSERT_TRUE(lib_.carregada());
  // A paper that holds the slip at full size is kept; the slip keeps its
  // own portrait orientation.
  const struct {
    QPageSize::PageSizeId papel;
    int largura, altura;  // pts
  } folhas[] = {{QPageSize::A4, 595, 842},
                {QPageSize::Letter, 612, 792},
                {QPageSize::Legal, 612, 1008},
                {QPageSize::A3, 842, 1191}};
  for (const auto& f : folhas) {
    configura(f.papel, true);
    ASSERT_EQ(lib_.preto(darf_preto()), 1);
    const Pagina p = pagina_do_pdf();
    EXPECT_EQ(std::lround(p.largura), f.largura) << QPageSize(f.papel).name().toStdString();
    EXPECT_EQ(std::lround(p.altura), f.altura) << QPageSize(f.papel).name().toStdString();
  }
}

// A paper too small for the slip at full size (A5, B5, Executive) gives way
// to A4: both copies whole on the sheet, and both bar codes read.
TEST_F(Impressao, SlipNeverCutOnASmallPaper) {
  int argc = 1;
  char nome[] = "PelornVD";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  ASSERT_TRUE(lib_.carregada());
  for (const auto papel : {QPageSize::A5, QPageSize::B5, QPageSize::Executive}) {
    for (const bool paisagem : {false, true}) {
      SCOPED_TRACE(QPageSize(papel).name().toStdString() + (paisagem ? " landscape" : " portrait"));
      configura(papel, paisagem);
      ASSERT_EQ(lib_.preto(darf_preto()), 1);
      EXPECT_FALSE(fs::exists(log_)) << le(log_);
      EXPECT_EQ(pagina_do_pdf().nome, "A4");
      EXPECT_EQ(palavras_fora_da_pagina(), "");
    }
  }
  // What was cut on A5: box 10 of copy 2, the closing notice, the bar code
  // of copy 2.
  configura(QPageSize::A5, true);
  ASSERT_EQ(lib_.preto(darf_preto()), 1);
  const std::string texto = texto_do_pdf();
  EXPECT_EQ(conta(texto, "VALOR TOTAL 1.234,56"), 2u) << texto;
  EXPECT_EQ(conta(texto, utf8(darf_preto()[14])), 1u);
  const auto pretos = codigos_por_metade();
  EXPECT_EQ(pretos[0], std::string(kCodigoPreto) + "\n");
  EXPECT_EQ(pretos[1], std::string(kCodigoPreto) + "\n");
  configura(QPageSize::B5, false);
  ASSERT_EQ(lib_.simples(darf_simples()), 1);
  EXPECT_EQ(pagina_do_pdf().nome, "A4");
  EXPECT_EQ(palavras_fora_da_pagina(), "");
  const auto codigos = codigos_por_metade();
  EXPECT_EQ(codigos[0], std::string(kCodigoSimples) + "\n");
  EXPECT_EQ(codigos[1], std::string(kCodigoSimples) + "\n");
}

TEST_F(Impressao, UsesTheProgramsApplicationWhenThereIsOne) {
  int argc = 1;
  char nome[] = "PelornVD";
  char* argv[] = {nome, nullptr};
  QApplication app(argc, argv);
  ASSERT_TRUE(lib_.carregada());
  EXPECT_EQ(lib_.preto(darf_preto()), 1);
  EXPECT_EQ(lib_.simples(darf_simples()), 1);
  EXPECT_EQ(QCoreApplication::instance(), &app);
  EXPECT_FALSE(fs::exists(log_)) << le(log_);
}

// The program's wait for another program's write, as a window's box would
// take it: the user answers Cancelar at the third pause.
struct EsperaDoPrograma : pelorn::SaveWait {
  fs::path arquivo;
  int comecos = 0, pausas = 0, fins = 0;
  void begins(const fs::path& f) override {
    arquivo = f;
    ++comecos;
  }
  bool goes_on(std::chrono::milliseconds pausa) override {
    std::this_thread::sleep_for(pausa);
    return ++pausas < 3;
  }
  void ends() override { ++fins; }
};

// The slip's PDF, held by another program's write, waits in the program's
// own wait, as every save of the program does; Cancelar there leaves the
// file as it was, told with the wait's own words.
TEST_F(Impressao, WaitsForAnotherProgramsWriteInTheProgramsWait) {
  ASSERT_TRUE(lib_.carregada());
  std::ofstream(pdf_) << "anterior";
  const pelorn::testing::FileLockedElsewhere trava(pdf_);
  ASSERT_TRUE(trava.held());
  EsperaDoPrograma espera;
  pelorn::set_save_wait(&espera);
  const int impresso = lib_.preto(darf_preto());
  pelorn::set_save_wait(nullptr);
  EXPECT_EQ(impresso, 0);
  EXPECT_EQ(espera.comecos, 1);
  EXPECT_EQ(espera.arquivo, pdf_);
  EXPECT_EQ(espera.pausas, 3);
  EXPECT_EQ(espera.fins, 1);
  EXPECT_TRUE(le(pdf_) == "anterior");
  EXPECT_EQ(le(log_), "Salvar como PDF|Não foi possível salvar o arquivo \"" + pdf_.string() +
                          "\": a espera pelo outro programa que grava este arquivo foi cancelada; o arquivo ficou "
                          "como estava. Imprima de novo quando o outro programa terminar.\n");
}

// A stop signal that comes while the slip's PDF is written in place (a file
// the user may write in a folder where he may not make files) waits for
// the write, as for the program's own saves: the file ends whole. Its old
// content is kept meanwhile in the data folder the program set.
TEST_F(Impressao, StopSignalWaitsForTheSlipsWriteInPlace) {
  ASSERT_TRUE(lib_.carregada());
  const fs::path pasta = pasta_ / "somente-leitura", pdf = pasta / "darf.pdf", dados = pasta_ / "dados";
  fs::create_directories(pasta);
  std::ofstream(pdf) << "anterior";
  fs::permissions(pasta, fs::perms::owner_read | fs::perms::owner_exec);
  setenv("PELORN_PRINT_PDF", pdf.c_str(), 1);
  std::fflush(nullptr);
  const pid_t filho = ::fork();
  if (filho == 0) {
    const pelorn::testing::ObeyPermissions como_usuario;
    if (!como_usuario.obeys()) ::_exit(255);
    ::setenv("XDG_DATA_HOME", (pasta_ / "outra").c_str(), 1);  // not the program's folder
    pelorn::set_user_data_folder(dados);
    pelorn::remove_temporaries_on_stop_signals();
    ::setenv("PELORN_FAILING_CALLS", "fallocate=SIGSTOP", 1);  // stops once the file is cut, before the write
    ::_exit(lib_.preto(darf_preto()) == 1 ? 0 : 1);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, WUNTRACED), filho);
  ASSERT_TRUE(WIFSTOPPED(estado)) << estado;
  std::size_t guardados = 0;
  std::error_code erro;
  for (fs::directory_iterator i(dados / "Conteúdo anterior", erro), fim; !erro && i != fim; i.increment(erro))
    guardados += le(i->path()) == "anterior";
  EXPECT_EQ(guardados, 1u);
  ::kill(filho, SIGTERM);
  ::kill(filho, SIGCONT);
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGTERM) << estado;
  const std::string escrito = le(pdf);
  EXPECT_TRUE(escrito.starts_with("%PDF") && escrito.ends_with("%%EOF\n")) << escrito.size() << " bytes";
  fs::permissions(pasta, fs::perms::owner_all);
}

// The boxes of the program, as its handler shows them.
std::vector<std::string>& caixas_do_programa() {
  static std::vector<std::string> caixas;
  return caixas;
}
pelorn::MsgAnswer mostra_no_programa(const pelorn::MessageRequest& r) {
  caixas_do_programa().push_back(r.title + "|" + r.text);
  return pelorn::MsgAnswer::Ok;
}

// The library's boxes are the program's: the handler the program installed
// shows them, and stays installed after the call.
TEST_F(Impressao, BoxesGoThroughTheProgramsOwnHandler) {
  ASSERT_TRUE(lib_.carregada());
  unsetenv("PELORN_MSGBOX_LOG");
  caixas_do_programa().clear();
  const pelorn::MessageHandler anterior = pelorn::set_message_handler(&mostra_no_programa);
  Preto t = darf_preto();
  t[16] = "3";  // no such slip origin
  EXPECT_EQ(lib_.preto(t), 0);
  EXPECT_EQ(pelorn::set_message_handler(anterior), &mostra_no_programa);
  EXPECT_EQ(caixas_do_programa(), std::vector<std::string>{"DARF preto|Erro nos dados - Impressão CANCELADA"});
}

}  // namespace
