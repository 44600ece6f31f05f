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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../file_parts.h"
#include "platform/files.h"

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
  // inode numbers. The folder of the former mount is kept aside, so that
  // none of its numbers is given again.
  void mount_again(const fs::path& folder) {
    const fs::path before = base_ / ("desmontado-" + std::to_string(++mounts_));
    fs::rename(folder, before);
    fs::create_directory(folder);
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

  // The clean-up of the next save in folder.
  static int next_save(const fs::path& folder) {
    const Fd at(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return remove_leftovers(at.get());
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
// memory stick unplugged, a power cut); the user's files of names alike
// stay, and the records go, also that of a file the user removed.
TEST_F(LeftoversTest, ALeftoverGoesAtTheNextSaveAlsoAfterItsDiskIsMountedAgain) {
  for (const bool mounted_again : {false, true}) {
    SCOPED_TRACE(mounted_again ? "mounted again" : "the same mount");
    reset();
    const std::vector<std::string> users = {".partial-abc123", ".partial-abc123-journal", "data.db"};
    for (const std::string& name : users) write(folder_ / name, "the user's");
    killed_save(folder_, ".partial-q8w7e6", make_file, true);
    killed_save(folder_, ".partial-Zz9Yy8");
    fs::remove(folder_ / ".partial-Zz9Yy8");
    if (mounted_again) mount_again(folder_);
    EXPECT_EQ(records(), 2);

    EXPECT_EQ(next_save(folder_), 2);
    EXPECT_FALSE(is_there(folder_ / ".partial-q8w7e6"));
    EXPECT_FALSE(is_there(folder_ / ".partial-q8w7e6-journal"));
    for (const std::string& name : users) EXPECT_TRUE(is_there(folder_ / name)) << name;
    EXPECT_EQ(records(), 0);
  }
}

// What a record names is removed only where it is the recorded file, or,
// on a disk mounted again, a regular file of the user's in the recorded
// folder written since: nothing else of that name, in that folder or
// another, however much it looks like it.
TEST_F(LeftoversTest, OnlyTheRecordedFileOfTheUsersOwnGoes) {
  // Made before the leftover goes, so that it has another inode.
  const auto replace_with_users = [](const fs::path& leftover) {
    write(leftover.string() + ".new", "the user's");
    fs::rename(leftover.string() + ".new", leftover);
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
  const auto written_long_before = [](const fs::path& leftover) {
    struct stat st {};
    ASSERT_EQ(::stat(leftover.c_str(), &st), 0);
    const struct timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 2 * 24 * 60 * 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), times, 0), 0);
  };
  const struct {
    const char* what;
    bool mounted_again;
    std::string name = ".partial-q8w7e6";
    Make make = make_file;
    std::function<void(const fs::path& leftover)> then = {};
    const char* elsewhere = nullptr;  // a folder of the same name the next save is in, given a link or a copy
    bool other_user = false;
  } cases[] = {
      {.what = "a file of the user's renamed into its place", .mounted_again = false, .then = replace_with_users},
      {.what = "another user's", .mounted_again = false, .then = give_away, .other_user = true},
      {.what = "another user's", .mounted_again = true, .then = give_away, .other_user = true},
      {.what = "a pipe", .mounted_again = false, .make = make_pipe},
      {.what = "a pipe", .mounted_again = true, .make = make_pipe},
      {.what = "a file that is not a temporary one", .mounted_again = false, .name = "data.db", .make = open_users},
      {.what = "a file that is not a temporary one", .mounted_again = true, .name = "data.db", .make = open_users},
      {.what = "in a folder of the same name elsewhere", .mounted_again = false, .elsewhere = "link"},
      {.what = "in a folder of the same name elsewhere", .mounted_again = true, .elsewhere = "copy"},
      {.what = "written long before its record", .mounted_again = true, .then = written_long_before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.mounted_again ? ", mounted again" : ""));
    if (c.other_user && ::geteuid() != 0) continue;  // only the superuser gives a file away
    reset();
    if (c.name == "data.db") write(folder_ / c.name, "the user's");
    killed_save(folder_, c.name, c.make);
    const fs::path other_folder = base_ / "outra" / folder_.filename();
    fs::path kept = folder_ / c.name;
    if (c.elsewhere) {
      fs::create_directories(other_folder);
      kept = other_folder / c.name;
      if (std::string(c.elsewhere) == "link") fs::create_hard_link(folder_ / c.name, kept);
      else fs::copy(folder_ / c.name, kept);
    }
    if (c.then) c.then(folder_ / c.name);
    if (c.mounted_again) mount_again(folder_);
    EXPECT_EQ(next_save(c.elsewhere ? other_folder : folder_), 0);
    EXPECT_TRUE(is_there(kept));
  }
}

// A record of the form that earlier versions wrote (device and inode
// only) still lets its file go in its own folder.
TEST_F(LeftoversTest, RecordsOfTheFirstFormAreStillKnown) {
  killed_save(folder_, ".partial-q8w7e6");
  const fs::path record = fs::directory_iterator(base_ / "dados" / "Salvamentos em curso")->path();
  std::ifstream in(record);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 10u);
  std::string first_form = "pelorn-salvamento 1\n";
  for (const int i : {1, 2, 3, 4, 5, 6, 9}) first_form += lines[i] + "\n";
  write(record, first_form);
  EXPECT_EQ(next_save(folder_), 1);
  EXPECT_FALSE(is_there(folder_ / ".partial-q8w7e6"));
  EXPECT_EQ(records(), 0);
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
