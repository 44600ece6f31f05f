/*
 * Turns the saves in place that the data layer still holds as untold into Portuguese warning text,
 * and marks them told once that text has reached the user. aviso_de describes each InterruptedSave
 * by its state, with helpers naming the kept copies, the copy of the new content and how long the
 * copies stay; aviso_de_gravacoes_interrompidas joins the warnings into one text. Callers deliver
 * the text on standard error through avisa_no_erro_padrao or in a box, and call gravacoes_avisadas
 * only after delivery, since that is what keeps the same saves from being reported at the next
 * start. prepara_gravacoes_em_lugar points the file layer at the user data folder and is called
 * before the others.
 */
#include "program/shell/interrupted_saves.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/desktop/data_folders.h"
#include "program/shell/data_folder.h"

namespace pelorn::shell {
namespace {

// Warnings open with kInicio, the file and kCausa when they say the save was interrupted; kInicio
// alone starts the sentences that say otherwise.
constexpr const char* kInicio = "A gravação do arquivo ";
constexpr const char* kFalha = " falhou, e o conteúdo anterior dele não pôde ser reposto: o arquivo ficou vazio.";
constexpr const char* kCausa = " foi interrompida (o programa foi encerrado à força ou o computador desligou)";
// How long a copy stays, as the file layer keeps it.
constexpr const char* kAteGravarDeNovo =
    " é apagada quando o programa gravar esse mesmo arquivo de novo, inteiro; se o arquivo for substituído ou apagado "
    "por outro programa, ou estiver num disco que não está mais conectado, ela fica até que você a apague.";
constexpr const char* kAteGravarDeNovoPlural =
    " são apagadas quando o programa gravar esse mesmo arquivo de novo, inteiro; se o arquivo for substituído ou "
    "apagado por outro programa, ou estiver num disco que não está mais conectado, elas ficam até que você as apague.";

// How long the copies named stay.
std::string ate_quando(std::size_t quantas) {
  // One copy takes the singular closing, more than one the plural.
  return quantas > 1 ? std::string(" As cópias guardadas") + kAteGravarDeNovoPlural
                     : std::string(" A cópia guardada") + kAteGravarDeNovo;
}

// The copies named, the newest first, and how long they stay.
std::string copias(const std::vector<std::filesystem::path>& copias) {
  // The copies are listed in the order given, which the text calls newest first.
  if (copias.empty()) return " Nenhuma cópia do conteúdo anterior está mais guardada.";
  if (copias.size() == 1)
    return " O conteúdo que ele tinha antes está guardado em " + copias[0].string() +
           ". Se precisar, copie esse conteúdo de volta para ele." + ate_quando(1);
  std::string texto = " O conteúdo que ele tinha antes pode estar em uma destas cópias guardadas, da mais nova para "
                      "a mais antiga: ";
  // The separator goes before every path but the first.
  for (std::size_t i = 0; i < copias.size(); ++i) texto += (i ? "; " : "") + copias[i].string();
  return texto + ". Se precisar, copie o conteúdo certo de volta para ele." + ate_quando(copias.size());
}

// The copy of the new content, where one is kept.
std::string copia_nova(const InterruptedSave& s, const char* como) {
  // An empty path means no copy of the new content is kept: the empty result lets callers test for
  // it.
  if (s.new_copy.empty()) return {};
  return std::string(" O conteúdo novo ") + como + " está guardado, inteiro, em " + s.new_copy.string() + ".";
}

// A file that another program changed: every copy named, the one that
// holds the last whole content said, and nothing copied over it unchecked.
std::string copias_de_alterado(const InterruptedSave& s) {
  std::vector<std::filesystem::path> outras;
  // The copy holding the last whole content is left out here, so it is named once, in its own
  // sentence.
  for (const auto& c : s.kept_copies)
    if (c != s.whole_copy) outras.push_back(c);
  if (s.whole_copy.empty() && outras.empty() && s.new_copy.empty())
    return " Nenhuma cópia do conteúdo anterior está mais guardada.";
  std::string texto;
  if (!s.whole_copy.empty())
    texto += " O último conteúdo inteiro dele que o programa conhece está guardado em " + s.whole_copy.string() + ".";
  if (!outras.empty()) {
    texto += outras.size() == 1 ? " Outra cópia guardada dele (que pode ter só o começo de um conteúdo, ou um "
                                  "conteúdo mais antigo): "
                                : " Outras cópias guardadas dele, da mais nova para a mais antiga (que podem ter só o "
                                  "começo de um conteúdo, ou conteúdos mais antigos): ";
    for (std::size_t i = 0; i < outras.size(); ++i) texto += (i ? "; " : "") + outras[i].string();
    texto += ".";
  }
  texto += copia_nova(s, "que a gravação ia gravar");
  // The count of copies named picks the singular or plural closing; it is at least 1 here, as the
  // case with none returned earlier.
  const std::size_t quantas = (s.whole_copy.empty() ? 0 : 1) + outras.size() + (s.new_copy.empty() ? 0 : 1);
  return texto +
         " Se o arquivo não estiver como deveria, confira essas cópias e copie a certa de volta para ele; o que ele tem "
         "agora pode ser o único registro do que o outro programa gravou." +
         ate_quando(quantas);
}

std::string aviso_de(const InterruptedSave& s) {
  // The common opening, reused by most states.
  const std::string arquivo = kInicio + s.file.string() + kCausa;
  switch (s.state) {
    case InterruptedSave::State::Untouched:
      return arquivo +
             " antes que o arquivo fosse alterado: ele ficou como estava, com o conteúdo anterior inteiro, e o "
             "conteúdo novo não foi gravado. Grave o arquivo de novo.";
    case InterruptedSave::State::Restored:
      return kInicio + s.file.string() +
             " não terminou (foi interrompida ou falhou), mas o arquivo tem de novo o conteúdo anterior inteiro: a "
             "cópia guardada dele foi reposta. Nada foi perdido, e o conteúdo novo não foi gravado. Se quiser, grave o "
             "arquivo de novo.";
    case InterruptedSave::State::Whole:
      return arquivo + " depois que o conteúdo novo já estava gravado inteiro: o arquivo está completo, e não é "
                       "preciso fazer nada.";
    case InterruptedSave::State::Emptied:
      // Emptied: with no kept copy the user is only told to save again; otherwise the first kept
      // copy is named.
      if (s.kept_copies.empty())
        return kInicio + s.file.string() + kFalha +
               " O conteúdo anterior dele estava guardado numa cópia que foi apagada. Grave o arquivo de novo.";
      return kInicio + s.file.string() + kFalha + " O conteúdo anterior dele está guardado, inteiro, em " +
             s.kept_copies[0].string() +
             ". Copie esse conteúdo de volta para ele, ou grave o arquivo de novo." + ate_quando(1);
    case InterruptedSave::State::PuttingBack: {
      const std::string inicio =
          kInicio + s.file.string() +
          " falhou, e o programa foi encerrado à força (ou o computador desligou) enquanto repunha o conteúdo "
          "anterior dele: o arquivo pode ter só o começo do conteúdo anterior.";
      // PuttingBack follows the same rule: the first kept copy is named when one exists.
      if (s.kept_copies.empty())
        return inicio + " A cópia do conteúdo anterior que estava guardada foi apagada. Grave o arquivo de novo.";
      return inicio + " O conteúdo anterior inteiro está guardado em " + s.kept_copies[0].string() +
             ". Copie esse conteúdo de volta para ele, ou grave o arquivo de novo." + ate_quando(1);
    }
    case InterruptedSave::State::Changed:
      return arquivo +
             ", e depois o arquivo foi alterado por outro programa: não é possível saber se ele está inteiro. Confira "
             "o arquivo." +
             copias_de_alterado(s);
    // Unknown and Uncompared share one text, followed by the list of kept copies.
    case InterruptedSave::State::Unknown:
    case InterruptedSave::State::Uncompared:
      return arquivo +
             ", e o arquivo não pôde ser examinado agora: ele não existe mais, foi substituído por outro arquivo de "
             "mesmo nome, está num disco que não está conectado ou numa pasta da rede que não respondeu a tempo, ou "
             "não pode ser lido. Se ele está num disco ou numa pasta da rede, conecte o disco ou confira a rede: o "
             "programa examina o arquivo de novo a cada início e avisa uma vez o que encontrar." +
             copias(s.kept_copies);
    // Cut leaves the switch; its text is built by the code after it.
    case InterruptedSave::State::Cut:
      break;
  }
  const std::string nova = copia_nova(s, "que estava sendo gravado");
  // Cut with no kept copy: the closing and the lifetime sentence depend on whether a copy of the
  // new content exists.
  if (s.kept_copies.empty())
    return arquivo + " antes do fim: o arquivo pode ter só o começo do conteúdo novo, e a cópia do conteúdo anterior "
                     "que estava guardada foi apagada." +
           nova + " Grave o arquivo de novo" + (nova.empty() ? "." : ", ou copie esse conteúdo novo de volta para ele.") +
           (nova.empty() ? "" : ate_quando(1));
  // Cut with a kept copy: the lifetime sentence counts one copy, or two when the new content is
  // also kept.
  return arquivo + " antes do fim: o arquivo pode ter só o começo do conteúdo novo. O último conteúdo inteiro dele "
                   "está guardado em " +
         s.kept_copies[0].string() + "." + nova + " Grave o arquivo de novo, ou copie " +
         (nova.empty() ? "esse conteúdo" : "um desses conteúdos") + " de volta para ele." +
         ate_quando(nova.empty() ? 1 : 2);
}

// Whether the standard error leads nowhere: the null device.
bool erro_padrao_e_nulo() {
  struct stat erro{}, nulo{};
  // Standard error counts as null only when it and /dev/null are both character devices with the
  // same device number; a failed fstat or stat gives false, so writing is still tried.
  return ::fstat(STDERR_FILENO, &erro) == 0 && S_ISCHR(erro.st_mode) && ::stat("/dev/null", &nulo) == 0 &&
         S_ISCHR(nulo.st_mode) && erro.st_rdev == nulo.st_rdev;
}

// Writes the whole text despite partial writes, retrying on EINTR; any other error or a zero-byte
// write gives false.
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
  // Only the user data root is filled in before the folder is derived from it.
  AmbienteInicio ambiente;
  ambiente.raiz_dados_usuario = user_data_root();
  set_user_data_folder(pasta_dados_do_usuario(ambiente).toStdString());
}

AvisoDeGravacoes aviso_de_gravacoes_interrompidas() {
  AvisoDeGravacoes aviso;
  aviso.gravacoes = untold_interrupted_saves();
  for (const InterruptedSave& s : aviso.gravacoes) {
    // A blank line separates warnings; none goes before the first.
    if (!aviso.texto.empty()) aviso.texto += "\n\n";
    aviso.texto += aviso_de(s);
  }
  return aviso;
}

void gravacoes_avisadas(const AvisoDeGravacoes& aviso) {
  // Each save in the notice is marked told, so it is not reported again.
  for (const InterruptedSave& s : aviso.gravacoes) interrupted_save_told(s);
}

void avisa_no_erro_padrao(const AvisoDeGravacoes& aviso, const std::string& comando, bool fechado_no_inicio) {
  // Nothing is written when there is no text, when standard error was closed at start (its
  // descriptor number may now belong to another file), or when it leads to the null device; the
  // saves then stay untold.
  if (aviso.texto.empty() || fechado_no_inicio || erro_padrao_e_nulo()) return;
  // The saves are marked told only when the whole text was written.
  if (escreve_tudo(STDERR_FILENO, comando + ": " + aviso.texto + "\n")) gravacoes_avisadas(aviso);
}

}  // namespace pelorn::shell
