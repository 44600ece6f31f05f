// The emblem printed in the header of each slip copy, and the one-bit
// bitmap that carries it and the bar-code elements.
//
// Rows are packed 8 pixels a byte, the leftmost pixel in the high bit, each
// row padded to whole 32-bit words; a set bit is black.
//
// The slip printing library draws it as its bitmap 1; the program's slip
// report designs print the same picture and link this small library for it.
#pragma once

#include <cstdint>
#include <vector>

namespace brevant {

constexpr int kLarguraBrasao = 488;
constexpr int kAlturaBrasao = 491;

struct Bitmap {
  int largura = 0;
  int altura = 0;
  int bytes_por_linha = 0;
  std::vector<std::uint8_t> bits;

  // All white, rows padded to whole 32-bit words.
  static Bitmap em_branco(int largura, int altura);

  bool preto(int x, int y) const noexcept {
    return (bits[static_cast<std::size_t>(y * bytes_por_linha + x / 8)] >> (7 - x % 8)) & 1;
  }
  void pinta(int x, int y) {
    bits[static_cast<std::size_t>(y * bytes_por_linha + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
};

// Our emblem, 488 x 491 pixels: a ring around a disc with a five-pointed
// star and a band.
Bitmap brasao();

}  // namespace brevant
