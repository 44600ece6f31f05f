// Paints a slip page (a list of drawing items) with QPainter. The one paint
// routine of the library: the printer, a PDF and a QImage all use it.
#pragma once

#include <QImage>
#include <array>

#include "bitmaps.h"
#include "page_items.h"

class QPainter;
class QPaintDevice;

namespace brevant {

// Bitmaps 1 to 7 as one-bit images (index: bitmap number; 0 unused).
using Imagens = std::array<QImage, kUltimoBitmap + 1>;

// The built-in bitmaps; false when any of them could not be made.
bool carrega_imagens(Imagens& imagens);

// Page units (0.1 mm) per inch.
constexpr double kUnidadesPorPolegada = 254.0;

// Scales the painter so that one unit is 0.1 mm on its device, with the
// origin where the device starts (the printable area of a printer).
void usa_unidades_da_pagina(QPainter& painter, const QPaintDevice& device);

// The face of every text: Arial, or its metric twin where it is missing.
QFont fonte(int altura, int peso);

// Draws the items in order. The painter must be in page units.
void pinta_pagina(QPainter& painter, const Pagina& pagina, const Imagens& imagens);

}  // namespace brevant
