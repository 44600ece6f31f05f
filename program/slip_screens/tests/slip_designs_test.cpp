// The slip report designs: layout facts from the element lists, and a
// print to PDF read back as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "platform/desktop/printer_setup_dialog.h"
#include "slip_designs.h"
#include "program/slip_screens/slip_record.h"
#include "pdf_text.h"

namespace pelorn::slip {
namespace {

using test_support::ocorrencias;

QRect caixa(const Desenho& d, const char* nome) {
  const Elemento* e = d.elemento(QString::fromLatin1(nome));
  EXPECT_NE(e, nullptr) << nome;
  return e ? e->caixa : QRect();
}

TEST(SlipDesigns, BlackDarfLayout) {
  const Desenho& d = dsrDARFCB();
  EXPECT_EQ(d.titulo, "DARF");
  EXPECT_EQ(caixa(d, "Shape1").top(), 255);
  EXPECT_EQ(caixa(d, "Shape2").top(), 6900);
  EXPECT_EQ(caixa(d, "Shape3").top(), 13410);
  EXPECT_TRUE(d.elemento("Line1")->traco_ponto);
  EXPECT_FALSE(d.elemento("Line23")->traco_ponto);
  EXPECT_EQ(caixa(d, "Text24").height(), 210);  // copy 2 name: one line
  EXPECT_EQ(caixa(d, "Text25").top(), 9045);
  EXPECT_EQ(caixa(d, "Label68").topLeft(), QPoint(2235, 10455));
  EXPECT_EQ(caixa(d, "Label65").top(), 11595);
  EXPECT_EQ(caixa(d, "Line3").height(), 4305);
  // Values of boxes 02-10 end at x 10415 in both copies.
  for (const char* n : {"Text3", "Text11", "Text14", "Text23"}) EXPECT_EQ(caixa(d, n).left() + caixa(d, n).width(), 10415);
  int fundo = 0;
  for (const auto& e : d.elementos) fundo = std::max(fundo, e.caixa.top() + e.caixa.height());
  EXPECT_EQ(fundo, 13755);
}

TEST(SlipDesigns, SimplesLayout) {
  const Desenho& d = dsrDARFSimplesCB();
  EXPECT_EQ(d.titulo, "DARF SIMPLES");
  EXPECT_EQ(caixa(d, "Shape2").top(), 6885);
  EXPECT_FALSE(d.elemento("Line1")->traco_ponto);
  EXPECT_EQ(caixa(d, "Text17").top(), 8430);
  EXPECT_EQ(caixa(d, "Label29").top(), 8400);
  EXPECT_EQ(caixa(d, "Label12").left(), 6000);
  EXPECT_EQ(caixa(d, "Label31").left(), 6030);
  EXPECT_EQ(d.elemento("Text6")->conteudo, "VRBA");
  EXPECT_EQ(d.elemento("Text1")->conteudo, "Obs");
  EXPECT_EQ(d.elemento("Text6")->alinhamento, Alinhamento::Direita);
  int fundo = 0;
  for (const auto& e : d.elementos) fundo = std::max(fundo, e.caixa.top() + e.caixa.height());
  EXPECT_EQ(fundo, 13755);
}

class ImpressaoPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf_ = std::filesystem::temp_directory_path() / ("pelorn-design-" + std::to_string(::getpid()) + ".pdf");
    ::setenv("PELORN_PRINT_PDF", pdf_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("PELORN_PRINT_PDF");
    if (!std::getenv("PELORN_KEEP_PDF")) std::filesystem::remove(pdf_);
  }
  std::filesystem::path pdf_;
};

TEST_F(ImpressaoPdf, BlackDarfPrintsBothCopiesOnOnePage) {
  TextosFiller t;
  t.nome = "Maria Aparecida";
  t.telefone = "11 5555-1234";
  t.periodo = "31/01/2020";
  t.identificador = "123.456.789-09";
  t.receita = "0220";
  t.referencia = "12345678901234567";
  t.vencimento = "28/02/2020";
  t.principal = "1234,5";
  t.total = "1.234,50";
  t.validade = "31/12/2009";
  t.aplicativo = "Vesto Dabril Versão 5.70.72.7107 - opção 2";
  ASSERT_TRUE(imprime_desenho(dsrDARFCB(), registro_darf(t)));
  EXPECT_EQ(test_support::paginas_pdf(pdf_), 1);
  const std::string texto = test_support::texto_pdf(pdf_);
  for (const char* s : {"MINISTÉRIO DA QUELBRA", "Maria Aparecida", "12345678901234567", "1.234,50", "0,00",
                        "123.456.789-09", "31/01/2020", "DARF válido para pagamento até: 31/12/2009", "cortar nesta linha"}) {
    SCOPED_TRACE(s);
    EXPECT_GE(ocorrencias(texto, s), 2) << texto;
  }
  EXPECT_EQ(ocorrencias(texto, "1ª Via"), 1);
  EXPECT_EQ(ocorrencias(texto, "2ª Via"), 1);
  EXPECT_EQ(ocorrencias(texto, "DARF emitido em duas vias"), 1);
}

TEST_F(ImpressaoPdf, SimplesPrintsGrossRevenueAndPercentage) {
  TextosFiller t;
  t.nome = "Padaria Estrela Ltda";
  t.identificador = "11.222.333/0001-81";
  t.receita = "6106";
  t.periodo = "31/01/2020";
  t.referencia = "1.500.000,00";
  t.vencimento = "5,40";
  t.principal = "100,00";
  t.total = "100,00";
  t.validade = "20/02/2020";
  ASSERT_TRUE(imprime_desenho(dsrDARFSimplesCB(), registro_darf_simples(t)));
  EXPECT_EQ(test_support::paginas_pdf(pdf_), 1);
  const std::string texto = test_support::texto_pdf(pdf_);
  for (const char* s : {"DARF - SIMPLES", "Padaria Estrela Ltda", "1.500.000,00", "5,40", "11.222.333/0001-81",
                        "DARF válido para pagamento até: 20/02/2020"}) {
    SCOPED_TRACE(s);
    EXPECT_GE(ocorrencias(texto, s), 2) << texto;
  }
}

TEST_F(ImpressaoPdf, PaperAndOrientationOfThePrinterSetUp) {
  TextosFiller t;
  t.nome = "Maria Aparecida";
  t.receita = "0220";
  t.total = "1.234,50";
  {
    PrinterSetupDialog d;
    d.paper_box->setCurrentIndex(d.paper_box->findText("A5"));
    d.landscape_button->setChecked(true);
    d.accept();
  }
  ASSERT_TRUE(imprime_desenho(dsrDARFCB(), registro_darf(t)));
  const std::string info = test_support::saida_de("pdfinfo '" + pdf_.string() + "'");
  EXPECT_NE(info.find("Page size:       595 x 420 pts (A5)"), std::string::npos) << info;
  // Scaled down to the sheet: both copies whole on the one page.
  EXPECT_EQ(test_support::paginas_pdf(pdf_), 1);
  const std::string texto = test_support::texto_pdf(pdf_);
  EXPECT_EQ(ocorrencias(texto, "Maria Aparecida"), 2) << texto;
  EXPECT_EQ(ocorrencias(texto, "DARF emitido em duas vias"), 1) << texto;

  set_current_printer_setup(std::nullopt);  // without a set-up: A4 portrait
  ASSERT_TRUE(imprime_desenho(dsrDARFCB(), registro_darf(t)));
  EXPECT_NE(test_support::saida_de("pdfinfo '" + pdf_.string() + "'").find("Page size:       595 x 842 pts (A4)"),
            std::string::npos);
}

// Where each printed run of the given words lies across the page, in
// points (left, right), in reading order, from pdftotext's word boxes.
std::vector<std::pair<double, double>> extensoes(const std::filesystem::path& pdf, const std::vector<std::string>& palavras) {
  struct Palavra { double x0, x1; std::string texto; };
  std::vector<Palavra> lidas;
  std::istringstream linhas(test_support::saida_de("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null"));
  for (std::string l; std::getline(linhas, l);) {
    const auto a = l.find("<word xMin=\""), b = l.find("xMax=\""), f = l.find("\">", b), fim = l.find("</word>");
    if (a == std::string::npos || b == std::string::npos || fim == std::string::npos) continue;
    lidas.push_back({std::stod(l.substr(a + 12)), std::stod(l.substr(b + 6)), l.substr(f + 2, fim - f - 2)});
  }
  std::vector<std::pair<double, double>> r;
  for (std::size_t i = 0; i + palavras.size() <= lidas.size(); ++i) {
    bool igual = true;
    for (std::size_t k = 0; k < palavras.size(); ++k) igual = igual && lidas[i + k].texto == palavras[k];
    if (igual) r.emplace_back(lidas[i].x0, lidas[i + palavras.size() - 1].x1);
  }
  return r;
}

// Width in points of each printed run of the caption's words.
std::vector<double> larguras_da_legenda(const std::filesystem::path& pdf, const std::vector<std::string>& palavras) {
  std::vector<double> r;
  for (const auto& [x0, x1] : extensoes(pdf, palavras)) r.push_back(x1 - x0);
  return r;
}

// The box 03 caption stays inside its box (2150 twips on the black DARF,
// 2000 on the DARF SIMPLES), clear of the line before the value, in both
// copies.
TEST_F(ImpressaoPdf, Box03CaptionFitsItsBox) {
  TextosFiller t;
  t.nome = "Padaria Estrela Ltda";
  t.identificador = "11.222.333/0001-81";
  t.periodo = "31/01/2020";
  t.total = "100,00";
  struct Caso { const Desenho& desenho; bool simples; std::vector<std::string> legenda; const char* elemento; };
  const Caso casos[] = {
      {dsrDARFCB(), false, {"NÚMERO", "DO", "CPF", "OU", "CNPJ"}, "Label8"},
      {dsrDARFSimplesCB(), true, {"NÚMERO", "DO", "CNPJ"}, "Label8"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.desenho.titulo.toStdString());
    t.receita = c.simples ? "6106" : "0220";
    ASSERT_TRUE(imprime_desenho(c.desenho, c.simples ? registro_darf_simples(t) : registro_darf(t)));
    const double caixa_pt = c.desenho.elemento(QString::fromLatin1(c.elemento))->caixa.width() / 20.0;
    const auto larguras = larguras_da_legenda(pdf_, c.legenda);
    ASSERT_EQ(larguras.size(), 2u);
    for (double l : larguras) EXPECT_LE(l, caixa_pt);
  }
}

// A name of 40 wide capitals, which cannot wrap, is condensed to end inside
// its box on both designs; a real name of 39 characters prints where and as
// wide as it would in a box of any width.
TEST_F(ImpressaoPdf, WideNameStaysInItsBoxAndARealNamePrintsAsBefore) {
  const std::string largo(40, 'W');
  const std::string real = "JOAO CARLOS DE OLIVEIRA SANTOS FERREIRA";
  std::vector<std::string> palavras_real;
  std::istringstream ss(real);
  for (std::string p; ss >> p;) palavras_real.push_back(p);
  for (const bool simples : {false, true}) {
    SCOPED_TRACE(simples ? "DARF SIMPLES" : "black DARF");
    const Desenho& desenho = simples ? dsrDARFSimplesCB() : dsrDARFCB();
    Desenho sem_limite = desenho;  // the name's box as wide as the page
    for (Elemento& e : sem_limite.elementos)
      if (e.conteudo == "Nome") e.caixa.setWidth(20000);
    const auto imprime = [&](const Desenho& d, const std::string& nome, const std::vector<std::string>& palavras) {
      TextosFiller t;
      t.nome = nome;
      t.identificador = "11.222.333/0001-81";
      t.receita = simples ? "6106" : "0220";
      t.total = "100,00";
      EXPECT_TRUE(imprime_desenho(d, simples ? registro_darf_simples(t) : registro_darf(t)));
      return extensoes(pdf_, palavras);
    };
    const double caixa_pt = desenho.elemento(QStringLiteral("Text12"))->caixa.width() / 20.0;
    const auto largos = imprime(desenho, largo, {largo});
    ASSERT_EQ(largos.size(), 2u);
    for (const auto& [x0, x1] : largos) EXPECT_LE(x1 - x0, caixa_pt);
    EXPECT_GT(imprime(sem_limite, largo, {largo}).at(0).second - largos[0].first, caixa_pt + 3.0);  // the case
    const auto reais = imprime(desenho, real, palavras_real);
    ASSERT_EQ(reais.size(), 2u);
    EXPECT_EQ(reais, imprime(sem_limite, real, palavras_real));
  }
}

}  // namespace
}  // namespace pelorn::slip

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
