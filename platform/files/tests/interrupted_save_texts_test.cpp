// What the user is told of a save in place that did not end, in every
// state the file may be found in and with every set of copies kept: each
// copy is named with what it holds, and where what the file holds now is
// not known, nothing is to be copied over it unchecked.
#include "platform/interrupted_save_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pelorn {
namespace {

namespace fs = std::filesystem;
using State = InterruptedSave::State;

const fs::path kFolder = "/home/ana/.local/share/Pelorn/Conteúdo anterior";

// The sentence of text that names path (from the full stop before it to
// the one after the path).
std::string sentence_naming(const std::string& text, const fs::path& path) {
  const std::size_t at = text.find(path.string());
  if (at == std::string::npos) return {};
  const std::size_t begin = text.rfind(". ", at);
  const std::size_t end = text.find(". ", at + path.string().size());
  return text.substr(begin == std::string::npos ? 0 : begin,
                     end == std::string::npos ? std::string::npos : end - begin);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Kept {
  bool whole, fresh;
  int others;
};

// The copies a notice decided go (decided), as the look that told state
// proved them kept elsewhere; else none (matched by digest only, or named
// to the user before): every copy stays.
InterruptedSave save_of(State state, const Kept& k, bool decided = true) {
  InterruptedSave s;
  s.file = "/srv/equipe/clientes/tabela.pvdcalc";
  s.state = state;
  // Newest first: this save's copies, then an earlier save's.
  if (k.fresh) s.new_copy = kFolder / "2026-12-15 10.00.00 b tabela.pvdcalc.novo";
  if (k.whole) s.whole_copy = kFolder / "2026-12-14 09.00.00 a tabela.pvdcalc";
  if (k.fresh) s.kept_copies.push_back(s.new_copy);
  for (int i = 0; i < k.others; ++i)
    s.kept_copies.push_back(kFolder / ("2026-12-15 10.00.00 b" + std::to_string(i) + " tabela.pvdcalc"));
  if (k.whole) s.kept_copies.push_back(s.whole_copy);
  if (!decided) return s;
  for (const fs::path& copy : s.kept_copies)
    if (state == State::Whole || ((state == State::Untouched || state == State::Restored) && copy == s.whole_copy) ||
        (state == State::HoldsNew && copy == s.new_copy))
      s.going.push_back({copy, state != State::Whole});
  return s;
}

// What every text must hold, whatever its place: each copy named with what
// it holds, how long they stay said once (and only where a copy stays).
// Exactly the copies the notice decided go are said to go.
void names_every_copy(const std::string& text, const InterruptedSave& s) {
  const bool whole = s.state == State::Whole;
  std::size_t staying = 0;
  for (const fs::path& copy : s.kept_copies) {
    const std::string sentence = sentence_naming(text, copy);
    ASSERT_FALSE(sentence.empty()) << copy << " not named in: " << text;
    EXPECT_EQ(sentence.find("apagad") != std::string::npos, s.goes(copy)) << sentence;
    if (!s.goes(copy)) ++staying;
    if (whole) continue;
    if (copy == s.whole_copy)
      EXPECT_TRUE(sentence.find("conteúdo anterior") != std::string::npos ||
                  sentence.find("último conteúdo inteiro") != std::string::npos ||
                  sentence.find("tinha antes") != std::string::npos)
          << sentence;
    else if (copy == s.new_copy) EXPECT_NE(sentence.find("conteúdo novo"), std::string::npos) << sentence;
    else EXPECT_NE(sentence.find("só o começo de um conteúdo"), std::string::npos) << sentence;
  }
  EXPECT_EQ(count(text, " fica até que você a apague"), staying == 0 ? 0U : 1U) << text;
}

TEST(InterruptedSaveTexts, EveryStateNamesEveryCopyAndAsksToCheckWhereTheFileIsNotKnown) {
  const State states[] = {State::Untouched, State::Cut,         State::Whole,      State::Emptied,
                          State::Changed,   State::Unknown,     State::Restored,   State::PuttingBack,
                          State::Uncompared, State::HoldsNew};
  const Kept kepts[] = {{false, false, 0}, {true, false, 0}, {false, true, 0},  {true, true, 0},
                        {true, true, 1},   {true, true, 2},  {false, false, 2}, {false, true, 1}};
  for (const State state : states) {
    const bool unknown = state == State::Changed || state == State::Unknown || state == State::Uncompared;
    for (const Kept& k : kepts)
      for (const bool decided : {true, false}) {
      const InterruptedSave s = save_of(state, k, decided);
      SCOPED_TRACE(::testing::Message() << "state " << static_cast<int>(state) << ", whole " << k.whole << ", new "
                                        << k.fresh << ", others " << k.others << ", decided " << decided);
      const std::string text = interrupted_save_notice(s);
      EXPECT_EQ(text.find("A gravação do arquivo " + s.file.string()), 0U) << text;
      names_every_copy(text, s);
      EXPECT_EQ(text.find("Se precisar, copie"), std::string::npos) << text;
      // Complete only where the program wrote it; no other program blamed
      // where none is known.
      EXPECT_EQ(text.find("completo") != std::string::npos, state == State::Whole) << text;
      EXPECT_EQ(text.find("outro programa:"), std::string::npos) << text;
      // A file cut or emptied by a window that was killed: copying a copy
      // back comes before saving again, which that window cannot.
      if ((state == State::Cut || state == State::Emptied || state == State::PuttingBack) && (k.whole || k.fresh)) {
        EXPECT_LT(text.find("opie"), text.find("rave o arquivo de novo")) << text;
      }
      if (unknown) {
        // The only word of copying is the check before it.
        EXPECT_EQ(text.find("opie"), std::string::npos) << text;
        EXPECT_NE(text.find(s.kept_copies.empty() ? "Confira o arquivo." : "Antes de copiar uma cópia guardada"),
                  std::string::npos)
            << text;
      }
      // The new content of a save that never reached the file is in its
      // copy only: the window that made it was killed, and cannot save it
      // again.
      if ((state == State::Untouched || state == State::Restored) && k.fresh) {
        EXPECT_EQ(text.find("rave o arquivo de novo"), std::string::npos) << text;
      }
      }
  }
}

// A file opened empty names both copies and which to put back to lose
// nothing; the state the save was found in does not change the box.
TEST(InterruptedSaveTexts, AFileOpenedEmptyNamesTheCopiesToPutBack) {
  const Kept kepts[] = {{true, true, 0}, {true, false, 0}, {false, true, 1}, {false, false, 1}, {false, false, 0}};
  for (const State state : {State::Emptied, State::Cut, State::PuttingBack})
    for (const Kept& k : kepts) {
      const InterruptedSave s = save_of(state, k);
      const std::string text = emptied_file_notice(s, "tabela.pvdcalc");
      SCOPED_TRACE(text);
      EXPECT_EQ(text.find("O arquivo \"tabela.pvdcalc\" está vazio"), 0U);
      names_every_copy(text, s);
      if (k.whole && k.fresh) {
        EXPECT_NE(text.find("a do conteúdo novo tem tudo o que essa gravação ia gravar"), std::string::npos);
      }
      EXPECT_EQ(text.find("abra-o de novo") != std::string::npos, !s.kept_copies.empty());
    }
}

// A file opened cut names every copy, what the file may hold, and which
// copy to put back to lose nothing; where it holds what no save wrote,
// the check before a copy goes over it.
TEST(InterruptedSaveTexts, AFileOpenedCutNamesTheCopiesToPutBack) {
  const Kept kepts[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
  const struct {
    State state;
    const char* holds;
  } cases[] = {
      {State::Cut, "pode ter só o começo do conteúdo novo."},
      {State::PuttingBack, "pode ter só o começo do conteúdo anterior."},
      {State::Changed, "não tem agora, inteiro, nem o conteúdo anterior nem o novo."},
  };
  for (const auto& c : cases)
    for (const Kept& k : kepts) {
      const InterruptedSave s = save_of(c.state, k);
      const std::string text = cut_file_notice(s, "tabela.pvdcalc");
      SCOPED_TRACE(text);
      EXPECT_EQ(text.find("O arquivo \"tabela.pvdcalc\" não está inteiro: uma gravação dele não terminou"), 0U);
      EXPECT_NE(text.find(c.holds), std::string::npos);
      names_every_copy(text, s);
      EXPECT_EQ(text.find("a do conteúdo novo tem tudo o que essa gravação ia gravar") != std::string::npos,
                k.whole && k.fresh);
      EXPECT_NE(text.find(", por exemplo no gerenciador de arquivos, e abra-o de novo"), std::string::npos);
      EXPECT_EQ(text.find("confira o que ele tem agora") != std::string::npos, c.state == State::Changed);
    }
}

// A notice says what happened, and only that: a file found empty is not
// said to hold a beginning; a torn file is told as a power cut leaves it,
// not as another program's change; a save that failed (the program told
// its error) is not told as a program killed, nor one killed as failed.
TEST(InterruptedSaveTexts, EachTellsWhatHappenedToTheFile) {
  using Ending = InterruptedSave::Ending;
  const struct {
    const char* what;
    State state;
    Ending ending;
    bool empty, torn;
    const char* says;
    std::vector<const char*> never;
    bool zeros = false;
  } cases[] = {
      {"cut before the first byte", State::Cut, Ending::Stopped, true, false,
       "antes do fim: o arquivo ficou vazio, sem nenhum byte do conteúdo novo.", {"começo"}},
      {"cut", State::Cut, Ending::Stopped, false, false,
       "antes do fim: o arquivo pode ter só o começo do conteúdo novo.", {"vazio", "zeros"}},
      {"stopped before the first byte put back", State::PuttingBack, Ending::FailedThenStopped, true, false,
       "enquanto repunha o conteúdo anterior dele: o arquivo ficou vazio, sem nenhum byte do conteúdo anterior.",
       {"começo"}},
      {"torn", State::Cut, Ending::Stopped, false, true,
       " foi interrompida por uma parada do computador (falta de energia, ou o sistema parou) antes que o conteúdo "
       "novo chegasse inteiro ao disco: o arquivo tem o começo do conteúdo novo e, no lugar do resto, só zeros.",
       {"outro programa", "alterado", "encerrado à força", "pode ter só"}},
      {"torn, zeros alone", State::Cut, Ending::Stopped, false, true,
       " foi interrompida por uma parada do computador (falta de energia, ou o sistema parou) antes que o conteúdo "
       "novo chegasse inteiro ao disco: o arquivo tem só zeros, sem nenhum byte do conteúdo novo.",
       {"tem o começo", "pode ter só"}, true},
      {"failed, the new content copied back", State::HoldsNew, Ending::Failed, false, false,
       " falhou (o programa avisou do erro e deixou o arquivo vazio), mas o arquivo tem agora o conteúdo novo "
       "inteiro (copiado de volta para ele).",
       {"interrompida", "encerrado à força", "registrada como terminada"}},
      {"failed, the old content copied back", State::Restored, Ending::Failed, false, false,
       " falhou (o programa avisou do erro e deixou o arquivo vazio), mas o arquivo tem de novo o conteúdo anterior "
       "inteiro.",
       {"interrompida", "encerrado à força"}},
      {"failed, then changed", State::Changed, Ending::Failed, false, false,
       " falhou (o programa avisou do erro e deixou o arquivo vazio), e o arquivo não tem agora nenhum conteúdo",
       {"interrompida", "encerrado à força"}},
      {"failed, then gone", State::Unknown, Ending::Failed, false, false,
       " falhou (o programa avisou do erro e deixou o arquivo vazio), e o arquivo não pôde ser examinado",
       {"interrompida", "encerrado à força"}},
      {"failed and stopped as it put back, the new content copied back", State::HoldsNew, Ending::FailedThenStopped,
       false, false,
       " falhou, e o programa foi encerrado à força (ou o computador desligou) enquanto repunha o conteúdo anterior "
       "dele, mas o arquivo tem agora o conteúdo novo inteiro (copiado de volta para ele).",
       {"interrompida"}},
      {"killed, the new content copied back", State::HoldsNew, Ending::Stopped, false, false,
       " foi interrompida (o programa foi encerrado à força ou o computador desligou), mas o arquivo tem agora o "
       "conteúdo novo inteiro (copiado de volta para ele, ou gravado antes que a gravação fosse registrada como "
       "terminada).",
       {"falhou"}},
      {"killed, the old content copied back", State::Restored, Ending::Stopped, false, false,
       " foi interrompida (o programa foi encerrado à força ou o computador desligou), mas o arquivo tem de novo o "
       "conteúdo anterior inteiro.",
       {"falhou"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InterruptedSave s = save_of(c.state, {true, true, 0});
    s.ending = c.ending;
    s.empty = c.empty;
    s.torn = c.torn;
    s.zeros = c.zeros;
    const std::string text = interrupted_save_notice(s);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    for (const char* never : c.never) EXPECT_EQ(text.find(never), std::string::npos) << never << " in: " << text;
    names_every_copy(text, s);
  }
}

// The box of a file opened empty or cut says how its save ended, and a
// torn file as a power cut leaves it.
TEST(InterruptedSaveTexts, TheBoxOfAFileOpenedSaysHowItsSaveEnded) {
  using Ending = InterruptedSave::Ending;
  const struct {
    const char* what;
    State state;
    Ending ending;
    bool torn;
    const char* says;
    const char* never;
    bool zeros = false;
  } cases[] = {
      {"emptied by a failure", State::Emptied, Ending::Failed, false,
       "está vazio: uma gravação dele não terminou (falhou, e o conteúdo anterior dele não pôde ser reposto).",
       "interrompida"},
      {"emptied by a cut", State::Emptied, Ending::Stopped, false,
       "está vazio: uma gravação dele não terminou (foi interrompida: o programa foi encerrado à força ou o "
       "computador desligou).",
       "falhou"},
      {"cut", State::Cut, Ending::Stopped, false,
       "não está inteiro: uma gravação dele não terminou (foi interrompida: o programa foi encerrado à força ou o "
       "computador desligou), e ele pode ter só o começo do conteúdo novo.",
       "falhou"},
      {"torn", State::Cut, Ending::Stopped, true,
       "não está inteiro: uma gravação dele não terminou (o computador desligou, ou o sistema parou, antes que o "
       "conteúdo novo chegasse inteiro ao disco), e ele tem o começo do conteúdo novo e, no lugar do resto, só zeros.",
       "pode ter sido alterado"},
      {"torn, zeros alone", State::Cut, Ending::Stopped, true,
       "conteúdo novo chegasse inteiro ao disco), e ele tem só zeros, sem nenhum byte do conteúdo novo.",
       "o começo", true},
      {"stopped as it put back", State::PuttingBack, Ending::FailedThenStopped, false,
       "não está inteiro: uma gravação dele não terminou (falhou, e o programa foi encerrado à força, ou o computador "
       "desligou, enquanto repunha o conteúdo anterior), e ele pode ter só o começo do conteúdo anterior.",
       "interrompida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InterruptedSave s = save_of(c.state, {true, true, 0});
    s.ending = c.ending;
    s.torn = c.torn;
    s.zeros = c.zeros;
    const std::string text =
        c.state == State::Emptied ? emptied_file_notice(s, "tabela.pvdcalc") : cut_file_notice(s, "tabela.pvdcalc");
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find(c.never), std::string::npos) << text;
    names_every_copy(text, s);
  }
}

}  // namespace
}  // namespace pelorn
