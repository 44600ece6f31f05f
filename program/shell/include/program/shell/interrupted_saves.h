// Saves in place cut short (the program killed, a power cut) told to the
// user at the program's next start: which file may hold only a beginning
// of its new content, and where its old content is kept whole.
#pragma once

#include <string>

namespace pelorn::shell {

// Sets where saves keep the old content of the files they write in place
// (the user's data folder of the program). Needs no running application.
void prepara_gravacoes_em_lugar();

// The message on the saves cut short that the user was not told of yet
// (each is told once); empty where there is none.
std::string aviso_de_gravacoes_interrompidas();

}  // namespace pelorn::shell
