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
                  text += std::to_string(static_cast<int>(s.state)) + (s.saved_since ? " saved since" : "") + "\n";
                  for (const fs::path& p : s.changed_copies) text += p.string() + "\n";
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
      while (std::getline(in, line) && line != "-") s.changed_copies.emplace_back(line);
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
};

// What the user does to a copy he was named.
enum class Change { ResavedByRename, RewrittenInPlace, SameBytesNewInode, Deleted };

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
    for (const Change how : {Change::ResavedByRename, Change::RewrittenInPlace, Change::SameBytesNewInode,
                             Change::Deleted})
      for (const bool in_place : {true, false}) {
        SCOPED_TRACE("road " + std::to_string(static_cast<int>(road)) + ", change " +
                     std::to_string(static_cast<int>(how)) + (in_place ? ", in place" : ", by rename"));
        fs::remove_all(kept_folder());
        make_writable(true);
        const bool written = road == Road::WrittenWholeNotice;
        write(file_, written ? next : "the new");
        write_record(kept_folder(), "b", written ? "gravado " : "cortado ", old_, next, {}, "", file_);
        ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
        give_kept_folder_to_saver();
        make_writable(!in_place);
        const fs::path copy = kept_folder() / "b";
        const bool changes = how == Change::ResavedByRename || how == Change::RewrittenInPlace;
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
                        return save_whole();
                      }),
                      0);
            ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
            break;
        }
        const std::vector<InterruptedSave> untold = next_start();
        bool named_changed = false;
        for (const InterruptedSave& s : untold)
          named_changed = named_changed ||
                          std::find(s.changed_copies.begin(), s.changed_copies.end(), copy) != s.changed_copies.end();
        if (changes) {
          ASSERT_TRUE(fs::exists(copy));
          EXPECT_EQ(read(copy), old_ + kLine);
          EXPECT_TRUE(named_changed);
        } else {
          EXPECT_TRUE(!fs::exists(copy) || read(copy) == old_);
          EXPECT_FALSE(named_changed);
        }
      }
  make_writable(false);
}

// Every text that names the copies names a changed one as changed, and
// says it stays.
TEST(ChangedCopyTexts, EveryTextNamesAChangedCopy) {
  InterruptedSave s;
  s.file = "/home/u/out.csv";
  s.whole_copy = "/dados/b";
  s.new_copy = "/dados/b.novo";
  s.kept_copies = {s.whole_copy, s.new_copy};
  s.changed_copies = {s.whole_copy};
  const std::string one =
      " A cópia /dados/b foi alterada depois de guardada: não tem mais o conteúdo que o programa guardou nela, e "
      "fica como está, sua.";
  for (const State state : {State::Cut, State::Whole, State::Changed, State::Unknown}) {
    s.state = state;
    EXPECT_TRUE(interrupted_save_notice(s).ends_with(one)) << interrupted_save_notice(s);
  }
  s.state = State::Cut;
  EXPECT_TRUE(cut_file_notice(s, "out.csv").ends_with(one));
  s.state = State::Emptied;
  EXPECT_TRUE(emptied_file_notice(s, "out.csv").ends_with(one));
  s.changed_copies = {s.whole_copy, s.new_copy};
  EXPECT_NE(interrupted_save_notice(s).find(" As cópias /dados/b; /dados/b.novo foram alteradas depois de guardadas"),
            std::string::npos);
  s.changed_copies.clear();
  EXPECT_EQ(interrupted_save_notice(s).find("alterada"), std::string::npos);
  // Saved whole by the program since it was cut short.
  s.state = State::Whole;
  s.saved_since = true;
  EXPECT_NE(interrupted_save_notice(s).find(", mas depois o programa gravou o arquivo de novo, inteiro"),
            std::string::npos);
  // A changed copy is never said to go at the next whole save: where it is
  // the only one left, no text says how long copies stay; beside another,
  // that one alone is counted.
  const std::string ate_quando = "fica até que você a apague, ou até que o programa grave";
  s.kept_copies = {s.whole_copy};
  s.new_copy.clear();
  s.changed_copies = {s.whole_copy};
  for (const State state : {State::Whole, State::Cut, State::Changed, State::Unknown}) {
    s.state = state;
    EXPECT_EQ(interrupted_save_notice(s).find(ate_quando), std::string::npos) << interrupted_save_notice(s);
  }
  s.state = State::Cut;
  EXPECT_EQ(cut_file_notice(s, "out.csv").find(ate_quando), std::string::npos);
  s.new_copy = "/dados/b.novo";
  s.kept_copies = {s.whole_copy, s.new_copy};
  EXPECT_NE(interrupted_save_notice(s).find(" A cópia guardada " + ate_quando), std::string::npos)
      << interrupted_save_notice(s);
}

// Once named as changed, a copy is not named again: it is the user's, and
// no later save removes it.
TEST_F(KeptGateTest, AChangedCopyIsNamedOnce) {
  fs::remove_all(kept_folder());
  make_writable(true);
  write(file_, "the new");
  write_record(kept_folder(), "b", "cortado ", old_, "the new table", {}, "", file_);
  ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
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
  EXPECT_EQ(untold[0].changed_copies, std::vector<fs::path>{copy});
  ASSERT_EQ(as_saver([&] { return tell(); }), 0);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
  EXPECT_TRUE(next_start().empty());
  EXPECT_EQ(read(copy), old_ + kLine);
}

// The copies a notice named whose file was then saved whole in the notice's
// own process by a rename (another inode, a content no record knows: the
// file put back from a copy, its group given back, a folder the user may
// write), or written anew where it was deleted, settle at the next whole
// save of its path in a later process; and the program's own output is
// never told as changed by another program.
TEST_F(KeptGateTest, NamedCopiesSettleByTheNextWholeSaveOfTheirPath) {
  enum class Then { SavedByRename, PutBackThenSavedByRename, DeletedThenWrittenAnew };
  for (const Then then : {Then::SavedByRename, Then::PutBackThenSavedByRename, Then::DeletedThenWrittenAnew})
    for (const bool later_in_place : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(then)) + (later_in_place ? ", in place" : ", by rename"));
      fs::remove_all(kept_folder());
      make_writable(true);
      write(file_, old_);
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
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
                  if (then == Then::DeletedThenWrittenAnew) fs::remove(file_);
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

// A file cut short, then deleted and written anew by the program (or one
// of another content in its place saved whole) before the user was told:
// the next start tells the save cut short and that the program saved the
// file whole since, not a file changed by another program; every copy
// stays, named, until the next whole save of its path.
TEST_F(KeptGateTest, TheProgramsOwnOutputIsToldAsSavedWholeSince) {
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted, written anew" : "another content in its place, saved in place");
    fs::remove_all(kept_folder());
    make_writable(true);
    write(file_, old_);
    ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    make_writable(false);
    kill_a_save("the new table, whole");
    make_writable(true);
    if (deleted) {
      fs::remove(file_);
    } else {
      fs::remove(file_);
      write(file_, "another table");
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
      make_writable(false);
    }
    const int copies = kept_files();
    ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
    EXPECT_EQ(kept_files(), copies);
    const std::vector<InterruptedSave> untold = next_start();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].state, State::Whole);
    EXPECT_TRUE(untold[0].saved_since);
    ASSERT_EQ(as_saver([&] { return tell(); }), 0);
    EXPECT_EQ(kept_files(), copies);
    ASSERT_EQ(as_saver([&] { return save_whole(); }), 0);
    EXPECT_EQ(kept_files(), 0);
    EXPECT_TRUE(next_start().empty());
  }
  make_writable(false);
}

// A save of the same file cut short while the notice of an earlier one is
// read is not marked told with it: the next start tells it.
TEST_F(KeptGateTest, ACutMadeWhileANoticeIsReadIsToldAtTheNextStart) {
  fs::remove_all(kept_folder());
  make_writable(true);
  write(file_, old_);
  ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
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
// file cut at its first write, told, then deleted; an empty file of
// another name made in its folder takes its inode and is saved into, in
// place or by rename: no copy of the file cut goes, nor its record. Needs
// the superuser and a loop device; skipped where there are none.
TEST_F(KeptGateTest, WithoutBirthTimesAnotherFilesSaveKeepsEveryCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs the superuser: skipped";
  const fs::path mounted = folder_ / "ext4";
  const MountedImage disk(folder_ / "ext4.img", mounted, "8M", "mkfs.ext4 -q -F -I 128");
  if (!disk.mounted()) GTEST_SKIP() << "no ext4 image can be made and mounted here: skipped";
  const fs::path folder = mounted / "d", file = folder / "out.csv", other = folder / "novo-calculo.csv";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  for (const bool in_place : {true, false}) {
    SCOPED_TRACE(in_place ? "saved in place" : "saved by rename");
    fs::remove_all(kept_folder());
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    fs::remove(other);
    write(file, "");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    write_record(kept_folder(), "b", "cortado ", old_, "the new table", {}, "", file);
    fs::rename(kept_folder() / "b.registro", kept_folder() / "b.registro-avisado");
    const ino_t was = inode(file);
    fs::remove(file);
    write(other, "");
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
    if (inode(other) != was) GTEST_SKIP() << "the file made anew took another inode: skipped";
    ASSERT_EQ(::chmod(folder.c_str(), in_place ? 0555 : 0755), 0);
    give_kept_folder_to_saver();
    ASSERT_EQ(as_saver([&] { return replace_file(other, writes("a calculation")) ? 0 : errno; }), 0);
    EXPECT_EQ(read(other), "a calculation");
    EXPECT_EQ(names_in(kept_folder()), (std::vector<std::string>{"b", "b.novo", "b.registro-avisado"}));
  }
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
}

}  // namespace
}  // namespace pelorn
