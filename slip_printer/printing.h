// One print job on the program's printer: one portrait page, painted by a
// callback in page units.
#pragma once

#include <QList>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <functional>

class QPainter;

namespace brevant {

enum class ResultadoImpressao {
  Impresso,       // the page went to the printer
  SemImpressora,  // no default printer, or no GUI application to print with
  FalhaNoTrabalho,  // the job could not be started, painted, ended or written
  Cancelado,       // the user cancelled "Salvar como PDF": nothing printed, nothing more to say
  NaoGravado,      // the PDF file could not be written; a message already named it
};

// The slip's page at full size, from the corner of the printable area: the
// frames reach 194 mm across and the lowest text of copy 2 ends 253 mm down.
inline constexpr double kLarguraDoDarfMm = 194.0;
inline constexpr double kAlturaDoDarfMm = 253.0;

// Whether a printable area (portrait, in mm) holds the slip at full size.
bool folha_comporta_o_darf(const QSizeF& area_imprimivel_mm);
// The sheet a slip goes on when the chosen one is too small: A4, or Letter
// where the printer offers Letter and no A4 (an empty list: A4).
QPageSize folha_para_o_darf(const QList<QPageSize>& oferecidas);

// Gets the printer of the set-up without a dialog (or the PDF file that
// "Salvar como PDF" asks for), sets it up (portrait, one
// copy, monochrome, a sheet that holds the slip at full size), starts the
// job under `documento`, lets `pinta` draw in page units and ends the job.
// A failure after the printer was obtained aborts the job.
ResultadoImpressao imprime_pagina(const QString& documento, const std::function<void(QPainter&)>& pinta);

}  // namespace brevant
