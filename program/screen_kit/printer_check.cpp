/*
 * Answers whether a print destination exists. When none does, it warns the user under the
 * program's title and answers false.
 */
#include "program/screen_kit/printer_check.h"

#include "platform/desktop/printer.h"
#include "platform/messages.h"
#include "program/data/state.h"

namespace pelorn::shell {

bool confere_impressora() {
  if (has_print_destination()) return true;
  message_box(estado().titulo_aplicacao, kSemDestinoDeImpressao, MsgIcon::Exclamation);
  return false;
}

}  // namespace pelorn::shell
