// Amounts, fine and interest of a debt line: the calculating phase of the
// run (service/procedures/valores_debito.h), with the copies of the DAM date
// and the period date to the outputs once the principal and the fine are
// converted.
#include "servico.h"
#include "service/procedures/valores_debito.h"

namespace pelorn::servico {

void Calcula_Valores(clsVetrasco& o, Dados_Calculo& d) {
  Converte_Principal_E_Multa(d);
  Saidas& s = Acesso::saidas(o);
  s.S_DA_DAM = d.DA_DAM;
  s.S_DA_PA = d.DA_PA;
  Calcula_Multa_Mora_E_Juros(d);
}

}  // namespace pelorn::servico
