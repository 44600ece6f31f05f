#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/numbers.h"

namespace pelorn::planilha {
namespace {

// What a stop signal's handler reads: set before it is installed, and with
// atomic stores after. The handler uses only calls safe in a signal.
constexpr int kSinaisDeParada[] = {SIGINT, SIGTERM, SIGQUIT};
struct sigaction g_anteriores[std::size(kSinaisDeParada)];
bool g_trocado[std::size(kSinaisDeParada)];
std::atomic<bool> g_em_uso{false};
std::atomic<int> g_descritor{-1};
std::atomic<std::size_t> g_mostrado{0};  // characters that the line may hold now
static_assert(std::atomic<std::size_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void escreve_tudo(int fd, const char* bytes, std::size_t n) {
  while (n > 0) {
    const ssize_t e = ::write(fd, bytes, n);
    if (e < 0 && errno == EINTR) continue;
    if (e <= 0) return;
    bytes += e;
    n -= static_cast<std::size_t>(e);
  }
}

// Blanks the line, puts back what the signal did before (a handler, or the
// default action) and sends it again: it is delivered so once this
// returns.
extern "C" void apaga_na_parada(int sinal) {
  const int salvo = errno;
  const int fd = g_descritor.load();
  std::size_t n = g_mostrado.load();
  if (fd >= 0 && n > 0) {
    static constexpr char kBrancos[] = "                                                                ";
    escreve_tudo(fd, "\r", 1);
    for (; n > 0; n -= std::min(n, sizeof kBrancos - 1)) escreve_tudo(fd, kBrancos, std::min(n, sizeof kBrancos - 1));
    escreve_tudo(fd, "\r", 1);
  }
  for (std::size_t i = 0; i < std::size(kSinaisDeParada); ++i)
    if (kSinaisDeParada[i] == sinal && g_trocado[i]) ::sigaction(sinal, &g_anteriores[i], nullptr);
  errno = salvo;
  ::raise(sinal);
}

// Installed over what each stop signal does, but where it is ignored;
// false when another progress line has them.
bool instala_sinais(int descritor) {
  if (g_em_uso.exchange(true)) return false;
  g_descritor.store(descritor);
  g_mostrado.store(0);
  struct sigaction acao {};
  acao.sa_handler = apaga_na_parada;
  sigemptyset(&acao.sa_mask);
  for (int s : kSinaisDeParada) sigaddset(&acao.sa_mask, s);
  for (std::size_t i = 0; i < std::size(kSinaisDeParada); ++i) {
    g_trocado[i] = false;
    if (::sigaction(kSinaisDeParada[i], nullptr, &g_anteriores[i]) != 0) continue;
    const bool ignorado = !(g_anteriores[i].sa_flags & SA_SIGINFO) && g_anteriores[i].sa_handler == SIG_IGN;
    if (!ignorado) g_trocado[i] = ::sigaction(kSinaisDeParada[i], &acao, nullptr) == 0;
  }
  return true;
}

// What each signal did before, where it is still ours.
void remove_sinais() {
  for (std::size_t i = 0; i < std::size(kSinaisDeParada); ++i) {
    struct sigaction agora {};
    if (g_trocado[i] && ::sigaction(kSinaisDeParada[i], nullptr, &agora) == 0 &&
        !(agora.sa_flags & SA_SIGINFO) && agora.sa_handler == apaga_na_parada)
      ::sigaction(kSinaisDeParada[i], &g_anteriores[i], nullptr);
    g_trocado[i] = false;
  }
  g_descritor.store(-1);
  g_em_uso.store(false);
}

}  // namespace

std::string quantidade(std::int64_t n) { return format_number(static_cast<double>(n), "###,###,###,###,##0"); }

Progresso::Progresso(std::ostream* terminal, std::size_t colunas, Relogio relogio, int descritor)
    : terminal_(terminal), colunas_(colunas), relogio_(std::move(relogio)) {
  if (terminal_ && descritor >= 0) com_sinais_ = instala_sinais(descritor);
}

Progresso::~Progresso() {
  limpa();
  if (com_sinais_) remove_sinais();
}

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
  if (com_sinais_) g_mostrado.store(0);
}

// The texts are in ASCII: their bytes are the columns they take.
void Progresso::mostra(std::string texto) {
  // A line longer than the terminal would wrap, and '\r' would go back to
  // its last part only.
  if (colunas_ > 1 && texto.size() >= colunas_) texto.resize(colunas_ - 1);
  const std::size_t sobra = mostrado_ > texto.size() ? mostrado_ - texto.size() : 0;
  // While it is written, the line holds the longer of the two.
  if (com_sinais_) g_mostrado.store(std::max(mostrado_, texto.size()));
  *terminal_ << '\r' << texto << std::string(sobra, ' ') << std::flush;
  mostrado_ = texto.size();
  if (com_sinais_) g_mostrado.store(mostrado_);
}

}  // namespace pelorn::planilha
