#include "slip_fillers.h"

#include <QCoreApplication>

#include "slip_designs.h"

namespace pelorn::slip {

bool imprime_darf_sem_barras(const TextosFiller& textos) {
  return imprime_desenho(dsrDARFCB(), registro_darf(textos));
}

bool imprime_darf_simples_sem_barras(const TextosFiller& textos) {
  return imprime_desenho(dsrDARFSimplesCB(), registro_darf_simples(textos));
}

}  // namespace pelorn::slip
