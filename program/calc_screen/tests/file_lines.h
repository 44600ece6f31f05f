// Lines of a calculation file for the tests.
#pragma once

#include "program/calc_screen/calc_file.h"

namespace pelorn::calc {

// A line of the file with its five entries (and the ex officio fine).
inline LinhaArquivo linha_de(const char* receita, const char* tipo, const char* pa, const char* vcto, const char* valor,
                      const char* multa = "", const char* vcto_multa = "") {
  LinhaArquivo a;
  a.receita = receita;
  a.tipo_periodo = tipo;
  a.periodo = pa;
  a.vencimento = vcto;
  a.valor = valor;
  a.multa_oficio_percentual = multa;
  a.multa_oficio_vencimento = vcto_multa;
  return a;
}

}  // namespace pelorn::calc
