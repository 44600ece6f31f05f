#include "platform/interrupted_save_texts.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace pelorn {
namespace {

namespace fs = std::filesystem;
using State = InterruptedSave::State;
using Ending = InterruptedSave::Ending;

constexpr const char* kInicio = "A gravação do arquivo ";
constexpr const char* kCausa = " foi interrompida (o programa foi encerrado à força ou o computador desligou)";
constexpr const char* kFalha = " falhou, e o conteúdo anterior dele não pôde ser reposto: o arquivo ficou vazio.";

// How the save ended, after "A gravação do arquivo X", where the state
// does not tell it: a save is said to have failed only where the program
// told the user of its failure.
std::string como_terminou(const InterruptedSave& s) {
  switch (s.ending) {
    case Ending::Failed: return " falhou (o programa avisou do erro e deixou o arquivo vazio)";
    case Ending::FailedThenStopped:
      return " falhou, e o programa foi encerrado à força (ou o computador desligou) enquanto repunha o conteúdo "
             "anterior dele";
    case Ending::Stopped: break;
  }
  return kCausa;
}

// The same, in the box of the file opened.
std::string por_que_nao_terminou(const InterruptedSave& s) {
  switch (s.ending) {
    case Ending::Failed: return "falhou, e o conteúdo anterior dele não pôde ser reposto";
    case Ending::FailedThenStopped:
      return "falhou, e o programa foi encerrado à força, ou o computador desligou, enquanto repunha o conteúdo "
             "anterior";
    case Ending::Stopped: break;
  }
  return s.torn ? "o computador desligou, ou o sistema parou, antes que o conteúdo novo chegasse inteiro ao disco"
                : "foi interrompida: o programa foi encerrado à força ou o computador desligou";
}

// The copies kept of a file, by what they hold: those that still hold what
// the program kept in them, and those that no longer do (changed since, or
// not readable), each named as such where it would have been named, and
// never again.
struct Copias {
  fs::path inteira;              // the last whole content the program knows of
  fs::path nova;                 // the new content the save was writing, whole
  std::vector<fs::path> outras;  // a beginning of a content, or an older one
  fs::path inteira_fora, nova_fora;  // the same copies, changed or unreadable: the user's, they stay
  std::vector<fs::path> outras_fora;
  std::vector<fs::path> alteradas, ilegiveis;
  std::size_t quantas() const { return (inteira.empty() ? 0 : 1) + (nova.empty() ? 0 : 1) + outras.size(); }
  bool alguma_fora() const { return !inteira_fora.empty() || !nova_fora.empty() || !outras_fora.empty(); }
  bool fora(const fs::path& p) const {
    return std::find(alteradas.begin(), alteradas.end(), p) != alteradas.end() ||
           std::find(ilegiveis.begin(), ilegiveis.end(), p) != ilegiveis.end();
  }
};

Copias copias_de(const InterruptedSave& s) {
  Copias c;
  c.alteradas = s.changed_copies;
  c.ilegiveis = s.unreadable_copies;
  (c.fora(s.whole_copy) ? c.inteira_fora : c.inteira) = s.whole_copy;
  (c.fora(s.new_copy) ? c.nova_fora : c.nova) = s.new_copy;
  for (const fs::path& p : s.kept_copies)
    if (p != s.whole_copy && p != s.new_copy) (c.fora(p) ? c.outras_fora : c.outras).push_back(p);
  // A copy whose name now holds no regular file (a folder, a link) is none
  // of the copies listed: named among the others.
  for (const auto* lista : {&c.alteradas, &c.ilegiveis})
    for (const fs::path& p : *lista)
      if (p != s.whole_copy && p != s.new_copy &&
          std::find(s.kept_copies.begin(), s.kept_copies.end(), p) == s.kept_copies.end())
        c.outras_fora.push_back(p);
  return c;
}

// A copy that no longer holds what the program kept in it (o_que), named
// so once: changed, or not readable.
std::string como_esta(const Copias& c, const fs::path& p, const std::string& o_que) {
  if (p.empty()) return {};
  if (std::find(c.ilegiveis.begin(), c.ilegiveis.end(), p) != c.ilegiveis.end())
    return " A cópia " + p.string() + " não pôde ser lida: não é possível saber se ela ainda tem " + o_que +
           " que o programa guardou nela, e ela fica como está.";
  return " A cópia " + p.string() + " foi alterada depois de guardada: não tem mais " + o_que +
         " que o programa guardou nela, e fica como está, sua.";
}

std::string inteira_fora(const Copias& c) { return como_esta(c, c.inteira_fora, "o último conteúdo inteiro dele"); }
std::string nova_fora(const Copias& c) { return como_esta(c, c.nova_fora, "o conteúdo novo"); }

std::string nova(const Copias& c, const char* como) {
  if (c.nova.empty()) return nova_fora(c);
  return std::string(" O conteúdo novo ") + como + " está guardado, inteiro, em " + c.nova.string() + ".";
}

std::string outras(const Copias& c) {
  std::string texto;
  if (!c.outras.empty()) {
    texto = c.outras.size() == 1 ? " Outra cópia guardada dele (que pode ter só o começo de um conteúdo, ou "
                                   "um conteúdo mais antigo): "
                                 : " Outras cópias guardadas dele, da mais nova para a mais antiga (que podem "
                                   "ter só o começo de um conteúdo, ou conteúdos mais antigos): ";
    for (std::size_t i = 0; i < c.outras.size(); ++i) texto += (i ? "; " : "") + c.outras[i].string();
    texto += ".";
  }
  for (const fs::path& p : c.outras_fora) texto += como_esta(c, p, "o conteúdo");
  return texto;
}

// How long the copies that still hold what was kept in them stay, said
// once: until the user deletes one, or the program saves that same file
// whole again.
std::string ate_quando(const Copias& c) {
  if (c.quantas() == 0) return {};
  return std::string(c.quantas() == 1 ? " A cópia guardada" : " Cada cópia guardada") +
         " fica até que você a apague, ou até que o programa grave esse mesmo arquivo de novo, inteiro.";
}

// Copying a content back over a file that holds a beginning, or nothing:
// only a copy that still holds what was kept in it.
std::string copie_de_volta(const Copias& c) {
  if (!c.inteira.empty() && !c.nova.empty())
    return " Copie um desses conteúdos de volta para ele, ou grave o arquivo de novo.";
  if (!c.inteira.empty()) return " Copie esse conteúdo de volta para ele, ou grave o arquivo de novo.";
  if (!c.nova.empty()) return " Copie esse conteúdo novo de volta para ele, ou grave o arquivo de novo.";
  return " Grave o arquivo de novo.";
}

// The new content of a save that did not reach the file, kept only in its
// copy: a window killed as it saved cannot save it again.
std::string nova_nao_gravada(const Copias& c) {
  return " O conteúdo novo não foi gravado nele, mas está guardado, inteiro, em " + c.nova.string() +
         ". Se quiser esse conteúdo, copie essa cópia por cima do arquivo.";
}

// The copy of the old content, which the file holds again whole: it goes
// as the user is told where the notice says so (the file holds it byte for
// byte); else it stays, named.
std::string anterior_igual(const InterruptedSave& s, const Copias& c) {
  if (c.inteira.empty()) return inteira_fora(c);
  if (!s.goes(c.inteira))
    return " O conteúdo anterior dele continua guardado, inteiro, em " + c.inteira.string() + ".";
  return " A cópia do conteúdo anterior dele, igual ao que ele tem agora, em " + c.inteira.string() +
         ", não é mais necessária e é apagada com este aviso.";
}

// The copy of the new content, which the file holds whole though its save
// did not record it written: it goes where the notice says so (the file
// holds it byte for byte); else it stays, named.
std::string nova_igual(const InterruptedSave& s, const Copias& c) {
  if (c.nova.empty()) return nova_fora(c);
  if (!s.goes(c.nova)) return " O conteúdo novo continua guardado, inteiro, em " + c.nova.string() + ".";
  return " A cópia do conteúdo novo, igual ao que ele tem agora, em " + c.nova.string() +
         ", não é mais necessária e é apagada com este aviso.";
}

// Every copy that no longer holds what was kept in it, each named so.
std::string todas_fora(const InterruptedSave& s, const Copias& c) {
  std::vector<fs::path> fora;
  for (const fs::path& p : s.kept_copies)
    if (c.fora(p)) fora.push_back(p);
  for (const fs::path& p : c.outras_fora)
    if (std::find(fora.begin(), fora.end(), p) == fora.end()) fora.push_back(p);
  std::string texto;
  for (const fs::path& p : fora)
    texto += como_esta(c, p, p == s.whole_copy ? "o último conteúdo inteiro dele"
                             : p == s.new_copy ? "o conteúdo novo"
                                               : "o conteúdo");
  return texto;
}

// Every copy of a file its save wrote whole that the notice says goes;
// those named to the user before stay, named; those changed or unreadable
// stay, named so.
std::string apagadas_e_que_ficam(const InterruptedSave& s, const Copias& c) {
  std::vector<fs::path> vao, ficam;
  for (const fs::path& p : s.kept_copies)
    if (!c.fora(p)) (s.goes(p) ? vao : ficam).push_back(p);
  std::string texto;
  if (vao.size() == 1)
    texto += " A cópia guardada dele, em " + vao[0].string() + ", não é mais necessária e é apagada com este aviso.";
  else if (!vao.empty()) {
    texto += " As cópias guardadas dele (";
    for (std::size_t i = 0; i < vao.size(); ++i) texto += (i ? "; " : "") + vao[i].string();
    texto += ") não são mais necessárias e são apagadas com este aviso.";
  }
  if (ficam.size() == 1) texto += " Continua guardada dele a cópia " + ficam[0].string() + ".";
  else if (!ficam.empty()) {
    texto += " Continuam guardadas dele as cópias ";
    for (std::size_t i = 0; i < ficam.size(); ++i) texto += (i ? "; " : "") + ficam[i].string();
    texto += ".";
  }
  return texto + todas_fora(s, c);
}

// The copies that stay once those the notice says go are gone.
Copias que_ficam(const InterruptedSave& s, Copias c) {
  if (s.goes(c.inteira)) c.inteira.clear();
  if (s.goes(c.nova)) c.nova.clear();
  std::erase_if(c.outras, [&](const fs::path& p) { return s.goes(p); });
  return c;
}

// Every copy of a file whose content now is not known, and the check
// before any of them is copied over it: what it holds may be the only
// record of what another program, or a colleague, saved since.
std::string copias_a_conferir(const Copias& c, State estado) {
  if (c.quantas() == 0 && !c.alguma_fora()) return " Nenhuma cópia dele está mais guardada. Confira o arquivo.";
  std::string texto;
  if (!c.inteira.empty())
    texto += " O último conteúdo inteiro dele que o programa conhece está guardado em " + c.inteira.string() + ".";
  else texto += inteira_fora(c);
  texto += nova(c, "que a gravação ia gravar");
  texto += outras(c);
  if (c.quantas() == 0) return texto + " Confira o arquivo.";
  if (estado == State::Unknown)
    texto +=
        " Antes de copiar uma cópia guardada para o lugar dele, confira o que está lá: um arquivo com esse nome "
        "pode ser novo, gravado por outro programa ou por outra pessoa, e ser o único registro do que foi gravado "
        "nele.";
  else
    texto +=
        " Antes de copiar uma cópia guardada por cima dele, confira o que ele tem agora: pode ser o único registro "
        "do que outro programa, ou outra pessoa, gravou nele depois.";
  return texto + ate_quando(c);
}

std::string aviso(const InterruptedSave& s);

// A save cut short whose file the program saved whole since: what is left
// of its copies stays, named. The file is not looked at: it is not said
// to be whole now.
std::string gravado_depois(const InterruptedSave& s) {
  const Copias c = copias_de(s);
  return kInicio + s.file.string() + (s.ending == Ending::Stopped ? std::string(kCausa) : std::string(" falhou")) +
         ", mas depois o programa gravou o arquivo de novo, inteiro." + apagadas_e_que_ficam(s, c) +
         ate_quando(que_ficam(s, c));
}

// A save cut short whose path the program then saved with another file at
// it (the file of the save moved, deleted or replaced): its copies are of
// the file that was there, and stay until the user deletes them.
std::string outro_arquivo(const InterruptedSave& s) {
  const Copias c = copias_de(s);
  std::string texto = "Uma gravação do arquivo " + s.file.string() +
                      " não terminou. Depois, o programa gravou um arquivo com esse nome, mas não era mais o mesmo "
                      "arquivo: o daquela gravação tinha sido movido, apagado ou substituído por outro.";
  std::vector<fs::path> ficam;
  for (const fs::path& p : s.kept_copies)
    if (!c.fora(p)) ficam.push_back(p);
  if (!ficam.empty()) {
    texto += ficam.size() == 1 ? " A cópia guardada do arquivo que estava lá é " : " As cópias guardadas do arquivo "
                                                                                   "que estava lá são ";
    for (std::size_t i = 0; i < ficam.size(); ++i) texto += (i ? "; " : "") + ficam[i].string();
    texto += ".";
    if (!c.inteira.empty())
      texto += " O último conteúdo inteiro dele que o programa conhece é o de " + c.inteira.string() + ".";
  }
  texto += todas_fora(s, c);
  if (!ficam.empty())
    texto += ficam.size() == 1 ? " Nenhuma gravação a apaga: ela fica até que você a apague."
                               : " Nenhuma gravação as apaga: elas ficam até que você as apague.";
  return texto;
}

}  // namespace

std::string interrupted_save_notice(const InterruptedSave& s) {
  if (s.state == State::Another) return outro_arquivo(s);
  return s.state == State::Whole && s.saved_since ? gravado_depois(s) : aviso(s);
}

namespace {

std::string aviso(const InterruptedSave& s) {
  const Copias c = copias_de(s);
  const std::string arquivo = kInicio + s.file.string() + kCausa;
  const std::string terminou = kInicio + s.file.string() + como_terminou(s);
  switch (s.state) {
    case State::Untouched:
      return arquivo + " antes que o arquivo fosse alterado: ele ficou como estava, com o conteúdo anterior inteiro." +
             (c.nova.empty() ? " O conteúdo novo não foi gravado. Grave o arquivo de novo." + nova_fora(c)
                             : nova_nao_gravada(c)) +
             anterior_igual(s, c) + outras(c) + ate_quando(que_ficam(s, c));
    case State::Restored:
      return terminou + ", mas o arquivo tem de novo o conteúdo anterior inteiro." +
             (c.nova.empty() ? " Nada foi perdido, e o conteúdo novo não foi gravado. Se quiser, grave o "
                               "arquivo de novo." +
                                   nova_fora(c)
                             : " Nada foi perdido." + nova_nao_gravada(c)) +
             anterior_igual(s, c) + outras(c) + ate_quando(que_ficam(s, c));
    case State::Whole:
      return arquivo +
             " depois que o conteúdo novo já estava gravado inteiro: o arquivo está completo, e não é preciso "
             "fazer nada." +
             apagadas_e_que_ficam(s, c) + ate_quando(que_ficam(s, c));
    case State::HoldsNew:
      return terminou + ", mas o arquivo tem agora o conteúdo novo inteiro (copiado de volta para ele" +
             (s.ending == Ending::Stopped ? ", ou gravado antes que a gravação fosse registrada como terminada)."
                                          : ").") +
             nova_igual(s, c) +
             (c.inteira.empty() ? inteira_fora(c)
                                : " O conteúdo anterior dele continua guardado, inteiro, em " + c.inteira.string() +
                                      ".") +
             outras(c) + ate_quando(que_ficam(s, c));
    case State::Emptied:
      return kInicio + s.file.string() + kFalha +
             (!c.inteira.empty() ? " O último conteúdo inteiro dele está guardado em " + c.inteira.string() + "."
              : c.inteira_fora.empty()
                  ? std::string(" O conteúdo anterior dele estava guardado numa cópia que foi apagada.")
                  : inteira_fora(c)) +
             nova(c, "que a gravação ia gravar") + outras(c) + copie_de_volta(c) + ate_quando(c);
    case State::PuttingBack:
      return kInicio + s.file.string() + como_terminou(s) +
             (s.empty ? ": o arquivo ficou vazio, sem nenhum byte do conteúdo anterior."
                      : ": o arquivo pode ter só o começo do conteúdo anterior.") +
             (!c.inteira.empty() ? " O último conteúdo inteiro dele está guardado em " + c.inteira.string() + "."
              : c.inteira_fora.empty() ? std::string(" A cópia do conteúdo anterior que estava guardada foi apagada.")
                                       : inteira_fora(c)) +
             nova(c, "que a gravação ia gravar") + outras(c) + copie_de_volta(c) + ate_quando(c);
    case State::Changed:
      return terminou +
             ", e o arquivo não tem agora nenhum conteúdo que o programa possa reconhecer: pode ter sido alterado "
             "depois, ou substituído por outro arquivo, ou a cópia com que ele seria comparado não existe mais. "
             "Não é possível saber se ele está inteiro." +
             copias_a_conferir(c, s.state);
    case State::Unknown:
      return terminou +
             ", e o arquivo não pôde ser examinado agora: ele não existe mais, há no lugar dele algo que não é um "
             "arquivo comum, está num disco que não está conectado ou numa pasta da rede que não respondeu a tempo, ou "
             "não pode ser lido. Se ele está num disco ou numa pasta da rede, conecte o disco ou confira a rede: o "
             "programa examina o arquivo de novo a cada início e avisa uma vez o que encontrar." +
             copias_a_conferir(c, s.state);
    case State::Uncompared:
      return terminou +
             ", e o arquivo não pôde ser comparado a tempo com as cópias guardadas (é grande demais, ou está numa "
             "pasta da rede lenta): não é possível saber se ele está inteiro. Este aviso não se repete, e os "
             "próximos inícios não esperam mais por ele." +
             copias_a_conferir(c, s.state);
    case State::Another: return outro_arquivo(s);
    case State::Cut: break;
  }
  // Torn as a power cut leaves a file: its size reached the disk, and its
  // bytes only in part.
  std::string texto =
      s.torn ? kInicio + s.file.string() +
                   " foi interrompida por uma parada do computador (falta de energia, ou o sistema parou) antes que "
                   "o conteúdo novo chegasse inteiro ao disco: o arquivo tem " +
                   (s.zeros ? std::string("só zeros, sem nenhum byte do conteúdo novo")
                            : std::string("o começo do conteúdo novo e, no lugar do resto, só zeros"))
      : s.empty ? arquivo + " antes do fim: o arquivo ficou vazio, sem nenhum byte do conteúdo novo"
                : arquivo + " antes do fim: o arquivo pode ter só o começo do conteúdo novo";
  texto += !c.inteira.empty() ? ". O último conteúdo inteiro dele está guardado em " + c.inteira.string() + "."
           : c.inteira_fora.empty() ? ", e a cópia do conteúdo anterior que estava guardada foi apagada."
                                    : "." + inteira_fora(c);
  // The window that was saving it was closed with the save: copying a
  // content back comes first.
  return texto + nova(c, "que estava sendo gravado") + outras(c) + copie_de_volta(c) + ate_quando(c);
}

}  // namespace

std::string emptied_file_notice(const InterruptedSave& s, std::string_view name) {
  const Copias c = copias_de(s);
  std::string texto = "O arquivo \"" + std::string(name) + "\" está vazio: uma gravação dele não terminou (" +
                      por_que_nao_terminou(s) + ").";
  if (!c.inteira.empty())
    texto += " O conteúdo que ele tinha antes está guardado, inteiro, em " + c.inteira.string() + ".";
  else texto += inteira_fora(c);
  texto += nova(c, "que a gravação ia gravar") + outras(c);
  const std::string onde = ", por exemplo no gerenciador de arquivos, e abra-o de novo";
  if (!c.inteira.empty() && !c.nova.empty())
    texto += " Copie por cima dele a cópia que você quer" + onde +
             ": a do conteúdo novo tem tudo o que essa gravação ia gravar.";
  else if (!c.inteira.empty() || !c.nova.empty()) texto += " Copie esse arquivo por cima dele" + onde + ".";
  else if (!c.outras.empty())
    texto += (c.outras.size() == 1 ? " Se ela tiver o conteúdo certo, copie-a por cima dele"
                                   : " Se uma delas tiver o conteúdo certo, copie-a por cima dele") +
             onde + ".";
  else if (!c.alguma_fora()) texto += " Nenhuma cópia dele está mais guardada.";
  return texto + ate_quando(c);
}

std::string cut_file_notice(const InterruptedSave& s, std::string_view name) {
  const Copias c = copias_de(s);
  std::string texto = "O arquivo \"" + std::string(name) + "\" não está inteiro: uma gravação dele não terminou (" +
                      por_que_nao_terminou(s) + ")";
  if (s.state == State::Cut && s.torn)
    texto += s.zeros ? ", e ele tem só zeros, sem nenhum byte do conteúdo novo."
                     : ", e ele tem o começo do conteúdo novo e, no lugar do resto, só zeros.";
  else if (s.state == State::Cut) texto += ", e ele pode ter só o começo do conteúdo novo.";
  else if (s.state == State::PuttingBack) texto += ", e ele pode ter só o começo do conteúdo anterior.";
  else texto += ", e ele não tem agora, inteiro, nem o conteúdo anterior nem o novo.";
  if (!c.inteira.empty()) texto += " O último conteúdo inteiro dele está guardado em " + c.inteira.string() + ".";
  else texto += inteira_fora(c);
  texto += nova(c, "que a gravação ia gravar") + outras(c);
  // What it holds may have been changed after the save: it may be worth
  // keeping before a copy goes over it.
  if (s.state != State::Cut && s.state != State::PuttingBack)
    texto += " Antes de copiar uma cópia guardada por cima dele, confira o que ele tem agora: ele pode ter sido "
             "alterado depois dessa gravação.";
  const std::string onde = ", por exemplo no gerenciador de arquivos, e abra-o de novo";
  if (!c.inteira.empty() && !c.nova.empty())
    texto += " Copie por cima dele a cópia que você quer" + onde +
             ": a do conteúdo novo tem tudo o que essa gravação ia gravar.";
  else if (!c.inteira.empty() || !c.nova.empty()) texto += " Copie esse arquivo por cima dele" + onde + ".";
  return texto + ate_quando(c);
}

}  // namespace pelorn
