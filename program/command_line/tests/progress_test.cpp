// The progress line on a terminal, on a clock of the test's own: told by
// the time gone, not by the lines, rewritten in place, blanked before a
// message and at the end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <sstream>

#include "progress.h"

namespace pelorn::planilha {
namespace {

using namespace std::chrono_literals;

TEST(Progresso, ToldByTheClockRewrittenInPlaceAndBlanked) {
  std::ostringstream terminal;
  std::chrono::steady_clock::time_point agora{};
  const auto visto = [&] {
    const std::string t = terminal.str();
    terminal.str("");
    return t;
  };
  {
    Progresso p(&terminal, 0, [&] { return agora; });
    p.lendo(1);  // the first report at once
    EXPECT_EQ(visto(), "\rLendo a lista: 1 linha");
    for (int i = 2; i < 100'000; ++i) p.lendo(i);  // no time gone: nothing, however many lines
    agora += Progresso::kIntervalo - 1ms;
    p.lendo(100'000);
    EXPECT_EQ(visto(), "");
    agora += 1ms;
    p.lendo(100'001);
    EXPECT_EQ(visto(), "\rLendo a lista: 100.001 linhas");
    // The next phase at once, then again by the clock.
    p.calculando(0, 0, 1'048'574);
    p.calculando(12'345, 0, 1'048'574);
    EXPECT_EQ(visto(), "\rCalculando: 0 de 1.048.574 linhas");
    agora += Progresso::kIntervalo;
    p.calculando(12'345, 0, 1'048'574);
    EXPECT_EQ(visto(), "\rCalculando: 12.345 de 1.048.574 linhas");
    // A message: the line blanked first, written again at the next report.
    p.limpa();
    EXPECT_EQ(visto(), "\r" + std::string(38, ' ') + "\r");
    p.limpa();
    EXPECT_EQ(visto(), "");
    agora += Progresso::kIntervalo;
    p.calculando(12'346, 1, 1'048'574);
    EXPECT_EQ(visto(), "\rCalculando: 12.346 de 1.048.574 linhas, 1 recusada");
    // A shorter text covers what is left of the longer one.
    p.gravando();
    EXPECT_EQ(visto(), "\rGravando o arquivo..." + std::string(29, ' '));
  }
  // Gone: the line is blanked.
  EXPECT_EQ(visto(), "\r" + std::string(21, ' ') + "\r");

  // A narrow terminal: the text fits its width, so that '\r' goes back to
  // its start.
  Progresso estreito(&terminal, 20, [&] { return agora; });
  estreito.calculando(1, 0, 5);
  EXPECT_EQ(visto(), "\rCalculando: 1 de 5 ");
}

volatile std::sig_atomic_t g_recebido = 0;
extern "C" void recebe(int sinal) { g_recebido = sinal; }

// A stop signal blanks the line on the terminal's descriptor, with the
// system's writes alone, then goes to what the signal did before (here a
// handler of the test's, which stands for the one that removes a save's
// temporary files); a signal ignored stays so. Gone, the progress leaves
// the signals as it found them.
TEST(Progresso, AStopSignalBlanksTheLineThenDoesWhatItDidBefore) {
  int cano[2];
  ASSERT_EQ(::pipe2(cano, O_NONBLOCK), 0);
  const auto lido = [&] {
    std::string t;
    char bloco[256];
    for (ssize_t n; (n = ::read(cano[0], bloco, sizeof bloco)) > 0;) t.append(bloco, static_cast<std::size_t>(n));
    return t;
  };
  struct sigaction do_teste {}, anterior_int {}, anterior_term {};
  do_teste.sa_handler = recebe;
  ::sigaction(SIGINT, &do_teste, &anterior_int);
  do_teste.sa_handler = SIG_IGN;
  ::sigaction(SIGTERM, &do_teste, &anterior_term);
  std::ostringstream terminal;
  {
    Progresso p(&terminal, 0, std::chrono::steady_clock::now, cano[1]);
    ::raise(SIGINT);  // nothing shown: nothing written
    EXPECT_EQ(g_recebido, SIGINT);
    EXPECT_EQ(lido(), "");
  }
  for (const bool limpo : {false, true}) {
    SCOPED_TRACE(limpo);
    g_recebido = 0;
    Progresso p(&terminal, 0, std::chrono::steady_clock::now, cano[1]);
    Progresso outro(&terminal, 0, std::chrono::steady_clock::now, cano[1]);  // a second gets no signals
    p.lendo(120'000);
    outro.lendo(1);
    if (limpo) p.limpa();
    ::raise(SIGTERM);  // ignored
    EXPECT_EQ(lido(), "");
    ::raise(SIGINT);
    EXPECT_EQ(g_recebido, SIGINT);
    EXPECT_EQ(lido(), limpo ? "" : "\r" + std::string(std::string("Lendo a lista: 120.000 linhas").size(), ' ') + "\r");
  }
  struct sigaction agora {};
  ::sigaction(SIGINT, nullptr, &agora);
  EXPECT_EQ(agora.sa_handler, recebe);
  ::sigaction(SIGTERM, nullptr, &agora);
  EXPECT_EQ(agora.sa_handler, SIG_IGN);
  ::sigaction(SIGINT, &anterior_int, nullptr);
  ::sigaction(SIGTERM, &anterior_term, nullptr);
  ::close(cano[0]);
  ::close(cano[1]);
}

}  // namespace
}  // namespace pelorn::planilha
