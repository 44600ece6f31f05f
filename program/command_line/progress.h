// The progress of the list command told on the terminal: one line on the
// standard error, rewritten in place ('\r') a few times a second, by the
// clock and not by the count of lines (a line takes from microseconds to
// milliseconds), at once when the work passes from reading to calculating
// to writing, and blanked before anything else is written there, the
// summary among them. The command makes one only when the standard error
// is a terminal that the table is not written to: a file or a pipe gets
// nothing of it. A stop signal (Ctrl+C, SIGTERM, SIGQUIT) blanks the line
// too, then does what it did before (the removal of a save's temporary
// files, the end of the program).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace pelorn::planilha {

// A count as the command's messages write it: 1.048.574.
std::string quantidade(std::int64_t n);

class Progresso {
 public:
  using Relogio = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kIntervalo{250};

  // Told on `terminal` (nothing at all when null), in lines of at most
  // `colunas` characters (0: the width is not known). `descritor`, when
  // given, is the terminal's descriptor, where a stop signal blanks the
  // line while this lives (one at a time: a second gets no signals).
  explicit Progresso(std::ostream* terminal, std::size_t colunas = 0, Relogio relogio = std::chrono::steady_clock::now,
                     int descritor = -1);
  ~Progresso();
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

  // The first reading of the list: its lines read so far (the number of
  // debts is not known yet).
  void lendo(std::int64_t linhas);
  // The calculation: lines done, refused among them, of how many.
  void calculando(std::int64_t feitas, std::int64_t recusadas, std::int64_t total);
  // The output file being written whole, after the last line (a workbook
  // of many lines takes a while).
  void gravando();
  // Blanks the line, before a message; the next report writes it again.
  void limpa();

 private:
  enum class Fase { Nenhuma, Lendo, Calculando, Gravando };
  // Whether a report of the phase is due now: the first of each phase at
  // once.
  bool na_hora(Fase fase);
  void mostra(std::string texto);

  std::ostream* terminal_;
  std::size_t colunas_;
  Relogio relogio_;
  Fase fase_ = Fase::Nenhuma;
  std::chrono::steady_clock::time_point proxima_{};
  std::size_t mostrado_ = 0;  // characters on the line now
  bool com_sinais_ = false;   // the stop signals blank this one's line
};

}  // namespace pelorn::planilha
