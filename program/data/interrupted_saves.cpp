/*
 * Builds the notice of interrupted saves that have not yet been told, and marks them told only
 * once the notice has been delivered. aviso_de_gravacoes_interrompidas gathers them, and the
 * caller shows the text and then calls gravacoes_avisadas. avisa_no_erro_padrao does both steps on
 * the standard error instead. prepara_gravacoes_em_lugar points the save records at the user's
 * data folder and has to run before either.
 */
#include "program/data/interrupted_saves.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/desktop/data_folders.h"
#include "platform/interrupted_save_texts.h"
#include "program/data/data_folder.h"

namespace pelorn::shell {
namespace {

// Whether the standard error leads nowhere: the null device.
bool erro_padrao_e_nulo() {
  struct stat erro{}, nulo{};
  // Two character devices are the same device when their st_rdev match, so a standard error
  // redirected to /dev/null counts as nowhere.
  return ::fstat(STDERR_FILENO, &erro) == 0 && S_ISCHR(erro.st_mode) && ::stat("/dev/null", &nulo) == 0 &&
         S_ISCHR(nulo.st_mode) && erro.st_rdev == nulo.st_rdev;
}

bool escreve_tudo(int fd, const std::string& texto) {
  for (std::size_t feito = 0; feito < texto.size();) {
    // A partial write advances `feito` and writes the rest. EINTR retries, and any other error or
    // a zero-byte write gives up.
    const ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    feito += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void prepara_gravacoes_em_lugar() {
  AmbienteInicio ambiente;
  ambiente.raiz_dados_usuario = user_data_root();
  set_user_data_folder(pasta_dados_do_usuario(ambiente).toStdString());
}

AvisoDeGravacoes aviso_de_gravacoes_interrompidas() {
  AvisoDeGravacoes aviso;
  aviso.gravacoes = untold_interrupted_saves();
  for (const InterruptedSave& s : aviso.gravacoes) {
    // Notices are separated by one blank line. Nothing comes before the first, and no saves leave
    // the text empty.
    if (!aviso.texto.empty()) aviso.texto += "\n\n";
    aviso.texto += interrupted_save_notice(s);
  }
  return aviso;
}

void gravacoes_avisadas(const AvisoDeGravacoes& aviso) {
  for (const InterruptedSave& s : aviso.gravacoes) interrupted_save_told(s);
}

void avisa_no_erro_padrao(const AvisoDeGravacoes& aviso, const std::string& comando, bool fechado_no_inicio) {
  if (aviso.texto.empty() || fechado_no_inicio || erro_padrao_e_nulo()) return;
  // The saves are marked told only when the whole text was written, so a failed write leaves them
  // to be told next time.
  if (escreve_tudo(STDERR_FILENO, comando + ": " + aviso.texto + "\n")) gravacoes_avisadas(aviso);
}

}  // namespace pelorn::shell
