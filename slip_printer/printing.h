// One print job on the default printer: one portrait page, painted by a
// callback in page units.
#pragma once

#include <QString>
#include <functional>

class QPainter;

namespace brevant {

enum class ResultadoImpressao {
  Impresso,       // the page went to the printer
  SemImpressora,  // no default printer, or no GUI application to print with
  FalhaNoTrabalho,  // the job could not be started, painted, ended or written
};

// Gets the default printer without a dialog, sets it up (portrait, one
// copy, monochrome), starts the job under `documento`, lets `pinta` draw in
// page units and ends the job. A failure after the printer was obtained
// aborts the job.
ResultadoImpressao imprime_pagina(const QString& documento, const std::function<void(QPainter&)>& pinta);

}  // namespace brevant
