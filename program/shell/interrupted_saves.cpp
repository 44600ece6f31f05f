#include "program/shell/interrupted_saves.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/desktop/data_folders.h"
#include "program/shell/data_folder.h"

namespace pelorn::shell {
namespace {

constexpr const char* kInicio = "A gravação do arquivo ";
constexpr const char* kCausa = " foi interrompida (o programa foi encerrado à força ou o computador desligou)";

std::string aviso_de(const InterruptedSave& s) {
  const std::string arquivo = kInicio + s.file.string() + kCausa;
  switch (s.state) {
    case InterruptedSave::State::Untouched:
      return arquivo +
             " antes que o arquivo fosse alterado: ele ficou como estava, com o conteúdo anterior inteiro, e o "
             "conteúdo novo não foi gravado. Grave o arquivo de novo.";
    case InterruptedSave::State::Whole:
      return arquivo + " depois que o conteúdo novo já estava gravado inteiro: o arquivo está completo, e não é "
                       "preciso fazer nada.";
    case InterruptedSave::State::Cut:
      break;
  }
  return arquivo + " antes do fim: o arquivo pode ter só o começo do conteúdo novo. O último conteúdo inteiro dele "
                   "está guardado em " +
         s.kept_copy.string() +
         ". Grave o arquivo de novo, ou copie esse conteúdo de volta para ele. A cópia guardada é apagada quando o "
         "programa gravar esse arquivo de novo.";
}

// Whether the standard error leads nowhere: the null device.
bool erro_padrao_e_nulo() {
  struct stat erro{}, nulo{};
  return ::fstat(STDERR_FILENO, &erro) == 0 && S_ISCHR(erro.st_mode) && ::stat("/dev/null", &nulo) == 0 &&
         S_ISCHR(nulo.st_mode) && erro.st_rdev == nulo.st_rdev;
}

bool escreve_tudo(int fd, const std::string& texto) {
  for (std::size_t feito = 0; feito < texto.size();) {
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
    if (!aviso.texto.empty()) aviso.texto += "\n\n";
    aviso.texto += aviso_de(s);
  }
  return aviso;
}

void gravacoes_avisadas(const AvisoDeGravacoes& aviso) {
  for (const InterruptedSave& s : aviso.gravacoes) interrupted_save_told(s);
}

void avisa_no_erro_padrao(const AvisoDeGravacoes& aviso, const std::string& comando, bool fechado_no_inicio) {
  if (aviso.texto.empty() || fechado_no_inicio || erro_padrao_e_nulo()) return;
  if (escreve_tudo(STDERR_FILENO, comando + ": " + aviso.texto + "\n")) gravacoes_avisadas(aviso);
}

}  // namespace pelorn::shell
