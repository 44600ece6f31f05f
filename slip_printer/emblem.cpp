#include "brevant/emblem.h"

#include <cmath>
#include <numbers>

namespace brevant {

Bitmap Bitmap::em_branco(int largura, int altura) {
  Bitmap b;
  b.largura = largura;
  b.altura = altura;
  b.bytes_por_linha = (largura + 31) / 32 * 4;
  b.bits.assign(static_cast<std::size_t>(b.bytes_por_linha * altura), 0);
  return b;
}

namespace {

// Inside a regular five-pointed star of outer radius r (point up), centred
// at the origin: the union of the five triangles from the centre to each
// point, bounded by the inner pentagon's radius.
bool dentro_da_estrela(double x, double y, double r) {
  constexpr double pi = std::numbers::pi;
  const double interno = r * std::sin(pi / 10) / std::sin(7 * pi / 10);  // inner radius of a regular star
  const double raio = std::hypot(x, y);
  if (raio > r) return false;
  // Angle from the upward axis, folded into one of the ten half-points.
  double a = std::atan2(x, -y);
  if (a < 0) a += 2 * pi;
  const double setor = 2 * pi / 10;
  double f = std::fmod(a, 2 * setor);
  if (f > setor) f = 2 * setor - f;  // 0 at a point, setor at an inner corner
  // Edge from the point (r, 0) to the inner corner (interno, setor) in polar form.
  const double px = 0, py = r;
  const double qx = interno * std::sin(setor), qy = interno * std::cos(setor);
  const double tx = raio * std::sin(f), ty = raio * std::cos(f);
  // Inside when on the centre's side of the edge.
  const double lado = (qx - px) * (ty - py) - (qy - py) * (tx - px);
  const double centro = (qx - px) * (0 - py) - (qy - py) * (0 - px);
  return (lado > 0) == (centro > 0);
}

}  // namespace

// Outer ring, a disc with a star and a horizontal band across.
Bitmap brasao() {
  Bitmap b = Bitmap::em_branco(kLarguraBrasao, kAlturaBrasao);
  const double cx = kLarguraBrasao / 2.0, cy = kAlturaBrasao / 2.0;
  const double r_externo = 240, r_anel = 222, r_disco = 200, r_estrela = 150;
  for (int y = 0; y < kAlturaBrasao; ++y) {
    for (int x = 0; x < kLarguraBrasao; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double d = std::hypot(dx, dy);
      bool preto = false;
      if (d <= r_externo && d >= r_anel) preto = true;  // the ring
      else if (d <= r_disco) {
        const bool faixa = std::abs(dy - 20) <= 14;  // band below the centre
        preto = !dentro_da_estrela(dx, dy, r_estrela) != faixa;
      }
      if (preto) b.pinta(x, y);
    }
  }
  return b;
}

}  // namespace brevant
