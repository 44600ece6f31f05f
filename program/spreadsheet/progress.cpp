/*
 * Shows one status line on a terminal that rewrites itself for the reading, calculating and
 * writing phases, at most once per kIntervalo. Each phase method asks na_hora, which lets a new
 * phase show at once and otherwise waits for the interval to pass. mostra rewrites from the start
 * of the line after '\r'. limpa, also run by the destructor, blanks the line. With no terminal
 * nothing is shown.
 */
#include "progress.h"

#include "platform/numbers.h"

namespace pelorn::planilha {

std::string quantidade(std::int64_t n) { return format_number(static_cast<double>(n), "###,###,###,###,##0"); }

Progresso::Progresso(std::ostream* terminal, std::size_t colunas, Relogio relogio)
    : terminal_(terminal), colunas_(colunas), relogio_(std::move(relogio)) {}

Progresso::~Progresso() { limpa(); }

bool Progresso::na_hora(Fase fase) {
  if (!terminal_) return false;
  const auto agora = relogio_();
  if (fase == fase_ && agora < proxima_) return false;
  fase_ = fase;
  proxima_ = agora + kIntervalo;
  return true;
}

void Progresso::lendo(std::int64_t linhas) {
  if (na_hora(Fase::Lendo)) mostra("Lendo a lista: " + quantidade(linhas) + (linhas == 1 ? " linha" : " linhas"));
}

void Progresso::calculando(std::int64_t feitas, std::int64_t recusadas, std::int64_t total) {
  if (na_hora(Fase::Calculando))
    mostra("Calculando: " + quantidade(feitas) + " de " + quantidade(total) + (total == 1 ? " linha" : " linhas") +
           (recusadas == 0 ? "" : ", " + quantidade(recusadas) + (recusadas == 1 ? " recusada" : " recusadas")));
}

void Progresso::gravando() {
  if (na_hora(Fase::Gravando)) mostra("Gravando o arquivo...");
}

void Progresso::limpa() {
  if (!terminal_ || mostrado_ == 0) return;
  *terminal_ << '\r' << std::string(mostrado_, ' ') << '\r' << std::flush;
  mostrado_ = 0;
}

// The texts are in ASCII: their bytes are the columns they take.
void Progresso::mostra(std::string texto) {
  // A line longer than the terminal would wrap, and '\r' would go back to
  // its last part only.
  if (colunas_ > 1 && texto.size() >= colunas_) texto.resize(colunas_ - 1);
  // Spaces cover the rest of a longer earlier text: after 12 characters, a 9-character text is
  // followed by 3 spaces.
  const std::size_t sobra = mostrado_ > texto.size() ? mostrado_ - texto.size() : 0;
  *terminal_ << '\r' << texto << std::string(sobra, ' ') << std::flush;
  mostrado_ = texto.size();
}

}  // namespace pelorn::planilha
