// The paint routine on a QImage: where anchored texts land, opaque text
// cells, the bar code's cells stretched as one image over the bars'
// rectangle with its white margins beyond it, and the face that stands in
// for Arial.
#include "painter.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>

#include "printing.h"

namespace brevant {
namespace {

constexpr int kPixelsPorUnidade = 4;

// Paints the page and returns the part of it in [x0, x0+w) x [y0, y0+h)
// (page units) at 4 pixels per unit.
QImage pinta_regiao(const Pagina& pagina, int x0, int y0, int w, int h) {
  Imagens imagens;
  EXPECT_TRUE(carrega_imagens(imagens));
  QImage img(w * kPixelsPorUnidade, h * kPixelsPorUnidade, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(kPixelsPorUnidade, kPixelsPorUnidade);
  p.translate(-x0, -y0);
  pinta_pagina(p, pagina, imagens);
  p.end();
  return img;
}

bool escuro(const QImage& img, int px, int py) { return qGray(img.pixel(px, py)) < 128; }

// Leftmost and rightmost dark column, in page units from x0.
std::pair<double, double> extensao(const QImage& img) {
  int esq = img.width(), dir = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (escuro(img, x, y)) {
        esq = std::min(esq, x);
        dir = std::max(dir, x);
      }
  return {static_cast<double>(esq) / kPixelsPorUnidade, static_cast<double>(dir + 1) / kPixelsPorUnidade};
}

class Pintura : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char nome[] = "painter_test";
    static char* argv[] = {nome, nullptr};
    app_ = new QGuiApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  static QGuiApplication* app_;
};
QGuiApplication* Pintura::app_ = nullptr;

TEST_F(Pintura, ArialOrItsMetricTwin) {
  const QFontInfo info(fonte(38, kNegrito));
  EXPECT_TRUE(info.family() == "Arial" || info.family() == "Liberation Sans") << info.family().toStdString();
  EXPECT_TRUE(info.bold());
}

TEST_F(Pintura, TextsLandWhereTheirAnchorSays) {
  // right edge at 1935
  const auto direita = extensao(pinta_regiao({Texto{"2ª Via", 20, kNegrito, 1935, 100, Ancora::Direita, 0, {}, 0}},
                                             1800, 90, 200, 40));
  EXPECT_NEAR(1800 + direita.second, 1935, 2.0);
  // centred in [1460, 1940]: as much room on either side
  const auto centro = extensao(pinta_regiao({Texto{"31/01/2015", 38, kNormal, 1460, 100, Ancora::Centro, 1940, {}, 0}},
                                            1460, 90, 480, 60));
  EXPECT_NEAR(centro.first, 480 - centro.second, 3.0);
  // moved right by the width of `medida`
  const auto so = extensao(pinta_regiao({Texto{"X", 34, kNormal, 147, 100, Ancora::Esquerda, 0, {}, 0}}, 100, 90, 600, 60));
  const auto movido = extensao(
      pinta_regiao({Texto{"X", 34, kNormal, 147, 100, Ancora::Esquerda, 0, "MMMMM", 0}}, 100, 90, 600, 60));
  const QFontMetricsF fm(fonte(34, kNormal));
  EXPECT_NEAR(movido.first - so.first, fm.horizontalAdvance("MMMMM"), 1.0);
}

// A text with a right limit: one that fits is drawn exactly as without the
// limit; one that would pass it (a name of wide capitals) is condensed to
// end there, at its own height.
TEST_F(Pintura, TextPassingItsLimitIsCondensedToEndThere) {
  const auto nome = [](const char* t, int limite) {
    return Pagina{Texto{t, 34, kNormal, 147, 100, Ancora::Esquerda, 0, {}, limite}};
  };
  const char* real = "JOAO CARLOS DE OLIVEIRA SANTOS FERREIRA";
  EXPECT_EQ(pinta_regiao(nome(real, 1021), 100, 90, 1000, 60), pinta_regiao(nome(real, 0), 100, 90, 1000, 60));
  const std::string largo(40, 'W');
  const auto solto = extensao(pinta_regiao(nome(largo.c_str(), 0), 100, 90, 1400, 60));
  ASSERT_GT(100 + solto.second, 1021);  // the case: it would run over the column
  const QImage img = pinta_regiao(nome(largo.c_str(), 1021), 100, 90, 1400, 60);
  const auto contido = extensao(img);
  EXPECT_LE(100 + contido.second, 1021.0);
  EXPECT_GT(100 + contido.second, 1000.0);  // condensed no more than it needs
  EXPECT_NEAR(contido.first, solto.first, 1.0);
  // the same height: the type is narrower, not smaller
  const auto altura = [](const QImage& i) {
    int topo = i.height(), base = -1;
    for (int y = 0; y < i.height(); ++y)
      for (int x = 0; x < i.width(); ++x)
        if (escuro(i, x, y)) topo = std::min(topo, y), base = std::max(base, y);
    return base - topo;
  };
  EXPECT_NEAR(altura(img), altura(pinta_regiao(nome(largo.c_str(), 0), 100, 90, 1400, 60)), 2);
}

TEST_F(Pintura, TextCellCoversWhatLiesUnder) {
  // the blanks around the cut-line text open the dotted line under them
  const Pagina p = {Linha{0, 1000, 2200, 1000, 2, false},
                    Texto{"  cortar nesta linha  ", 18, kNormal, 1800, 990, Ancora::Esquerda, 0, {}, 0}};
  const QImage img = pinta_regiao(p, 1700, 980, 400, 40);
  const int y = (1000 - 980) * kPixelsPorUnidade;
  EXPECT_TRUE(escuro(img, (1750 - 1700) * kPixelsPorUnidade, y));   // line before the text
  EXPECT_FALSE(escuro(img, (1802 - 1700) * kPixelsPorUnidade, y));  // the leading blanks
}

TEST_F(Pintura, BarCellsStretchedOverTheirRectangle) {
  // the start: narrow bar, narrow space, narrow bar, narrow space, 2.5 units each
  const Pagina p = {Barras{110, 836, 10, 120, {true, false, true, false}}};
  const QImage img = pinta_regiao(p, 100, 830, 30, 140);
  const int y = (900 - 830) * kPixelsPorUnidade;
  auto col = [](double unidade) { return static_cast<int>((unidade - 100) * kPixelsPorUnidade); };
  EXPECT_TRUE(escuro(img, col(111.25), y));
  EXPECT_FALSE(escuro(img, col(113.75), y));
  EXPECT_TRUE(escuro(img, col(116.25), y));
  EXPECT_FALSE(escuro(img, col(118.75), y));
  EXPECT_EQ(extensao(img), std::make_pair(10.0, 17.5));
  EXPECT_TRUE(escuro(img, col(111.25), (837 - 830) * kPixelsPorUnidade));
  EXPECT_FALSE(escuro(img, col(111.25), (957 - 830) * kPixelsPorUnidade));  // 120 high
}

TEST_F(Pintura, TwoWhiteCellsBeyondTheEdgeBarsCoverWhatIsUnder) {
  // bar, space, bar over 9 units, 3 a cell: the bars keep 110 to 119, and
  // two white cells take 6 units on either side, over a line drawn before
  const Pagina p = {Linha{100, 900, 130, 900, 4, false}, Barras{110, 836, 9, 120, {true, false, true}}};
  const QImage img = pinta_regiao(p, 100, 830, 30, 140);
  auto col = [](double unidade) { return static_cast<int>((unidade - 100) * kPixelsPorUnidade); };
  const int y = (880 - 830) * kPixelsPorUnidade;
  EXPECT_TRUE(escuro(img, col(111.5), y));
  EXPECT_FALSE(escuro(img, col(114.5), y));
  EXPECT_TRUE(escuro(img, col(117.5), y));
  const int linha = (900 - 830) * kPixelsPorUnidade;
  for (const auto& [x, preto] : {std::pair{102.5, true}, {107.0, false}, {122.0, false}, {127.5, true}})
    EXPECT_EQ(escuro(img, col(x), linha), preto) << x;
}

}  // namespace
// The sheet a slip moves to: A4, or Letter on a printer without A4.
TEST(FolhaDoDarf, A4OrLetterWhereThePrinterHasNoA4) {
  using brevant::folha_para_o_darf;
  const QPageSize a4(QPageSize::A4), carta(QPageSize::Letter), a5(QPageSize::A5);
  EXPECT_TRUE(folha_para_o_darf({a5, a4, carta}).isEquivalentTo(a4));
  EXPECT_TRUE(folha_para_o_darf({a5, carta}).isEquivalentTo(carta));
  EXPECT_TRUE(folha_para_o_darf({a5}).isEquivalentTo(a4));
  EXPECT_TRUE(folha_para_o_darf({}).isEquivalentTo(a4));
  EXPECT_TRUE(brevant::folha_comporta_o_darf({194, 253}));
  EXPECT_FALSE(brevant::folha_comporta_o_darf({193.9, 287}));
  EXPECT_FALSE(brevant::folha_comporta_o_darf({200, 252.9}));
}

}  // namespace brevant
