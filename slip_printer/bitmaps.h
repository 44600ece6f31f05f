// The library's seven one-bit bitmaps, built into the library.
//
//  1     the coat of arms in each copy's header: 488 x 491 pixels (our own
//        emblem: a ring around a disc with a five-pointed star and a band)
//  2..7  the bar-code elements: 304 pixels high, every row alike, black
//        pixels bars, white pixels spaces; a narrow element 33 pixels wide,
//        a wide one 99 (ratio 1 : 3)
//
// Rows are packed 8 pixels a byte, the leftmost pixel in the high bit, each
// row padded to whole 32-bit words; a set bit is black.
#pragma once

#include <cstdint>
#include <vector>

namespace brevant {

constexpr int kPrimeiroBitmap = 1;
constexpr int kUltimoBitmap = 7;
constexpr int kBrasao = 1;

constexpr int kLarguraBrasao = 488;
constexpr int kAlturaBrasao = 491;
constexpr int kAlturaBarras = 304;
constexpr int kModuloEstreito = 33;
constexpr int kModuloLargo = 99;

struct Bitmap {
  int largura = 0;
  int altura = 0;
  int bytes_por_linha = 0;
  std::vector<std::uint8_t> bits;

  bool preto(int x, int y) const noexcept {
    return (bits[static_cast<std::size_t>(y * bytes_por_linha + x / 8)] >> (7 - x % 8)) & 1;
  }
};

// Bitmap n (1 to 7); an empty bitmap for any other number.
Bitmap carrega_bitmap(int n);

}  // namespace brevant
