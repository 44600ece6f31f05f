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

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
      if (S_ISFIFO(st.st_mode)) ASSERT_EQ(::mkfifo(copy.c_str(), st.st_mode & 07777), 0);
      else fs::copy(entry.path(), copy, fs::copy_options::copy_symlinks);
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
