// The two slip report designs printed without bar code: dsrDARFCB (black
// DARF) and dsrDARFSimplesCB (DARF SIMPLES).
//
// A design is a list of elements in twips (1/1440 inch), x to the right and
// y down from the top-left corner of the detail area, which is 11200 twips
// wide; everything printed ends above y 13755, so one record gives one
// page. Texts are Arial (its metric twin where Arial is not installed) at
// the sizes given in points; a text wider than its box wraps at blanks and
// lines that do not fit the box's height are dropped (the first line is
// always printed). Fields show the record's field of that name.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

class QPainter;

namespace pelorn::slip {

class RegistroDarf;

enum class TipoElemento { Texto, Campo, Linha, Moldura, Imagem };
enum class Alinhamento { Esquerda, Direita, Centro };

struct Elemento {
  TipoElemento tipo = TipoElemento::Texto;
  QString nome;            // the design's element name
  QRect caixa;             // twips; a line has width 0 (vertical) or height 0 (horizontal)
  QString conteudo;        // the caption of a text, the field name of a field
  double pontos = 8.25;    // font size of texts and fields
  bool negrito = false;
  Alinhamento alinhamento = Alinhamento::Esquerda;
  bool traco_ponto = false;  // dash-dot line
};

struct Desenho {
  QString titulo;          // the design's caption, also the print job's name
  int largura = 11200;
  int altura = 0;          // height of the detail area
  std::vector<Elemento> elementos;

  const Elemento* elemento(const QString& nome) const;
};

const Desenho& dsrDARFCB();
const Desenho& dsrDARFSimplesCB();

// Paints the design with the record's values; the painter's coordinates are
// twips (the caller sets the scale).
void pinta_desenho(QPainter& painter, const Desenho& desenho, const RegistroDarf& registro);

// Prints the design's one page on the program's printer, no print dialog
// (on "Salvar como PDF", its file dialog); false when nothing was printed
// (last_print_outcome() says whether the user cancelled).
bool imprime_desenho(const Desenho& desenho, const RegistroDarf& registro);

}  // namespace pelorn::slip
