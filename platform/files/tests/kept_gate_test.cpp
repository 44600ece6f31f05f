// The gate of the kept copies: a copy goes only on proof about that copy
// (it still holds what was kept in it) and about the file (the one its
// record names, by its path, holding a whole content); a copy changed
// since it was kept stays and is named; every record settles or is named
// again.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kept_fixture.h"
#include "platform/files.h"
#include "platform/interrupted_save_texts.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;
using State = InterruptedSave::State;

class KeptGateTest : public InPlaceTest {
 protected:
  // The saves cut short the next start tells, as the user who saves.
  std::vector<InterruptedSave> next_start() const {
    std::vector<InterruptedSave> untold;
    const fs::path answer = folder_ / "untold";
    write(answer, "");
    if (::geteuid() == 0) {
      EXPECT_EQ(::chown(answer.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(as_saver([&] {
                std::string text;
                for (const InterruptedSave& s : untold_interrupted_saves()) {
                  text += std::to_string(static_cast<int>(s.state)) +
                          (s.ending == InterruptedSave::Ending::Failed ? " failed" : "") +
                          (s.saved_since ? " saved since" : "") + "\n";
                  for (const fs::path& p : s.changed_copies) text += p.string() + "\n";
                  for (const fs::path& p : s.unreadable_copies) text += "?" + p.string() + "\n";
                  text += "-\n";
                }
                write(answer, text);
                return 0;
              }),
              0);
    std::istringstream in(read(answer));
    fs::remove(answer);
    for (std::string line; std::getline(in, line);) {
      InterruptedSave s;
      s.state = static_cast<State>(std::stoi(line));
      s.saved_since = line.ends_with(" saved since");
      if (line.find(" failed") != std::string::npos) s.ending = InterruptedSave::Ending::Failed;
      while (std::getline(in, line) && line != "-")
        (line.starts_with("?") ? s.unreadable_copies : s.changed_copies).emplace_back(line.substr(line.starts_with("?")));
      untold.push_back(s);
    }
    return untold;
  }
  // Tells the user of the one save cut short there is, as the next start.
  static int tell() {
    const std::vector<InterruptedSave> untold = untold_interrupted_saves();
    if (untold.size() != 1) return 10 + static_cast<int>(untold.size());
    interrupted_save_told(untold[0]);
    return 0;
  }
  int save_whole() const { return replace_file(file_, writes("the table saved whole")) ? 0 : errno; }
  void make_writable(bool writable) const { ASSERT_EQ(::chmod(closed_.c_str(), writable ? 0755 : 0555), 0); }
  // The table saved afresh and its next save killed halfway, the user told
  // of the cut or not: what the cut left in the file.
  std::string cut_the_table(bool told_first) const {
    make_writable(true);
    write(file_, old_);
    give_to_saver(file_);
    make_writable(false);
    kill_a_save("the new table, whole");
    if (told_first) {
      EXPECT_EQ(as_saver([&] { return tell(); }), 0);
    }
    return read(file_);
  }
};

// What the user does to a copy he was named.
enum class Change { ResavedByRename, RewrittenInPlace, SameSizeTimesPutBack, SameBytesNewInode, Unreadable, Deleted };

const std::string kLine = "0190;10/2024;20/11/2024;999,99\n";

// Done as the user who saves: the copy saved again with a line added (a
// new file over its name, or the same one written over), copied onto
// itself as it is, or deleted.
void change(const fs::path& copy, Change how) {
  const fs::path aside = copy.string() + "-salvando";
  switch (how) {
    case Change::ResavedByRename:
      write(aside, read(copy) + kLine);
      fs::rename(aside, copy);
      break;
    case Change::RewrittenInPlace: write(copy, read(copy) + kLine); break;
    case Change::SameSizeTimesPutBack: {
      // One figure typed over another, its times put back as they were.
      const struct stat before = stat_of(copy);
      std::string text = read(copy);
      text[text.size() / 2] = text[text.size() / 2] == '7' ? '8' : '7';
      write(copy, text);
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ::utimensat(AT_FDCWD, copy.c_str(), times, 0);
      break;
    }
    case Change::Unreadable: ::chmod(copy.c_str(), 0); break;
    case Change::SameBytesNewInode:
      write(aside, read(copy));
      fs::rename(aside, copy);
      break;
    case Change::Deleted: fs::remove(copy); break;
  }
}

// Each way a copy may change, along each way its file settles: a copy
// that holds anything else than what was kept in it stays, and the next
// start (or the box of the file opened) names it as changed; one that
// still holds it may go; nothing else is lost.
TEST_F(KeptGateTest, ACopyChangedSinceItWasKeptStaysAndIsNamed) {
  enum class Road { WholeSaveInTheNoticesProcess, WholeSaveInALaterProcess, WrittenWholeNotice, OpenedCut };
  const std::string next = "the new table, whole";
  for (const Road road : {Road::WholeSaveInTheNoticesProcess, Road::WholeSaveInALaterProcess,
                          Road::WrittenWholeNotice, Road::OpenedCut})
    for (const Change how : {Change::ResavedByRename, Change::RewrittenInPlace, Change::SameSizeTimesPutBack,
                             Change::SameBytesNewInode, Change::Unreadable, Change::Deleted})
      for (const bool in_place : {true, false}) {
        SCOPED_TRACE("road " + std::to_string(static_cast<int>(road)) + ", change " +
                     std::to_string(static_cast<int>(how)) + (in_place ? ", in place" : ", by rename"));
        fs::remove_all(kept_folder());
        make_writable(true);
        const bool written = road == Road::WrittenWholeNotice;
        write(file_, written ? next : "the new");
        write_record(kept_folder(), "b", written ? "gravado " : "cortado ", old_, next, {}, "", file_);
        give_to_saver(file_);
        give_kept_folder_to_saver();
        make_writable(!in_place);
        const fs::path copy = kept_folder() / "b";
        const bool changes = how == Change::ResavedByRename || how == Change::RewrittenInPlace ||
                             how == Change::SameSizeTimesPutBack;
        std::string changed_to = old_ + kLine;
        if (how == Change::SameSizeTimesPutBack)
          changed_to[old_.size() / 2] = changed_to[old_.size() / 2] == '7' ? '8' : '7';
        changed_to.resize(how == Change::SameSizeTimesPutBack ? old_.size() : changed_to.size());
        switch (road) {
          case Road::WholeSaveInTheNoticesProcess:
            ASSERT_EQ(as_saver([&] {
                        if (const int told = tell()) return told;
                        change(copy, how);
                        return save_whole();
                      }),
                      0);
            break;
          case Road::WholeSaveInALaterProcess:
            ASSERT_EQ(as_saver([&] { return tell(); }), 0);
            ASSERT_EQ(as_saver([&] {
                        change(copy, how);
                        return 0;
                      }),
                      0);
            ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
            break;
          case Road::WrittenWholeNotice:
            // Changed while the notice that says it goes is read.
            ASSERT_EQ(as_saver([&] {
                        const std::vector<InterruptedSave> untold = untold_interrupted_saves();
                        if (untold.size() != 1 || untold[0].state != State::Whole || !untold[0].goes(copy)) return 1;
                        change(copy, how);
                        interrupted_save_told(untold[0]);
                        return 0;
                      }),
                      0);
            break;
          case Road::OpenedCut:
            ASSERT_EQ(as_saver([&] {
                        change(copy, how);
                        const std::optional<InterruptedSave> cut = interrupted_save_of_cut_file(file_);
                        if (!cut) return 1;
                        const bool named = std::find(cut->changed_copies.begin(), cut->changed_copies.end(), copy) !=
                                           cut->changed_copies.end();
                        if (named != changes) return 2;
                        const bool unread = std::find(cut->unreadable_copies.begin(), cut->unreadable_copies.end(),
                                                      copy) != cut->unreadable_copies.end();
                        if (unread != (how == Change::Unreadable)) return 3;
                        return save_whole();
                      }),
                      0);
            ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
            break;
        }
        const std::vector<InterruptedSave> untold = next_start();
        bool named_changed = false, named_unread = false;
        for (const InterruptedSave& s : untold) {
          named_changed = named_changed ||
                          std::find(s.changed_copies.begin(), s.changed_copies.end(), copy) != s.changed_copies.end();
          named_unread = named_unread || std::find(s.unreadable_copies.begin(), s.unreadable_copies.end(), copy) !=
                                             s.unreadable_copies.end();
        }
        if (how == Change::Unreadable) {
          // Not known changed: it stays, named as not read.
          ASSERT_EQ(::chmod(copy.c_str(), 0600), 0);
          EXPECT_EQ(read(copy), old_);
          EXPECT_TRUE(named_unread);
          EXPECT_FALSE(named_changed);
        } else if (changes) {
          ASSERT_TRUE(fs::exists(copy));
          EXPECT_EQ(read(copy), changed_to);
          EXPECT_TRUE(named_changed);
        } else {
          EXPECT_TRUE(!fs::exists(copy) || read(copy) == old_);
          EXPECT_FALSE(named_changed);
        }
      }
  make_writable(false);
}

// Every text that names the copies names a changed one as changed at its
// first mention, and once: never as a whole content, never to be copied
// back; one that could not be read, as not read; a changed copy is never
// said to go at the next whole save.
TEST(ChangedCopyTexts, EveryTextNamesAChangedCopyOnceAsChanged) {
  InterruptedSave s;
  s.file = "/home/u/out.csv";
  s.whole_copy = "/dados/b";
  s.new_copy = "/dados/c.novo";
  s.kept_copies = {s.whole_copy, s.new_copy};
  const std::string changed =
      "A cópia /dados/b foi alterada depois de guardada: não tem mais o último conteúdo inteiro dele que o programa "
      "guardou nela, e fica como está, sua.";
  const std::string unread = "A cópia /dados/b não pôde ser lida: não é possível saber se ela ainda tem o último "
                             "conteúdo inteiro dele que o programa guardou nela, e ela fica como está.";
  const auto count = [](const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  const std::string ate_quando = "fica até que você a apague, ou até que o programa grave";
  for (const bool unreadable : {false, true}) {
    s.changed_copies.clear();
    s.unreadable_copies.clear();
    (unreadable ? s.unreadable_copies : s.changed_copies) = {s.whole_copy};
    const std::string named = unreadable ? unread : changed;
    std::vector<std::pair<std::string, std::string>> texts;
    for (const State state : {State::Cut, State::Whole, State::Changed, State::Unknown, State::Emptied,
                              State::PuttingBack, State::HoldsNew, State::Untouched, State::Restored, State::Another}) {
      s.state = state;
      texts.emplace_back("state " + std::to_string(static_cast<int>(state)), interrupted_save_notice(s));
    }
    s.state = State::Whole;
    s.saved_since = true;
    texts.emplace_back("saved since", interrupted_save_notice(s));
    s.saved_since = false;
    s.state = State::Cut;
    texts.emplace_back("opened cut", cut_file_notice(s, "out.csv"));
    s.state = State::Emptied;
    texts.emplace_back("opened empty", emptied_file_notice(s, "out.csv"));
    for (const auto& [what, text] : texts) {
      SCOPED_TRACE(what + ": " + text);
      EXPECT_EQ(count(text, "/dados/b"), 1u);
      EXPECT_EQ(count(text, named), 1u);
      EXPECT_EQ(text.find("alterada"), unreadable ? std::string::npos : text.find(named) + named.find("alterada"));
      EXPECT_EQ(text.find("Copie esse conteúdo de volta"), std::string::npos);
      EXPECT_EQ(text.find("Copie um desses conteúdos"), std::string::npos);
      EXPECT_EQ(text.find("foi apagada"), std::string::npos);
      // The copy of the new content alone is said to stay as long as kept.
      if (what != "state 10" && text.find("apagada com este aviso") == std::string::npos) {
        EXPECT_NE(text.find(" A cópia guardada " + ate_quando), std::string::npos);
      }
    }
  }
  // Where the changed copy is the only one left, no text says how long
  // copies stay.
  s.kept_copies = {s.whole_copy};
  s.new_copy.clear();
  s.unreadable_copies.clear();
  s.changed_copies = {s.whole_copy};
  for (const State state : {State::Whole, State::Cut, State::Changed, State::Unknown}) {
    s.state = state;
    EXPECT_EQ(interrupted_save_notice(s).find(ate_quando), std::string::npos) << interrupted_save_notice(s);
  }
  s.state = State::Cut;
  EXPECT_EQ(cut_file_notice(s, "out.csv").find(ate_quando), std::string::npos);
  // Two changed copies, each named once.
  s.whole_copy = "/dados/b";
  s.new_copy = "/dados/c.novo";
  s.kept_copies = {s.whole_copy, s.new_copy, "/dados/a"};
  s.changed_copies = {s.whole_copy, s.new_copy, "/dados/a"};
  const std::string text = interrupted_save_notice(s);
  for (const char* copy : {"/dados/b ", "/dados/c.novo ", "/dados/a "})
    EXPECT_EQ(count(text, std::string("A cópia ") + copy + "foi alterada depois de guardada"), 1u) << text;
  EXPECT_EQ(count(text, "alterada"), 3u) << text;
}

// What is told of a save whose file the program saved whole since, or
// whose path it then saved with another file at it: a save that failed
// stays failed; the file, not looked at, is not said to be whole; the
// copies of a file no longer at its path stay until the user deletes them.
TEST(ChangedCopyTexts, ASaveToldAfterTheFileWasSavedAgain) {
  InterruptedSave s;
  s.file = "/home/u/out.csv";
  s.whole_copy = "/dados/b";
  s.new_copy = "/dados/b.novo";
  s.kept_copies = {s.whole_copy, s.new_copy};
  s.state = State::Whole;
  s.saved_since = true;
  for (const InterruptedSave::Ending ending : {InterruptedSave::Ending::Stopped, InterruptedSave::Ending::Failed}) {
    s.ending = ending;
    const std::string text = interrupted_save_notice(s);
    EXPECT_EQ(text.find("completo"), std::string::npos) << text;
    EXPECT_NE(text.find(", mas depois o programa gravou o arquivo de novo, inteiro."), std::string::npos) << text;
    EXPECT_EQ(text.find("encerrado à força") == std::string::npos, ending == InterruptedSave::Ending::Failed) << text;
    EXPECT_EQ(text.find(" falhou, mas depois") != std::string::npos, ending == InterruptedSave::Ending::Failed)
        << text;
  }
  s.ending = InterruptedSave::Ending::Stopped;
  s.saved_since = false;
  s.state = State::Another;
  const std::string text = interrupted_save_notice(s);
  EXPECT_NE(text.find("mas não era mais o mesmo arquivo"), std::string::npos) << text;
  EXPECT_NE(text.find("As cópias guardadas do arquivo que estava lá são /dados/b; /dados/b.novo."), std::string::npos)
      << text;
  EXPECT_NE(text.find("Nenhuma gravação as apaga: elas ficam até que você as apague."), std::string::npos) << text;
  EXPECT_EQ(text.find("completo"), std::string::npos) << text;
}

// Once named as changed, a copy is not named again: it is the user's, and
// no later save removes it. A save that failed (its file left empty) is
// still told as failed once the program saved the file whole since.
TEST_F(KeptGateTest, AChangedCopyIsNamedOnce) {
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "a failed save" : "a save cut short");
    fs::remove_all(kept_folder());
    make_writable(true);
    write(file_, failed ? "" : "the new");
    write_record(kept_folder(), "b", failed ? "vazio   " : "cortado ", old_, "the new table", {}, "", file_);
    give_to_saver(file_);
    give_kept_folder_to_saver();
    make_writable(false);
    const fs::path copy = kept_folder() / "b";
    ASSERT_EQ(as_saver([&] { return tell(); }), 0);
    ASSERT_EQ(as_saver([&] {
                change(copy, Change::ResavedByRename);
                return save_whole();
              }),
              0);
    const std::vector<InterruptedSave> untold = next_start();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].state, State::Whole);  // the program saved it whole since
    EXPECT_TRUE(untold[0].saved_since);
    EXPECT_EQ(untold[0].ending == InterruptedSave::Ending::Failed, failed);
    EXPECT_EQ(untold[0].changed_copies, std::vector<fs::path>{copy});
    ASSERT_EQ(as_saver([&] { return tell(); }), 0);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
    EXPECT_TRUE(next_start().empty());
    EXPECT_EQ(read(copy), old_ + kLine);
  }
}

// A copy changed before the user was first told of it is named changed by
// that notice, and not again once the program saves the file whole.
TEST_F(KeptGateTest, ACopyChangedBeforeItsFirstNoticeIsNamedOnce) {
  fs::remove_all(kept_folder());
  make_writable(true);
  write(file_, "the new");
  write_record(kept_folder(), "b", "cortado ", old_, "the new table", {}, "", file_);
  give_to_saver(file_);
  give_kept_folder_to_saver();
  make_writable(false);
  const fs::path copy = kept_folder() / "b";
  ASSERT_EQ(as_saver([&] {
              change(copy, Change::RewrittenInPlace);
              return 0;
            }),
            0);
  std::vector<InterruptedSave> untold = next_start();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].changed_copies, std::vector<fs::path>{copy});
  // Told a moment later, as a box is read.
  ::usleep(20000);
  ASSERT_EQ(as_saver([&] { return tell(); }), 0);
  ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
  EXPECT_TRUE(next_start().empty());
  EXPECT_EQ(read(copy), old_ + kLine);
}

// The copies a notice named whose file was then saved whole in the notice's
// own process by a rename (another inode, a content no record knows: the
// file put back from a copy, its group given back, a folder the user may
// write) settle at the next whole save of its path in a later process.
TEST_F(KeptGateTest, NamedCopiesSettleByTheNextWholeSaveOfTheirPath) {
  enum class Then { SavedByRename, PutBackThenSavedByRename };
  for (const Then then : {Then::SavedByRename, Then::PutBackThenSavedByRename})
    for (const bool later_in_place : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(then)) + (later_in_place ? ", in place" : ", by rename"));
      fs::remove_all(kept_folder());
      make_writable(true);
      write(file_, old_);
      give_to_saver(file_);
      make_writable(false);
      kill_a_save("the new table, whole");
      make_writable(true);
      ASSERT_EQ(as_saver([&] {
                  if (const int told = tell()) return told;
                  if (then == Then::PutBackThenSavedByRename) {
                    for (const auto& e : fs::directory_iterator(kept_folder()))
                      if (e.path().extension() == ".novo") {
                        fs::remove(file_);
                        fs::copy_file(e.path(), file_);
                      }
                  }
                  return save_whole();
                }),
                0);
      EXPECT_GT(kept_files(), 0);  // named in that process: kept while it runs
      EXPECT_TRUE(next_start().empty());
      make_writable(!later_in_place);
      ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
      EXPECT_EQ(kept_files(), 0);
      EXPECT_TRUE(next_start().empty());
    }
  make_writable(false);
}

// A file cut short, then no longer at its path (deleted, moved aside, or
// another file of another content put in its place), and a file saved
// whole under its name, before the user was told of the cut or after: no
// copy goes. The next start tells once that the file under that name was
// another, naming the copies of the one that was there; no later save of
// that path removes them. The file moved aside is still as the cut left it.
TEST_F(KeptGateTest, AFileNoLongerAtItsPathKeepsItsCopies) {
  enum class Gone { Deleted, MovedAside, AnotherInItsPlace };
  const fs::path aside = folder_ / "out-quebrado.csv";
  for (const Gone gone : {Gone::Deleted, Gone::MovedAside, Gone::AnotherInItsPlace})
    for (const bool told_first : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(gone)) + (told_first ? ", told first" : ", not told"));
      fs::remove_all(kept_folder());
      fs::remove(aside);
      const std::string cut = cut_the_table(told_first);
      make_writable(true);
      if (gone == Gone::MovedAside) fs::rename(file_, aside);
      else fs::remove(file_);
      if (gone == Gone::AnotherInItsPlace) {
        write(file_, "another table");
        give_to_saver(file_);
        make_writable(false);
      }
      const int copies = kept_files();
      ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
      EXPECT_EQ(kept_files(), copies);
      std::vector<InterruptedSave> untold = next_start();
      ASSERT_EQ(untold.size(), 1u);
      EXPECT_EQ(untold[0].state, State::Another);
      ASSERT_EQ(as_saver([&] { return tell(); }), 0);
      for (const bool in_place : {true, false}) {
        make_writable(!in_place);
        ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
        EXPECT_EQ(kept_files(), copies);
        EXPECT_TRUE(next_start().empty());
      }
      if (gone == Gone::MovedAside) {
        EXPECT_EQ(read(aside), cut);
      }
    }
  make_writable(false);
}

// A second name of a file cut short (a hard link elsewhere, as a backup
// made with links leaves) saved by rename leaves the file at the first as
// it was: none of its copies goes, and where the user was not told yet,
// the next start tells the cut. Saved in place through the second name,
// the file itself is written whole: its copies go. Saved itself by
// rename, it has no name left: they go too.
TEST_F(KeptGateTest, ASecondNameSavedByRenameLeavesTheFileAtTheFirst) {
  const fs::path backup = folder_ / "copia", link = backup / "out.csv";
  for (const bool told_first : {false, true})
    for (const bool link_in_place : {false, true}) {
      SCOPED_TRACE(std::string(told_first ? "told first" : "not told") + (link_in_place ? ", in place" : ", by rename"));
      fs::remove_all(kept_folder());
      if (fs::exists(backup)) {
        ASSERT_EQ(::chmod(backup.c_str(), 0755), 0);
      }
      fs::remove_all(backup);
      const std::string cut = cut_the_table(told_first);
      fs::create_directory(backup);
      give_to_saver(backup);
      fs::create_hard_link(file_, link);
      ASSERT_EQ(::chmod(backup.c_str(), link_in_place ? 0555 : 0755), 0);
      const int copies = kept_files();
      ASSERT_EQ(as_saver([&] { return replace_file(link, writes("the backup saved")) ? 0 : errno; }), 0);
      ASSERT_EQ(::chmod(backup.c_str(), 0755), 0);
      if (link_in_place) {
        EXPECT_EQ(read(file_), "the backup saved");
        EXPECT_EQ(kept_files(), 0);
        continue;
      }
      EXPECT_EQ(read(file_), cut);
      EXPECT_EQ(kept_files(), copies);
      const std::vector<InterruptedSave> untold = next_start();
      ASSERT_EQ(untold.size(), told_first ? 0u : 1u);
      if (!told_first) {
        EXPECT_EQ(untold[0].state, State::Cut);
      }
      make_writable(true);
      ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
      EXPECT_EQ(kept_files(), 0);
    }
  make_writable(false);
}

// A save of the same file cut short while the notice of an earlier one is
// read is not marked told with it: the next start tells it.
TEST_F(KeptGateTest, ACutMadeWhileANoticeIsReadIsToldAtTheNextStart) {
  fs::remove_all(kept_folder());
  make_writable(true);
  write(file_, old_);
  give_to_saver(file_);
  make_writable(false);
  kill_a_save("the first new table");
  const fs::path box = folder_ / "box";
  ASSERT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1) return 1;
              // The box is open: a script saves the file, and is killed.
              kill_a_save("the second new table");
              interrupted_save_told(untold[0]);
              return 0;
            }),
            0);
  const std::vector<InterruptedSave> untold = next_start();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, State::Cut);
}

// Where the disk keeps no time of birth (ext4 made with small inodes), a
// file is known by its inode and its path, and by a whole content, not an
// empty one: a file cut, then deleted; a file made anew takes its inode
// and is saved into, in place or by rename. Each rule keeps the copies on
// its own: another path's file, empty or holding the very content kept
// (the path rule), and an empty file at the same path, where the content
// kept was empty too (the empty-file rule). Needs the superuser and a loop
// device; skipped where there are none.
TEST_F(KeptGateTest, WithoutBirthTimesAnotherFilesSaveKeepsEveryCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs the superuser: skipped";
  const fs::path mounted = folder_ / "ext4";
  const MountedImage disk(folder_ / "ext4.img", mounted, "8M", "mkfs.ext4 -q -F -I 128");
  if (!disk.mounted()) GTEST_SKIP() << "no ext4 image can be made and mounted here: skipped";
  const fs::path folder = mounted / "d", file = folder / "out.csv";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  const struct {
    const char* what;
    const char* name;  // of the file made anew
    std::string kept, held;  // the content kept of the file cut; what the file made anew holds
    bool told;
  } cases[] = {
      {"another path, empty", "novo-calculo.csv", old_, "", true},
      {"another path, the content kept", "novo-calculo.csv", old_, old_, true},
      {"its path, empty, an empty content kept", "out.csv", "", "", false},
  };
  for (const auto& c : cases)
    for (const bool in_place : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (in_place ? ", saved in place" : ", saved by rename"));
      const fs::path other = folder / c.name;
      fs::remove_all(kept_folder());
      ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
      fs::remove(other);
      write(file, "");
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
      write_record(kept_folder(), "b", "cortado ", c.kept, "the new table", {}, "", file);
      if (c.told) fs::rename(kept_folder() / "b.registro", kept_folder() / "b.registro-avisado");
      const ino_t was = inode(file);
      fs::remove(file);
      write(other, c.held);
      ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
      if (inode(other) != was) GTEST_SKIP() << "the file made anew took another inode: skipped";
      ASSERT_EQ(::chmod(folder.c_str(), in_place ? 0555 : 0755), 0);
      give_kept_folder_to_saver();
      ASSERT_EQ(as_saver([&] { return replace_file(other, writes("a calculation")) ? 0 : errno; }), 0);
      EXPECT_EQ(read(other), "a calculation");
      EXPECT_EQ(names_in(kept_folder()),
                (std::vector<std::string>{"b", "b.novo", c.told ? "b.registro-avisado" : "b.registro"}));
      EXPECT_EQ(read(kept_folder() / "b"), c.kept);
    }
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

}  // namespace
}  // namespace pelorn
