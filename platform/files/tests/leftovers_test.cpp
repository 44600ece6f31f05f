// The leftovers of saves killed half way that the next save in their
// folder removes: those recorded where the file system has no extended
// attributes (as FAT, which gives its files new numbers at each mount),
// and the database engine's files beside a leftover.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../descriptors.h"
#include "../leftovers.h"
#include "../plain_io.h"
#include "../save_owners.h"
#include "../temporary_names.h"
#include "../user_folders.h"
#include "platform/files.h"
#include "platform/testing/obey_permissions.h"

namespace pelorn::file_parts {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

bool is_there(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0;
}

// Makes what a killed save leaves under name in folder, and answers it
// open; the regular file a save makes unless told otherwise.
using Make = std::function<int(int folder, const std::string& name)>;

int make_file(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 && ::write(fd, "part", 4) != 4) return -1;
  return fd;
}

// What happens to the disk between the killed save and the next one: the
// same mount, a new mount, or a new mount where the folder keeps its device
// and inode numbers.
enum class Mount { Same, Again, AgainFolderKeepsNumbers };

std::string told(Mount mount) {
  return mount == Mount::Same    ? "the same mount"
         : mount == Mount::Again ? "mounted again"
                                 : "mounted again, the folder's numbers kept";
}

class LeftoversTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("pelorn-leftovers-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    folder_ = base_ / "Impostos";
    reset();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  // Starts again with an empty folder and no records.
  void reset() {
    fs::remove_all(base_);
    fs::create_directories(folder_);
    fs::create_directories(base_ / "dados");
    set_user_data_folder(base_ / "dados");
  }

  // A save in folder recorded as where its file cannot be marked, killed
  // once it made its file (by make, with the engine's journal beside it
  // where journal): the process of its record no longer runs.
  void killed_save(const fs::path& folder, const std::string& name, const Make& make = make_file,
                   bool journal = false) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const Fd at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      SaveRecord record;
      if (!record.begin(at.get(), name)) ::_exit(1);
      const int fd = make(at.get(), name);
      if (fd < 0) ::_exit(2);
      record.file_is(fd);
      if (journal) write(folder / (name + "-journal"), "the engine's");
      ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save's process ended with " << WEXITSTATUS(status);
  }

  // The folder as a new mount of its disk shows it: at the same path,
  // each file with the same name, owner and times, but other device and
  // inode numbers. The folder itself keeps its numbers where the file
  // system gives them again (the root folder of a FAT disk, which always
  // has the same inode on the same device; any folder where the numbers
  // are counted anew at each mount). The files and folder of the former
  // mount are kept aside, so that none of their numbers is given again.
  void mount_again(const fs::path& folder, bool folder_keeps_numbers = false) {
    const fs::path before = base_ / ("desmontado-" + std::to_string(++mounts_));
    if (folder_keeps_numbers) {
      fs::create_directory(before);
      for (const auto& entry : fs::directory_iterator(folder))
        fs::rename(entry.path(), before / entry.path().filename());
    } else {
      fs::rename(folder, before);
      fs::create_directory(folder);
    }
    for (const auto& entry : fs::directory_iterator(before)) {
      const fs::path copy = folder / entry.path().filename();
      struct stat st {};
      ASSERT_EQ(::lstat(entry.path().c_str(), &st), 0);
      if (S_ISFIFO(st.st_mode)) {
        ASSERT_EQ(::mkfifo(copy.c_str(), st.st_mode & 07777), 0);
      } else {
        fs::copy(entry.path(), copy, fs::copy_options::copy_symlinks);
      }
      ASSERT_EQ(::lchown(copy.c_str(), st.st_uid, st.st_gid), 0);
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, copy.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
  }

  void after(const fs::path& folder, Mount mount) {
    if (mount != Mount::Same) mount_again(folder, mount == Mount::AgainFolderKeepsNumbers);
  }

  // The clean-up of the next save in folder.
  static int next_save(const fs::path& folder) {
    const Fd at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return remove_leftovers(at.get());
  }

  // The only record's path, and its lines.
  fs::path record_path() const { return fs::directory_iterator(base_ / "dados" / "Salvamentos em curso")->path(); }
  std::vector<std::string> record_lines() const {
    std::ifstream in(record_path());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  int records() const {
    const fs::path records = base_ / "dados" / "Salvamentos em curso";
    return fs::exists(records) ? static_cast<int>(std::distance(fs::directory_iterator(records), {})) : 0;
  }

  fs::path base_;
  fs::path folder_;
  int mounts_ = 0;
};

// A killed save's file and the engine's journal beside it go at the next
// save in its folder, also where the disk was mounted again in between (a
// memory stick unplugged, a power cut), the folder with its former
// numbers or not; the user's files of names alike stay, and the records
// go, also that of a file the user removed.
TEST_F(LeftoversTest, ALeftoverGoesAtTheNextSaveAlsoAfterItsDiskIsMountedAgain) {
  for (const Mount mount : {Mount::Same, Mount::Again, Mount::AgainFolderKeepsNumbers}) {
    SCOPED_TRACE(told(mount));
    reset();
    const std::vector<std::string> users = {".partial-abc123", ".partial-abc123-journal", "data.db"};
    for (const std::string& name : users) write(folder_ / name, "the user's");
    killed_save(folder_, ".partial-q8w7e6", make_file, true);
    killed_save(folder_, ".partial-Zz9Yy8");
    fs::remove(folder_ / ".partial-Zz9Yy8");
    after(folder_, mount);
    EXPECT_EQ(records(), 2);

    EXPECT_EQ(next_save(folder_), 2);
    EXPECT_FALSE(is_there(folder_ / ".partial-q8w7e6"));
    EXPECT_FALSE(is_there(folder_ / ".partial-q8w7e6-journal"));
    for (const std::string& name : users) EXPECT_TRUE(is_there(folder_ / name)) << name;
    EXPECT_EQ(records(), 0);
  }
}

// Saves killed one after another, the disk mounted again after each: each
// save removes the leftover of the one before, and the last leaves none.
TEST_F(LeftoversTest, SavesKilledOneAfterAnotherOnADiskMountedAgainLeaveNothing) {
  for (const Mount mount : {Mount::Again, Mount::AgainFolderKeepsNumbers}) {
    SCOPED_TRACE(told(mount));
    reset();
    write(folder_ / ".partial-abc123", "the user's");
    for (int save = 0; save < 10; ++save) {
      next_save(folder_);
      killed_save(folder_, random_temporary_name());
      after(folder_, mount);
    }
    next_save(folder_);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{".partial-abc123"});
    EXPECT_EQ(records(), 0);
  }
}

// What a record names is removed only where it is the recorded file, or,
// on a disk mounted again, a regular file of the user's in the recorded
// folder, at its recorded path, written since: nothing else of that name,
// in that folder or another, however much it looks like it, neither at
// the next save nor later.
TEST_F(LeftoversTest, OnlyTheRecordedFileOfTheUsersOwnGoes) {
  const auto written_long_before = [](const fs::path& leftover) {
    struct stat st {};
    ASSERT_EQ(::stat(leftover.c_str(), &st), 0);
    const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 2 * 24 * 60 * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);
  };
  // Made before the leftover goes, so that it has another inode; as old
  // as the user's files are.
  const auto replace_with_users = [&](const fs::path& leftover) {
    write(leftover.string() + ".new", "the user's");
    fs::rename(leftover.string() + ".new", leftover);
    written_long_before(leftover);
  };
  const auto give_away = [](const fs::path& leftover) {
    ASSERT_EQ(::lchown(leftover.c_str(), kOtherUser, kOtherUser), 0);
  };
  const Make make_pipe = [](int folder, const std::string& name) {
    if (::mkfifoat(folder, name.c_str(), 0600) != 0) return -1;
    return ::openat(folder, name.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  };
  // A record that names a file of the user's, not a temporary file.
  const Make open_users = [](int folder, const std::string& name) {
    return ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
  };
  enum class Elsewhere { No, Link, Copy, Moved };
  const struct {
    const char* what;
    Mount mount;
    std::string name = ".partial-q8w7e6";
    Make make = make_file;
    std::function<void(const fs::path& leftover)> then = {};
    // The next save is in a folder of the same name elsewhere: given a
    // link to the leftover or a copy of it, or the recorded folder itself
    // moved there.
    Elsewhere elsewhere = Elsewhere::No;
    bool other_user = false;
  } cases[] = {
      {.what = "a file of the user's renamed into its place", .mount = Mount::Same, .then = replace_with_users},
      {.what = "a file of the user's renamed into its place",
       .mount = Mount::AgainFolderKeepsNumbers,
       .then = replace_with_users},
      {.what = "another user's", .mount = Mount::Same, .then = give_away, .other_user = true},
      {.what = "another user's", .mount = Mount::Again, .then = give_away, .other_user = true},
      {.what = "another user's", .mount = Mount::AgainFolderKeepsNumbers, .then = give_away, .other_user = true},
      {.what = "a pipe", .mount = Mount::Same, .make = make_pipe},
      {.what = "a pipe", .mount = Mount::Again, .make = make_pipe},
      {.what = "a pipe", .mount = Mount::AgainFolderKeepsNumbers, .make = make_pipe},
      {.what = "a file that is not a temporary one", .mount = Mount::Same, .name = "data.db", .make = open_users},
      {.what = "a file that is not a temporary one", .mount = Mount::Again, .name = "data.db", .make = open_users},
      {.what = "a file that is not a temporary one",
       .mount = Mount::AgainFolderKeepsNumbers,
       .name = "data.db",
       .make = open_users},
      {.what = "in a folder of the same name elsewhere", .mount = Mount::Same, .elsewhere = Elsewhere::Link},
      {.what = "in a folder of the same name elsewhere", .mount = Mount::Again, .elsewhere = Elsewhere::Copy},
      {.what = "in the recorded folder moved elsewhere",
       .mount = Mount::AgainFolderKeepsNumbers,
       .elsewhere = Elsewhere::Moved},
      {.what = "written long before its record", .mount = Mount::Again, .then = written_long_before},
      {.what = "written long before its record", .mount = Mount::AgainFolderKeepsNumbers, .then = written_long_before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + told(c.mount));
    if (c.other_user && ::geteuid() != 0) continue;  // only the superuser gives a file away
    reset();
    if (c.name == "data.db") write(folder_ / c.name, "the user's");
    killed_save(folder_, c.name, c.make);
    const fs::path other_folder = base_ / "outra" / folder_.filename();
    fs::create_directories(other_folder.parent_path());
    if (c.elsewhere == Elsewhere::Link || c.elsewhere == Elsewhere::Copy) {
      fs::create_directory(other_folder);
      if (c.elsewhere == Elsewhere::Link) fs::create_hard_link(folder_ / c.name, other_folder / c.name);
      else fs::copy(folder_ / c.name, other_folder / c.name);
    } else if (c.elsewhere == Elsewhere::Moved) {
      fs::rename(folder_, other_folder);
    }
    const fs::path kept = (c.elsewhere == Elsewhere::No ? folder_ : other_folder) / c.name;
    if (c.then) c.then(kept);
    after(c.elsewhere == Elsewhere::Moved ? other_folder : folder_, c.mount);
    const fs::path next = c.elsewhere == Elsewhere::No ? folder_ : other_folder;
    EXPECT_EQ(next_save(next), 0);
    EXPECT_TRUE(is_there(kept));
    // Nor later, once written again.
    ASSERT_EQ(::utimensat(AT_FDCWD, kept.c_str(), nullptr, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_EQ(next_save(next), 0);
    EXPECT_TRUE(is_there(kept));
  }
}

// A record goes only with its leftover, or where its folder no longer
// holds its name: not while the leftover cannot be looked up or removed
// for the moment, nor while it shows another owner (a disk that another
// mount gives to another user), nor where another disk shows a folder
// with the recorded numbers at another path (the root folders of two
// memory sticks plugged in one after the other). The next save that can
// removes the leftover.
TEST_F(LeftoversTest, ARecordStaysAsLongAsItsLeftover) {
  const fs::path other_folder = base_ / "outra" / "Impostos";
  const std::string name = ".partial-q8w7e6";
  const struct {
    const char* what;
    // Done after the killed save: answers the folder of the first save.
    std::function<fs::path()> hinder;
    std::function<void()> undo = {};
    bool obeying = false;    // the superuser too obeys the folder's permissions
    bool superuser = false;  // only the superuser gives a file away
  } cases[] = {
      {.what = "a leftover that cannot be looked up for the moment",
       .hinder =
           [&] {
             ::setenv("PELORN_FAILING_CALLS", ("fstatat=EIO@" + name).c_str(), 1);
             return folder_;
           },
       .undo = [] { ::unsetenv("PELORN_FAILING_CALLS"); }},
      {.what = "a leftover shown under another owner for the moment",
       .hinder =
           [&] {
             EXPECT_EQ(::lchown((folder_ / name).c_str(), kOtherUser, kOtherUser), 0);
             return folder_;
           },
       .undo = [&] { EXPECT_EQ(::lchown((folder_ / name).c_str(), ::geteuid(), ::getegid()), 0); },
       .superuser = true},
      {.what = "another disk with the folder's numbers",
       .hinder =
           [&] {
             fs::create_directories(other_folder.parent_path());
             fs::rename(folder_, other_folder);
             fs::create_directory(folder_);
             fs::rename(other_folder / name, folder_ / name);
             return other_folder;
           }},
      {.what = "a folder that cannot be written for the moment",
       .hinder =
           [&] {
             fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
             return folder_;
           },
       .undo = [&] { fs::permissions(folder_, fs::perms::owner_all); },
       .obeying = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.superuser && ::geteuid() != 0) continue;
    reset();
    killed_save(folder_, name);
    const fs::path first = c.hinder();
    {
      const pelorn::testing::ObeyPermissions obey;
      if (c.obeying && !obey.obeys()) GTEST_SKIP() << "the superuser cannot obey permissions here";
      EXPECT_EQ(next_save(first), 0);
    }
    EXPECT_EQ(records(), 1);
    if (c.undo) c.undo();
    EXPECT_EQ(next_save(folder_), 1);
    EXPECT_FALSE(is_there(folder_ / name));
    EXPECT_EQ(records(), 0);
  }
}

// A leftover on a disk mounted again under another time zone (FAT keeps
// local times) may seem written up to 26 hours (and FAT's two-second
// step) before its record was made: it goes; one written earlier still is
// the user's and stays.
TEST_F(LeftoversTest, ALeftoverMaySeemWrittenUpTo26HoursBeforeItsRecord) {
  constexpr std::time_t kSlack = 26 * 60 * 60 + 2;
  const std::string name = ".partial-q8w7e6";
  for (const Mount mount : {Mount::Again, Mount::AgainFolderKeepsNumbers}) {
    for (const auto& [earlier, goes] : {std::pair{kSlack, true}, std::pair{kSlack + 1, false}}) {
      SCOPED_TRACE(told(mount) + ", written " + std::to_string(earlier) + " s before its record");
      reset();
      killed_save(folder_, name);
      after(folder_, mount);
      const std::vector<std::string> lines = record_lines();
      ASSERT_EQ(lines.size(), 10u);
      const struct timespec times[2] = {{0, UTIME_OMIT}, {std::stoll(lines[8]) - earlier, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / name).c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
      EXPECT_EQ(next_save(folder_), goes ? 1 : 0);
      EXPECT_EQ(is_there(folder_ / name), !goes);
    }
  }
}

// A record of the form that earlier versions wrote (device and inode
// only) still knows its own folder by them: its file goes there, and the
// record goes with it, or where the folder no longer holds its file; a
// record not yet told its file stays.
TEST_F(LeftoversTest, RecordsOfTheFirstFormAreStillKnown) {
  const std::string name = ".partial-q8w7e6";
  const struct {
    const char* what;
    std::function<void()> then;
    bool file_told = true;
    int removed = 0;
    bool file_stays = false;
    int records_left = 0;
  } cases[] = {
      {.what = "its file left", .then = [] {}, .removed = 1},
      {.what = "its file removed by the user", .then = [&] { fs::remove(folder_ / name); }},
      {.what = "a file of the user's renamed into its place",
       .then =
           [&] {
             write(folder_ / "new", "the user's");
             fs::rename(folder_ / "new", folder_ / name);
           },
       .file_stays = true},
      {.what = "not yet told its file", .then = [] {}, .file_told = false, .file_stays = true, .records_left = 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    killed_save(folder_, name);
    const std::vector<std::string> lines = record_lines();
    ASSERT_EQ(lines.size(), 10u);
    std::string first_form = "pelorn-salvamento 1\n";
    for (const int i : {1, 2, 3, 4, 5, 6, 9})
      if (i != 9 || c.file_told) first_form += lines[i] + "\n";
    write(record_path(), first_form);
    c.then();
    EXPECT_EQ(next_save(folder_), c.removed);
    EXPECT_EQ(is_there(folder_ / name), c.file_stays);
    EXPECT_EQ(records(), c.records_left);
  }
}

// The database engine's files beside a leftover, marked or recorded, go
// with it only where they are regular files of the user's own.
TEST_F(LeftoversTest, OnlyTheUsersOwnFilesBesideALeftoverGo) {
  const Make marked = [](int folder, const std::string& name) {
    const int fd = make_file(folder, name);
    return fd >= 0 && hold_and_mark(fd, "data.db") ? fd : -1;
  };
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "recorded" : "marked");
    reset();
    const std::string name = ".partial-q8w7e6";
    if (!recorded) {
      const Fd at(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      const Fd probe(make_file(at.get(), ".partial-probe"));
      if (!hold_and_mark(probe.get(), "data.db")) GTEST_SKIP() << "no user attributes here";
      fs::remove(folder_ / ".partial-probe");
    }
    killed_save(folder_, name, recorded ? make_file : marked);
    if (!recorded) fs::remove_all(base_ / "dados" / "Salvamentos em curso");  // marked: known by its mark alone
    write(folder_ / (name + "-journal"), "the engine's");
    write(folder_ / (name + "-wal"), "another user's");
    ASSERT_EQ(::mkfifo((folder_ / (name + "-shm")).c_str(), 0600), 0);
    const bool superuser = ::geteuid() == 0;
    if (superuser) {
      ASSERT_EQ(::chown((folder_ / (name + "-wal")).c_str(), kOtherUser, kOtherUser), 0);
    }
    EXPECT_EQ(next_save(folder_), superuser ? 2 : 3);
    EXPECT_FALSE(is_there(folder_ / name));
    EXPECT_FALSE(is_there(folder_ / (name + "-journal")));
    EXPECT_EQ(is_there(folder_ / (name + "-wal")), superuser);
    EXPECT_TRUE(is_there(folder_ / (name + "-shm")));
  }
}

}  // namespace
}  // namespace pelorn::file_parts
