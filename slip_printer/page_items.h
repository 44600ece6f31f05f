// A slip page as a list of drawing items, in drawing order (later items
// cover earlier ones). Positions are page units of 0.1 mm from the top-left
// corner of the printable area, y downward. Texts are UTF-8, ready to draw;
// their 8-bit originals were cut to their limits before conversion. A text
// is opaque: its cell (white) covers what lies under it.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace brevant {

constexpr int kNormal = 400;
constexpr int kNegrito = 700;

// Where a text starts, given its width w measured with its own font:
enum class Ancora {
  Esquerda,  // at x, moved right by the width of `medida` when that is not empty
  Direita,   // right edge at x: starts at x - w
  Centro,    // centred in [x, fim]: starts at x + (fim - x - w') / 2, truncated,
             // where w' is the width of `medida` when not empty, else w
};

struct Texto {
  std::string texto;
  int altura = 0;  // character height
  int peso = kNormal;
  int x = 0;
  int y = 0;       // top of the text's cell
  Ancora ancora = Ancora::Esquerda;
  int fim = 0;     // right end of the span, Centro only
  std::string medida;
  int limite = 0;  // Esquerda only: a text that would pass this x is condensed to end there (0: none)
};

struct Linha {
  int x1, y1, x2, y2;
  int espessura;  // pen width
  bool pontilhada = false;
};

// A rectangle outlined with the solid pen of width 2, white inside.
struct Caixa {
  int esquerda, topo, direita, base;
};

// Bitmap n (1 to 7) stretched into the rectangle.
struct Imagem {
  int bitmap;
  int x, y, largura, altura;
};

// The bars of a bar code: a row of equal cells, each a narrow module, black
// for a bar and white for a space, stretched as one image over the
// rectangle. A wide element is three cells. The rectangle is that of the
// bars, from the first bar's left edge to the last bar's right edge; the
// painter sets white cells beyond it on either side.
struct Barras {
  int x, y, largura, altura;
  std::vector<bool> celulas;  // true: black
};

using Item = std::variant<Texto, Linha, Caixa, Imagem, Barras>;
using Pagina = std::vector<Item>;

}  // namespace brevant
