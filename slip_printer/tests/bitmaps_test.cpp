#include "bitmaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace brevant {
namespace {

// Widths of the alternating runs of one row, starting with black.
std::vector<int> corridas(const Bitmap& b, int y) {
  std::vector<int> r;
  bool cor = true;
  int n = 0;
  for (int x = 0; x < b.largura; ++x) {
    if (b.preto(x, y) == cor) {
      ++n;
    } else {
      r.push_back(n);
      cor = !cor;
      n = 1;
    }
  }
  r.push_back(n);
  return r;
}

TEST(Bitmaps, BarElementsFollowTheElementTable) {
  const struct {
    int numero;
    int largura;
    std::vector<int> modulos;
  } casos[] = {
      {2, 132, {33, 33, 33, 33}},  // start
      {3, 165, {99, 33, 33}},      // stop
      {4, 66, {33, 33}},
      {5, 132, {33, 99}},
      {6, 132, {99, 33}},
      {7, 198, {99, 99}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    const Bitmap b = carrega_bitmap(c.numero);
    EXPECT_EQ(b.largura, c.largura);
    ASSERT_EQ(b.altura, kAlturaBarras);
    EXPECT_EQ(corridas(b, 0), c.modulos);
    for (int y = 1; y < b.altura; ++y) ASSERT_EQ(corridas(b, y), c.modulos) << "row " << y;
  }
}

TEST(Bitmaps, EmblemHasItsSizeAndBothColours) {
  const Bitmap b = carrega_bitmap(kBrasao);
  EXPECT_EQ(b.largura, kLarguraBrasao);
  EXPECT_EQ(b.altura, kAlturaBrasao);
  EXPECT_EQ(b.bytes_por_linha % 4, 0);
  int pretos = 0;
  for (int y = 0; y < b.altura; ++y)
    for (int x = 0; x < b.largura; ++x) pretos += b.preto(x, y);
  EXPECT_GT(pretos, b.largura * b.altura / 10);
  EXPECT_LT(pretos, b.largura * b.altura * 9 / 10);
  EXPECT_FALSE(b.preto(0, 0));  // corners are white
  EXPECT_FALSE(b.preto(b.largura - 1, b.altura - 1));
}

TEST(Bitmaps, UnknownNumbersGiveNothing) {
  for (int n : {0, 8, -1}) EXPECT_TRUE(carrega_bitmap(n).bits.empty()) << n;
}

}  // namespace
}  // namespace brevant
