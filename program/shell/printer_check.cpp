#include "program/shell/printer_check.h"

#include "platform/desktop/printer.h"
#include "platform/messages.h"
#include "program/shell/state.h"

namespace pelorn::shell {

bool confere_impressora() {
  if (has_default_printer()) return true;
  message_box(estado().titulo_aplicacao,
              "Não existe nenhuma impressora instalada no Windows. Não é possível imprimir/visualizar sem haver "
              "pelo menos uma impressora instalada. ",
              MsgIcon::Exclamation);
  return false;
}

}  // namespace pelorn::shell
