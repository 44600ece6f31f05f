// Saves in place cut short (the program killed, a power cut) told to the
// user at the program's next start: what became of the file, and where
// its last whole content is kept. A save is told until the user has
// really been told: its box shown in a running window, or its line written
// whole on a standard error that reaches someone.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace pelorn::shell {

// Sets where saves keep the old content of the files they write in place
// (the user's data folder of the program). Needs no running application.
void prepara_gravacoes_em_lugar();

// The saves cut short that the user was not told of yet, and their
// message (empty where there is none). Reading them marks nothing.
struct AvisoDeGravacoes {
  std::vector<InterruptedSave> gravacoes;
  std::string texto;
};
AvisoDeGravacoes aviso_de_gravacoes_interrompidas();

// The user was told of them: they are not told again.
void gravacoes_avisadas(const AvisoDeGravacoes& aviso);

// Writes the message on the standard error, as one line of the command
// named comando, and marks the saves told only where the line reached
// someone: the stream open at the start (fechado_no_inicio false), not
// /dev/null, and the line written whole.
void avisa_no_erro_padrao(const AvisoDeGravacoes& aviso, const std::string& comando, bool fechado_no_inicio);

}  // namespace pelorn::shell
