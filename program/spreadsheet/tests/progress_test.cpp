// The progress line on a terminal, on a clock of the test's own: told by
// the time gone, not by the lines, rewritten in place, blanked before a
// message and at the end.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelorn::planilha
