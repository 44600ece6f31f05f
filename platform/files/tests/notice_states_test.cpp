// What a file left by a save in place that did not end is told as, on
// real files: empty, a beginning, torn as a power cut leaves it, or
// changed; a failed save as failed whatever the user did after; and the
// room a save refused for want of room is told as the disk shows it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kept_fixture.h"
#include "platform/files.h"
#include "platform/interrupted_save_texts.h"
#include "platform/write_failures.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;
using State = InterruptedSave::State;

// A table of lines, bytes long.
std::string table(std::size_t bytes, char c) {
  std::string t(bytes, c);
  for (std::size_t i = 40; i < t.size(); i += 41) t[i] = '\n';
  return t;
}

// A file the user may write but not replace (its folder closed to him),
// saved in place as he saves it: an ordinary user's for the superuser's
// tests. Its old content is a table shorter than the new ones written.
class NoticeStatesTest : public InPlaceTest {
 protected:
  void SetUp() override {
    InPlaceTest::SetUp();
    write(file_, table_);
  }
  // The one notice of the next start, as a code: 0 where its state is
  // state and its text says says and none of never; else what differs.
  int the_notice(State state, const std::string& says, const std::vector<std::string>& never = {}) const {
    return as_saver([&] {
      const std::vector<InterruptedSave> untold = untold_interrupted_saves();
      if (untold.size() != 1) return 10 + static_cast<int>(untold.size());
      if (untold[0].state != state) return 30 + static_cast<int>(untold[0].state);
      const std::string text = interrupted_save_notice(untold[0]);
      if (text.find(says) == std::string::npos) return 2;
      for (const std::string& n : never)
        if (text.find(n) != std::string::npos) return 3;
      return 0;
    });
  }
  fs::path kept_ending(const std::string& end) const {
    for (const auto& e : fs::directory_iterator(kept_folder()))
      if (e.path().string().ends_with(end)) return e.path();
    return {};
  }

  const std::string table_ = table(9000, 'o');
};

// A save killed as it wrote, the file then found as the cut left it, as a
// power cut leaves it (its size on the disk, a beginning of its bytes, the
// rest zeros), or as another program left it.
TEST_F(NoticeStatesTest, ACutFileIsToldAsWhatItHolds) {
  const std::string next = table(12000, 'n');
  const std::string zeros(next.size() - 4096, '\0');
  const std::string power_cut = "falta de energia, ou o sistema parou";
  const struct {
    const char* what;
    std::string holds;
    State state;
    std::string says;
    std::vector<std::string> never;
  } cases[] = {
      {"nothing written", "", State::Cut, "antes do fim: o arquivo ficou vazio, sem nenhum byte do conteúdo novo.",
       {"começo", "zeros"}},
      {"a beginning written", next.substr(0, 5000), State::Cut,
       "antes do fim: o arquivo pode ter só o começo do conteúdo novo.", {"vazio", "zeros", power_cut}},
      {"a page, then zeros to the new content's size", next.substr(0, 4096) + zeros, State::Cut, power_cut,
       {"outro programa", "alterado", "encerrado à força", "só zeros, sem nenhum byte"}},
      {"a page, then a page of zeros", next.substr(0, 4096) + std::string(4096, '\0'), State::Cut, power_cut,
       {"outro programa", "alterado"}},
      // A power cut may leave none of the new bytes: no beginning is told.
      {"zeros alone", std::string(next.size(), '\0'), State::Cut,
       "o arquivo tem só zeros, sem nenhum byte do conteúdo novo.",
       {"outro programa", "alterado", "tem o começo do conteúdo novo"}},
      {"a page, zeros, then text", next.substr(0, 4096) + std::string(100, '\0') + "x", State::Changed,
       "outro programa", {power_cut}},
      {"longer than the new content", next.substr(0, 4096) + zeros + std::string(10, '\0'), State::Changed,
       "outro programa", {power_cut}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, table_);
    kill_a_save(next);
    ASSERT_EQ(read(file_), "");
    write(file_, c.holds);
    EXPECT_EQ(the_notice(c.state, c.says, c.never), 0);
  }
}

// A save whose write failed (the program told its error) and whose old
// content could not be put back left the file empty: told as failed, never
// as a program killed, whatever the user put back over the file.
TEST_F(NoticeStatesTest, AFailedSaveIsToldAsFailed) {
  const std::string next = table(3000, 'n');
  enum class Does { Nothing, CopiesNewBack, CopiesOldBack };
  const struct {
    const char* what;
    Does does;
    State state;
    std::string says;
  } cases[] = {
      {"left empty", Does::Nothing, State::Emptied,
       " falhou, e o conteúdo anterior dele não pôde ser reposto: o arquivo ficou vazio."},
      {"the new content copied back", Does::CopiesNewBack, State::HoldsNew,
       " falhou (o programa avisou do erro e deixou o arquivo vazio), mas o arquivo tem agora o conteúdo novo "
       "inteiro (copiado de volta para ele)."},
      {"the old content copied back", Does::CopiesOldBack, State::Restored,
       " falhou (o programa avisou do erro e deixou o arquivo vazio), mas o arquivo tem de novo o conteúdo anterior "
       "inteiro."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, table_);
    ASSERT_EQ(as_saver([&] { return replace_file(file_, writes(next)) ? 0 : errno; }, "pwrite=EIO"), EIO);
    ASSERT_EQ(read(file_), "");
    if (c.does == Does::CopiesNewBack) write(file_, read(kept_ending(".novo")));
    if (c.does == Does::CopiesOldBack) write(file_, table_);
    EXPECT_EQ(the_notice(c.state, "A gravação do arquivo " + file_.string() + c.says,
                         {"interrompida", "encerrado à força"}),
              0);
  }
}

// The figures of a text, in bytes (their last digit's worth left out: a
// room needed is told rounded up, a room free rounded down).
std::vector<double> rooms_in(const std::string& text) {
  std::vector<double> rooms;
  const std::regex figure("([0-9]+),([0-9]) (KB|MB)");
  for (std::sregex_iterator i(text.begin(), text.end(), figure), end; i != end; ++i)
    rooms.push_back((std::stod((*i)[1]) + std::stod((*i)[2]) / 10) * ((*i)[3] == "MB" ? 1 << 20 : 1 << 10));
  return rooms;
}

// A disk too full for a save's two kept copies: the save is refused, the
// file untouched, and the text tells what the copies take on that disk
// (whole blocks, their record's too), the new content waiting there where
// it is on that disk, and the room free as the user finds it once the save
// is over; the room needed always more than the room free. Needs the
// superuser to mount a small disk.
TEST_F(NoticeStatesTest, TheRoomToldIsTheRoomTheDiskShows) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs the superuser";
  const fs::path disk = folder_ / "disco";
  fs::create_directory(disk);
  if (std::system(("mount -t tmpfs -o size=1M tmpfs '" + disk.string() + "' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no disk can be mounted here";
  struct Unmount {
    fs::path at;
    ~Unmount() { static_cast<void>(std::system(("umount '" + at.string() + "' >/dev/null 2>&1").c_str())); }
  } unmount{disk};
  const fs::path home = disk / "home", waiting_here = disk / "tmp";
  for (const fs::path& p : {home, waiting_here}) {
    fs::create_directory(p);
    ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
  }
  const auto free_room = [&] {
    struct statvfs st{};
    return ::statvfs(disk.c_str(), &st) == 0 ? static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize)
                                             : -1.0;
  };
  // Two pages and a byte each: more bytes than free, fewer than the pages
  // the copies and their record take.
  const std::string old = table(4097, 'o'), next = table(4097, 'n');
  const struct {
    const char* what;
    fs::path waiting;  // the system's temporary folder, where the new content waits
    double free;       // free before the save
    bool tells_waiting;
  } cases[] = {
      {"the new content waiting on another disk", fs::temp_directory_path(), 12288, false},
      {"the new content waiting on the same disk", waiting_here, 20480, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(disk / "filler");
    fs::remove_all(home / "Conteúdo anterior");
    write(file_, old);
    const double room = free_room();
    ASSERT_GT(room, c.free);
    ASSERT_EQ(std::system(("fallocate -l " + std::to_string(static_cast<long long>(room - c.free)) + " '" +
                           (disk / "filler").string() + "'")
                              .c_str()),
              0);
    ASSERT_EQ(free_room(), c.free);
    const int result = as_saver([&] {
      ::setenv("TMPDIR", c.waiting.c_str(), 1);
      set_user_data_folder(home);
      if (replace_file(file_, writes(next))) return 0;
      const int reason = errno;
      if (last_save_failure().place != SaveFailure::Place::KeptCopies) return 250;
      const std::string text = save_failure_text(reason);
      const std::size_t from = text.find(c.tells_waiting ? "(as duas cópias e o conteúdo novo, que espera nesse "
                                                           "mesmo disco para ser gravado, precisam juntos de "
                                                         : "(as duas cópias precisam de ");
      if (from == std::string::npos) return 251;
      const std::string figures = text.substr(from, text.find(')', from) - from);
      if ((text.find("espaço para as duas cópias e o conteúdo novo") != std::string::npos) != c.tells_waiting)
        return 252;
      // One room needed, the whole of it, and the room free: the one read
      // against the other shows the refusal.
      const std::vector<double> rooms = rooms_in(figures);
      if (rooms.size() != 2U) return 253;
      if (rooms[0] <= rooms[1]) return 254;
      // The copies in whole pages, with their record's, and the waiting
      // content's two pages.
      if (rooms[0] != (c.tells_waiting ? 7 : 5) * 4096) return 246;
      // The room free as the disk shows it once the save is over (the
      // waiting content gone with it).
      return std::abs(rooms.back() - c.free) < 1024 ? reason : 247;
    });
    EXPECT_EQ(result, ENOSPC) << std::strerror(result);
    EXPECT_EQ(free_room(), c.free);
    EXPECT_EQ(read(file_), old);
  }
}

// A file that shares its blocks with another (a copy by reference) in a
// folder the user may write, but of a group he cannot give a new file: it
// is written in place, its new content waiting beside it on the same disk.
// Where the disk lacks room, the save is refused untouched, and the room
// told free is the room the user finds once it is over (the waiting
// content gone too); the room needed counts the waiting content, which a
// save makes again. Needs the superuser, btrfs and a loop device; skipped
// where there are none.
TEST_F(NoticeStatesTest, TheRoomOfASharedFileCountsTheWaitingContent) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs the superuser";
  const fs::path mounted = folder_ / "btrfs";
  const MountedImage disk(folder_ / "btrfs.img", mounted, "160M", "mkfs.btrfs -q");
  if (!disk.mounted()) GTEST_SKIP() << "no btrfs image can be made and mounted here";
  const fs::path folder = mounted / "d", file = folder / "out.csv";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  constexpr double kMega = 1 << 20;
  const std::string old = table(1 << 19, 'o'), next = table(4 << 20, 'n');
  write(file, old);
  ASSERT_EQ(::chown(file.c_str(), 65534, 0), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  if (std::system(("cp --reflink=always '" + file.string() + "' '" + (mounted / "copy").string() + "'").c_str()) != 0)
    GTEST_SKIP() << "no copy by reference here";
  const auto free_room = [&] {
    ::sync();
    struct statvfs st{};
    return ::statvfs(mounted.c_str(), &st) == 0 ? static_cast<double>(st.f_bavail) * st.f_frsize : 0.0;
  };
  // Room for the waiting content (4 MB), not for it and the new content
  // with its margin.
  const double room = free_room();
  ASSERT_GT(room, 7 * kMega);
  ASSERT_EQ(std::system(("fallocate -l " + std::to_string(static_cast<long long>(room - 6 * kMega)) + " '" +
                         (mounted / "filler").string() + "'")
                            .c_str()),
            0);
  const double before = free_room();
  const int result = as_saver([&] {
    if (replace_file(file, writes(next))) return 0;
    const int reason = errno;
    const SaveFailure& failure = last_save_failure();
    if (failure.place != SaveFailure::Place::SharedBlocks) return 250;
    if (save_failure_text(reason).find(", e do conteúdo novo, que espera nesse mesmo disco para ser gravado: são "
                                       "necessários ") == std::string::npos)
      return 251;
    if (failure.room_waiting < next.size() || failure.room_needed <= failure.room_free) return 252;
    // As the disk shows it once the save is over.
    return std::abs(static_cast<double>(failure.room_free) - before) < kMega / 2 ? reason : 253;
  });
  EXPECT_EQ(result, ENOSPC) << std::strerror(result);
  EXPECT_LT(std::abs(free_room() - before), kMega / 2);
  EXPECT_EQ(read(file), old);
}

}  // namespace
}  // namespace pelorn
