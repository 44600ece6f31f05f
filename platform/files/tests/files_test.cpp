#include "platform/files.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "../content.h"
#include "../descriptors.h"
#include "../identity.h"
#include "../kept_copy.h"
#include "../plain_io.h"
#include "../save_failure.h"
#include "../temporary_names.h"
#include "../user_folders.h"
#include "../write_in_place.h"
#include "../bounded_look.h"
#include "kept_fixture.h"
#include "platform/testing/file_size_limit.h"
#include "platform/write_failures.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;

// The copy that holds the last whole content of a file a save left empty
// or cut; empty where there is none.
fs::path whole_copy_of_cut(const fs::path& file) {
  const std::optional<InterruptedSave> save = interrupted_save_of_cut_file(file);
  return save ? save->whole_copy : fs::path();
}

mode_t mode_of(const fs::path& p) { return stat_of(p).st_mode & 07777; }

// Sets the process's umask for as long as it lives.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

// Makes system calls fail, for as long as it lives, as the test program's
// stand-ins for them are told (platform/testing/failing_calls.cpp): for
// example "flock=ENOLCK". Empty: every call is the system's own.
class FailingCalls {
 public:
  explicit FailingCalls(const std::string& calls) {
    if (!calls.empty()) ::setenv("PELORN_FAILING_CALLS", calls.c_str(), 1);
  }
  ~FailingCalls() { ::unsetenv("PELORN_FAILING_CALLS"); }
  FailingCalls(const FailingCalls&) = delete;
  FailingCalls& operator=(const FailingCalls&) = delete;
};

// The temporary files of saves anywhere under folder.
int temporaries_under(const fs::path& folder) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().filename().string().starts_with(".partial-")) ++n;
  return n;
}

std::string acl_text(const fs::path& p, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = ::acl_get_file(p.c_str(), type);
  if (!acl) return "no acl: " + std::to_string(errno);
  char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
  std::string result = text ? text : "";
  ::acl_free(text);
  ::acl_free(acl);
  return result;
}

// Sets an access list; false where the file system has none.
bool set_acl(const fs::path& p, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = ::acl_from_text(text);
  if (!acl) return false;
  const int set = ::acl_set_file(p.c_str(), type, acl);
  ::acl_free(acl);
  return set == 0;
}

// A save runs with the system's unnamed files, or, as on file systems
// without them, with named temporary files from the start.
const char* const kWithoutUnnamedFiles = "o_tmpfile=EOPNOTSUPP";
const std::vector<std::string> kBothWays = {"", kWithoutUnnamedFiles};

// The folders a test that writes leftovers runs in: the usual temporary
// folder and a memory file system, where there is one.
std::vector<fs::path> bases() {
  std::vector<fs::path> b = {fs::temp_directory_path()};
  struct statfs shm{};
  if (::statfs("/dev/shm", &shm) == 0 && shm.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0)
    b.emplace_back("/dev/shm");
  return b;
}

TEST_F(ReplaceFileTest, OldFileStaysWholeUntilTheNewOneTakesItsPlace) {
  write(target_, "old");
  const ino_t old_inode = inode(target_);
  ASSERT_TRUE(replace_file(target_, [&](const fs::path& temporary) {
    EXPECT_EQ(read(target_), "old");  // nothing removed or truncated yet
    EXPECT_EQ(others(), 0);           // nor a name taken beside it
    write(temporary, "new content");
    return true;
  }));
  EXPECT_EQ(read(target_), "new content");
  EXPECT_NE(inode(target_), old_inode);  // renamed into place, not rewritten
  EXPECT_EQ(others(), 0);
}

TEST_F(ReplaceFileTest, MissingTargetIsCreated) {
  for (const std::string& way : kBothWays) {
    SCOPED_TRACE(way);
    const FailingCalls calls(way);
    fs::remove(target_);
    ASSERT_TRUE(replace_file(target_, writes("x")));
    EXPECT_EQ(read(target_), "x");
    EXPECT_EQ(others(), 0);
  }
}

TEST_F(ReplaceFileTest, FailedOrThrowingFillLeavesTargetAndNoTemporary) {
  write(target_, "old");
  for (const std::string& way : kBothWays) {
    SCOPED_TRACE(way);
    const FailingCalls calls(way);
    EXPECT_FALSE(replace_file(target_, [](const fs::path& t) {
      write(t, "half");
      return false;
    }));
    EXPECT_THROW(replace_file(target_,
                              [](const fs::path& t) -> bool {
                                write(t, "half");
                                throw std::runtime_error("disk full");
                              }),
                 std::runtime_error);
    EXPECT_EQ(read(target_), "old");
    EXPECT_EQ(others(), 0);
  }
}

TEST_F(ReplaceFileTest, AFolderOfTheTargetsNameIsNotReplaced) {
  fs::create_directories(target_ / "inner");
  bool filled = false;
  errno = 0;
  EXPECT_FALSE(replace_file(target_, [&](const fs::path&) { return filled = true; }));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(filled);
  EXPECT_TRUE(fs::is_directory(target_ / "inner"));
  EXPECT_EQ(others(), 0);
}

// A name that is a pipe or a device (itself or through a link) is never
// replaced by a file: /dev/null stays a device whoever runs the program.
TEST_F(ReplaceFileTest, APipeOrADeviceIsNeverReplaced) {
  ASSERT_EQ(::mkfifo(target_.c_str(), 0600), 0);
  const fs::path link = folder_ / "saida.csv";
  fs::create_symlink(target_, link);
  for (const fs::path& name : {target_, link}) {
    SCOPED_TRACE(name.string());
    bool filled = false;
    errno = 0;
    EXPECT_FALSE(replace_file(name, [&](const fs::path&) { return filled = true; }));
    EXPECT_EQ(errno, ENODEV);
    EXPECT_FALSE(filled);
    EXPECT_TRUE(fs::is_fifo(target_));
    EXPECT_TRUE(fs::is_symlink(link));
  }
  EXPECT_EQ(others(), 1);  // the link
}

TEST_F(ReplaceFileTest, CopyOfAReadOnlySourceIsWritable) {
  const fs::path source = folder_ / "installed.db";
  write(source, "installed");
  fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  write(target_, "working");
  ASSERT_TRUE(replace_file_with_copy(source, target_));
  EXPECT_EQ(read(target_), "installed");
  EXPECT_NE(fs::status(target_).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(read(source), "installed");
}

TEST_F(ReplaceFileTest, CopyAdjustedBeforeItTakesThePlace) {
  const fs::path source = folder_ / "installed.db";
  write(source, "installed");
  write(target_, "working");
  for (const std::string& way : kBothWays) {
    SCOPED_TRACE(way);
    const FailingCalls calls(way);
    write(target_, "working");
    ASSERT_TRUE(replace_file_with_copy(source, target_, [&](const fs::path& copy) {
      EXPECT_EQ(read(target_), "working");
      EXPECT_EQ(copy.parent_path(), folder_);  // a name that a database engine can open by
      std::ofstream(copy, std::ios::app) << " + kept";
      return true;
    }));
    EXPECT_EQ(read(target_), "installed + kept");
    EXPECT_FALSE(replace_file_with_copy(source, target_, [](const fs::path&) { return false; }));
    EXPECT_EQ(read(target_), "installed + kept");
    EXPECT_EQ(others(), 1);  // the source only
  }
}

TEST_F(ReplaceFileTest, CopyOfAMissingSourceLeavesTarget) {
  write(target_, "working");
  EXPECT_FALSE(replace_file_with_copy(folder_ / "none.db", target_));
  EXPECT_EQ(read(target_), "working");
  EXPECT_EQ(others(), 0);
}

// ---- Saves cut short and the files beside the target ----------------------------

// A child process that saves target and stops half way (in fill, or in
// adjust for a copy, which has its name then, beside a journal of the
// database engine) until it is ended.
pid_t start_a_save_that_hangs(const fs::path& target, bool remove_on_stop, bool copy = false) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // The test may run with stop signals ignored or blocked (a job in the
    // background): the save's process takes them as a program does.
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, SIG_DFL);
    // A signal that dumps core (SIGQUIT) leaves no core file behind.
    const struct rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (remove_on_stop) remove_temporaries_on_stop_signals();
    const auto hang = [&](const fs::path& t) {
      if (copy) write(t.string() + "-journal", "the engine's");
      else write(t, std::string(100000, 'x'));
      static_cast<void>(::write(ready[1], "r", 1));
      for (;;) ::pause();
      return true;
    };
    if (copy) {
      const fs::path source = target.parent_path() / "source.db";
      write(source, "installed");
      replace_file_with_copy(source, target, hang);
    } else {
      replace_file(target, hang);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  const bool started = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  return started ? child : -1;
}

int end_child(pid_t child, int signal_number) {
  ::kill(child, signal_number);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// What saves killed half way leave: the named temporary file of a copy
// (with the engine's journal) and, without unnamed files, that of a save.
// Both run at once: each save removes the leftovers of those before it.
void leave_leftovers(const fs::path& target) {
  std::vector<pid_t> saves;
  for (const std::string& way : kBothWays) {
    const FailingCalls calls(way);
    saves.push_back(start_a_save_that_hangs(target, false, way.empty()));
    ASSERT_GT(saves.back(), 0);
  }
  for (const pid_t save : saves) EXPECT_EQ(end_child(save, SIGKILL), SIGKILL);
  fs::remove(target.parent_path() / "source.db");
}

// Only what a save left is removed by the next save, also by one that
// fails; every file of the user's stays, whatever its name looks like.
TEST_F(ReplaceFileTest, LeftoversOfSavesKilledHalfWayGoAndTheUsersFilesStay) {
  const std::vector<std::string> users = {
      "saida.csv.partial-backup", "data.db.partial-Ab12Cd", "data.db.partial-Ab12Cd-journal", ".partial-Ab12Cd",
      ".partial-Ab12Cd-journal",  ".partial-q8w7e6-wal",    "data.db.Backup",                 "data.db-journal",
      "data.db.202412",           ".partial-backup"};
  for (const fs::path& base : bases()) {
    SCOPED_TRACE(base.string());
    make_folder(base);
    write(target_, "working");
    for (const std::string& name : users) write(folder_ / name, "the user's");
    const std::vector<std::string> before = names_in(folder_);
    leave_leftovers(target_);
    EXPECT_EQ(names_in(folder_).size(), before.size() + 3);  // two temporary files and a journal

    // A save that fails removes them too, and only them.
    EXPECT_FALSE(replace_file(target_, [](const fs::path&) { return false; }));
    EXPECT_EQ(names_in(folder_), before);
    for (const std::string& name : users) EXPECT_EQ(read(folder_ / name), "the user's") << name;

    leave_leftovers(target_);
    EXPECT_EQ(remove_leftover_temporaries(target_), 3);
    EXPECT_EQ(names_in(folder_), before);
    ASSERT_TRUE(replace_file(folder_ / "saida.csv", writes("new")));
    EXPECT_EQ(read(folder_ / "saida.csv.partial-backup"), "the user's");
    EXPECT_EQ(read(target_), "working");
  }
  EXPECT_EQ(remove_leftover_temporaries(folder_ / "missing" / "data.db"), 0);
}

TEST_F(ReplaceFileTest, LeftoversBesideTheFileALinkLeadsTo) {
  fs::create_directories(folder_ / "sub");
  fs::create_symlink("sub/real.db", target_);
  leave_leftovers(folder_ / "sub" / "real.db");
  EXPECT_EQ(remove_leftover_temporaries(target_), 3);
  EXPECT_TRUE(fs::is_symlink(target_));
  EXPECT_EQ(temporaries_under(folder_), 0);
}

// A save killed half way leaves nothing once the same file is saved
// again, but the next save never removes the file of a save still running.
TEST_F(ReplaceFileTest, SaveKilledHalfWayLeavesNothingAfterTheNextSave) {
  for (const std::string& way : kBothWays) {
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(way + (copy ? " copy" : " save"));
      const FailingCalls calls(way);
      const bool named = copy || !way.empty();
      write(target_, "old");
      const pid_t killed = start_a_save_that_hangs(target_, false, copy);
      ASSERT_GT(killed, 0);
      EXPECT_EQ(end_child(killed, SIGKILL), SIGKILL);
      EXPECT_EQ(temporaries_under(folder_), named ? 1 + copy : 0);

      const pid_t running = start_a_save_that_hangs(target_, false, copy);
      ASSERT_GT(running, 0);
      ASSERT_TRUE(replace_file(target_, writes("first")));
      EXPECT_EQ(temporaries_under(folder_), named ? 1 + copy : 0);  // the running save's
      EXPECT_EQ(end_child(running, SIGKILL), SIGKILL);
      ASSERT_TRUE(replace_file(target_, writes("second")));
      EXPECT_EQ(read(target_), "second");
      fs::remove(folder_ / "source.db");
      EXPECT_EQ(others(), 0);
    }
  }
}

// The first line of a file of the system's.
std::string system_line(const char* path) {
  std::string line;
  std::getline(std::ifstream(path) >> std::ws, line);
  return line;
}

// The start of process, as a save's mark names it.
std::string start_of_process(pid_t process) {
  const std::string stat = system_line(("/proc/" + std::to_string(process) + "/stat").c_str());
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string field;
  for (int i = 0; i < 20; ++i) fields >> field;
  return field;
}

// A leftover's mark is what anyone may have written: a save removes a
// marked file only where the mark says its save is gone for sure (of this
// system, from before its last start or of a process that no longer
// runs), reads nothing that the mark names but a process's own line, and
// never waits on it.
TEST_F(ReplaceFileTest, MarksOfLeftoversAreReadAsUntrusted) {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  const std::string boot = system_line("/proc/sys/kernel/random/boot_id");
  std::fflush(nullptr);
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  const std::string gone_start = start_of_process(gone);
  ::waitpid(gone, nullptr, 0);
  const std::string self = std::to_string(::getpid()), self_start = start_of_process(::getpid());
  fs::create_directory(folder_ / "trap");
  ASSERT_EQ(::mkfifo((folder_ / "trap" / "stat").c_str(), 0600), 0);
  const std::string trap = "../" + fs::relative(folder_ / "trap", "/proc").string();
  fs::create_directory(folder_ / "endless");
  fs::create_symlink("/dev/zero", folder_ / "endless" / "stat");
  const std::string endless = "../" + fs::relative(folder_ / "endless", "/proc").string();
  const auto mark = [&](const std::string& h, const std::string& b, const std::string& process,
                        const std::string& start) { return "1\nnone\n" + h + "\n" + b + "\n" + process + "\n" + start + "\ndata.db"; };
  const struct {
    const char* what;
    std::string mark;
    bool removed;
  } cases[] = {
      {"a process that no longer runs", mark(host, boot, std::to_string(gone), gone_start), true},
      {"from before the system's last start", mark(host, "another boot", self, self_start), true},
      {"a process that runs", mark(host, boot, self, self_start), false},
      {"of another system", mark("another host", "another boot", std::to_string(gone), gone_start), false},
      {"a path for a process (a pipe)", mark(host, boot, trap, "1"), false},
      {"a path for a process (endless)", mark(host, boot, endless, "1"), false},
      {"a process of many digits", mark(host, boot, std::string(40, '9'), "1"), false},
      {"a start that is not a number", mark(host, boot, std::to_string(gone), "1 2"), false},
      {"a host longer than any", mark(std::string(300, 'h'), boot, std::to_string(gone), gone_start), false},
      {"a mark longer than any", mark(host, boot, std::to_string(gone), gone_start) + std::string(2000, 'x'), false},
      {"an unknown hold", "1\nsome\n" + std::string(host) + "\nx\n1\n1\ndata.db", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path leftover = folder_ / ".partial-abc123";
    write(leftover, "left");
    if (::setxattr(leftover.c_str(), "user.pelorn.partial", c.mark.data(), c.mark.size(), 0) != 0)
      GTEST_SKIP() << "no user attributes here";
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(remove_leftover_temporaries(target_), c.removed ? 1 : 0);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(2));
    EXPECT_EQ(fs::exists(leftover), !c.removed);
    fs::remove(leftover);
  }
  // Another user's leftover is never a save's of ours, even with a mark
  // that would let it go.
  if (::geteuid() == 0) {
    const fs::path leftover = folder_ / ".partial-abc123";
    write(leftover, "left");
    const std::string m = mark(host, "another boot", self, self_start);
    ASSERT_EQ(::setxattr(leftover.c_str(), "user.pelorn.partial", m.data(), m.size(), 0), 0);
    ASSERT_EQ(::chown(leftover.c_str(), 65534, 65534), 0);
    EXPECT_EQ(remove_leftover_temporaries(target_), 0);
    EXPECT_TRUE(fs::exists(leftover));
  }
}

// A stop signal during a save removes its temporary file at once, and
// ends the process as the signal does (the quit key of a terminal too).
// The test holds when it runs with the signals ignored, as a job in the
// background does.
TEST_F(ReplaceFileTest, StopSignalDuringASaveRemovesItsTemporaryFile) {
  struct sigaction ignore{}, old_interrupt{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old_interrupt);
  ::sigaction(SIGQUIT, &ignore, &old_quit);
  for (const std::string& way : kBothWays) {
    for (const bool copy : {false, true}) {
      for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(way + (copy ? " copy " : " save ") + std::to_string(signal_number));
        const FailingCalls calls(way);
        write(target_, "old");
        const pid_t child = start_a_save_that_hangs(target_, true, copy);
        ASSERT_GT(child, 0);
        EXPECT_EQ(temporaries_under(folder_), copy || !way.empty() ? 1 + copy : 0);
        EXPECT_EQ(end_child(child, signal_number), signal_number);
        fs::remove(folder_ / "source.db");
        EXPECT_EQ(others(), 0);
        EXPECT_EQ(read(target_), "old");
      }
    }
  }
  ::sigaction(SIGINT, &old_interrupt, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
}

// Where no lock can be taken (flock, or every lock, refused as on some
// network file systems), a save goes on and leaves nothing; the clean-up
// still leaves the file of a save that runs.
TEST_F(ReplaceFileTest, SavesWorkWhereLocksDoNot) {
  for (const char* locks : {"flock=ENOLCK", "flock=ENOLCK,ofd_lock=ENOLCK", "fsetxattr=ENOTSUP"}) {
    for (const std::string& way : kBothWays) {
      SCOPED_TRACE(std::string(locks) + " " + way);
      const FailingCalls calls(locks + std::string(way.empty() ? "" : ",") + way);
      fs::remove(target_);
      ASSERT_TRUE(replace_file(target_, writes("new"))) << std::strerror(errno);
      ASSERT_TRUE(replace_file(target_, writes("newer"))) << std::strerror(errno);
      EXPECT_EQ(read(target_), "newer");
      EXPECT_EQ(others(), 0);
      if (std::string(locks).starts_with("fsetxattr")) continue;  // unmarked files are left alone

      const pid_t running = start_a_save_that_hangs(target_, false, true);
      ASSERT_GT(running, 0);
      ASSERT_TRUE(replace_file(target_, writes("first")));
      EXPECT_EQ(temporaries_under(folder_), 2);  // the running copy's, with its journal
      EXPECT_EQ(end_child(running, SIGKILL), SIGKILL);
      ASSERT_TRUE(replace_file(target_, writes("second")));
      fs::remove(folder_ / "source.db");
      EXPECT_EQ(others(), 0);
    }
  }
}

// Where the file system has neither unnamed files nor extended attributes
// (a memory stick, many shares), the named temporary files of saves killed
// half way go at the next save in their folder: they were recorded in the
// user's own folder. A running save's file, and every file of the user's,
// stay.
TEST_F(ReplaceFileTest, UnmarkedLeftoversOfKilledSavesGoAtTheNextSave) {
  const FailingCalls calls("o_tmpfile=EOPNOTSUPP,fsetxattr=ENOTSUP");
  write(target_, "old");
  for (const char* name : {".partial-abc123", ".partial-abc123-journal"}) write(folder_ / name, "the user's");
  // Ten saves at once, none of which removes another's file, all killed.
  std::vector<pid_t> killed;
  for (int i = 0; i < 10; ++i) {
    killed.push_back(start_a_save_that_hangs(target_, false, i % 2 == 1));
    ASSERT_GT(killed.back(), 0);
  }
  for (const pid_t save : killed) EXPECT_EQ(end_child(save, SIGKILL), SIGKILL);
  fs::remove(folder_ / "source.db");
  EXPECT_EQ(temporaries_under(folder_), 2 + 10 + 5);  // the user's, the saves', the copies' journals
  const pid_t running = start_a_save_that_hangs(target_, false);
  ASSERT_GT(running, 0);
  ASSERT_TRUE(replace_file(target_, writes("new"))) << std::strerror(errno);
  EXPECT_EQ(temporaries_under(folder_), 2 + 1);
  EXPECT_EQ(read(folder_ / ".partial-abc123"), "the user's");
  EXPECT_EQ(end_child(running, SIGKILL), SIGKILL);
  ASSERT_TRUE(replace_file(target_, writes("newer")));
  EXPECT_EQ(temporaries_under(folder_), 2);
  EXPECT_TRUE(fs::is_empty(data_ / "Salvamentos em curso"));
  EXPECT_EQ(read(target_), "newer");
}

// ---- Access -----------------------------------------------------------------------

// Saving through a link writes the file at the end of its chain and keeps
// every link; the file replaced keeps its permissions, a new one gets
// those of a new file under the umask.
TEST_F(ReplaceFileTest, LinksAreKeptAndTheirFileReplacedWithItsPermissions) {
  struct Link {
    const char* at;
    const char* names;  // "@..." for an absolute path inside the test folder
  };
  const struct {
    const char* what;
    std::vector<Link> links;
    const char* file;              // where the content must land
    std::optional<mode_t> before;  // the file's permissions; none: no file yet
    mode_t mask;
    bool saved;
    mode_t after;
  } cases[] = {
      {"file of 0600", {}, "data.db", 0600, 022, true, 0600},
      {"file of 0640 under a stricter umask", {}, "data.db", 0640, 077, true, 0640},
      // The superuser may write any file; anyone else may not replace it.
      {"read-only file", {}, "data.db", 0444, 022, ::geteuid() == 0, 0444},
      {"new file", {}, "data.db", std::nullopt, 022, true, 0644},
      {"new file under umask 027", {}, "data.db", std::nullopt, 027, true, 0640},
      {"link", {{"data.db", "@sub/real.db"}}, "sub/real.db", 0640, 022, true, 0640},
      {"link to a link", {{"data.db", "sub/second"}, {"sub/second", "real.db"}}, "sub/real.db", 0600, 022, true, 0600},
      {"relative link", {{"data.db", "sub/real.db"}}, "sub/real.db", 0644, 077, true, 0644},
      {"relative link upwards", {{"sub/data.db", "../real.db"}}, "real.db", 0600, 022, true, 0600},
      {"dangling link", {{"data.db", "sub/new.db"}}, "sub/new.db", std::nullopt, 022, true, 0644},
      {"dangling link into a missing folder", {{"data.db", "missing/new.db"}}, "missing/new.db", std::nullopt, 022,
       false, 0},
      {"loop of links", {{"data.db", "loop"}, {"loop", "data.db"}}, "data.db", std::nullopt, 022, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "sub");
    for (const Link& l : c.links) {
      const std::string names = l.names;
      fs::create_symlink(names[0] == '@' ? folder_ / names.substr(1) : fs::path(names), folder_ / l.at);
    }
    const fs::path file = folder_ / c.file;
    if (c.before) {
      write(file, "old");
      fs::permissions(file, static_cast<fs::perms>(*c.before));
    }
    const fs::path written = folder_ / (c.links.empty() ? "data.db" : c.links.front().at);
    bool saved = false;
    {
      const Umask mask(c.mask);
      saved = replace_file(written, [](const fs::path& t) {
        write(t, "new");
        return true;
      });
    }
    EXPECT_EQ(saved, c.saved);
    for (const Link& l : c.links) EXPECT_TRUE(fs::is_symlink(folder_ / l.at)) << l.at;
    if (c.saved) {
      EXPECT_EQ(read(file), "new");
      EXPECT_EQ(mode_of(file), c.after);
      EXPECT_EQ(read(written), "new");
    } else if (c.before) {
      EXPECT_EQ(read(file), "old");
    } else {
      EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));  // nothing created
    }
    EXPECT_EQ(temporaries_under(folder_), 0);
  }
}

// A link in a folder that everyone may write and that has the sticky bit
// is followed only when it is the saver's own or the folder owner's, at
// every step of a chain: another user may not lead a save to a file of
// ours, nor make it create one.
TEST_F(ReplaceFileTest, LinkOfAnotherUserInASharedFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user are made by the superuser";
  constexpr uid_t kOther = 65534;
  struct Step {
    const char* at;
    const char* names;
    uid_t owner;
  };
  const struct {
    const char* what;
    mode_t shared_mode;
    uid_t shared_owner;
    std::vector<Step> links;
    bool followed;
    const char* saved = nullptr;  // the name saved; the first link's when none
  } cases[] = {
      {"another's link", 01777, 0, {{"shared/saida.csv", "../real.csv", kOther}}, false},
      {"own link", 01777, 0, {{"shared/saida.csv", "../real.csv", 0}}, true},
      {"the folder owner's link", 01777, kOther, {{"shared/saida.csv", "../real.csv", kOther}}, true},
      {"another's link, folder without sticky bit", 0777, 0, {{"shared/saida.csv", "../real.csv", kOther}}, true},
      {"another's link, folder not everyone's", 01775, 0, {{"shared/saida.csv", "../real.csv", kOther}}, true},
      {"own link to another's",
       01777,
       0,
       {{"shared/saida.csv", "inner", 0}, {"shared/inner", "../real.csv", kOther}},
       false},
      {"own link from elsewhere to another's", 01777, 0,
       {{"saida.csv", "shared/inner", 0}, {"shared/inner", "../real.csv", kOther}}, false},
      // A link that stands for a folder of the path.
      {"another's link as a folder", 01777, 0, {{"shared/pasta", "..", kOther}}, false, "shared/pasta/real.csv"},
      {"own link as a folder", 01777, 0, {{"shared/pasta", "..", 0}}, true, "shared/pasta/real.csv"},
      {"own link to another's folder link", 01777, 0,
       {{"saida.csv", "shared/pasta/real.csv", 0}, {"shared/pasta", "..", kOther}}, false},
      // Links that climb with ".." into the shared folder, or out of it.
      {"own link climbing into the shared folder to another's", 01777, 0,
       {{"mine/saida.csv", "../shared/inner", 0}, {"shared/inner", "../real.csv", kOther}}, false},
      {"own link climbing through a folder link into the shared folder", 01777, 0,
       {{"mine/saida.csv", "../mine/up/shared/inner", 0}, {"mine/up", "..", 0}, {"shared/inner", "../real.csv", kOther}},
       false},
      {"own link climbing into the shared folder to an own link", 01777, 0,
       {{"mine/saida.csv", "../shared/inner", 0}, {"shared/inner", "../real.csv", 0}}, true},
      {"another's link climbing out of the shared folder", 01777, 0,
       {{"shared/saida.csv", "../mine/../real.csv", kOther}}, false},
      {"path climbing from an own folder into another's link", 01777, 0,
       {{"shared/inner", "../real.csv", kOther}}, false, "mine/../shared/inner"},
  };
  for (const bool dangling : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (dangling ? ", dangling" : ""));
      fs::remove_all(folder_);
      fs::create_directories(folder_ / "shared");
      fs::create_directories(folder_ / "mine");
      ASSERT_EQ(::chmod((folder_ / "shared").c_str(), c.shared_mode), 0);
      ASSERT_EQ(::chown((folder_ / "shared").c_str(), c.shared_owner, static_cast<gid_t>(-1)), 0);
      for (const Step& l : c.links) {
        fs::create_symlink(l.names, folder_ / l.at);
        ASSERT_EQ(::lchown((folder_ / l.at).c_str(), l.owner, static_cast<gid_t>(-1)), 0);
      }
      const fs::path real = folder_ / "real.csv";
      if (!dangling) write(real, "root's");
      errno = 0;
      bool filled = false;
      const fs::path name = folder_ / (c.saved ? c.saved : c.links.front().at);
      const bool saved = replace_file(name, [&](const fs::path& t) {
        filled = true;
        write(t, "new");
        return true;
      });
      EXPECT_EQ(saved, c.followed);
      if (c.followed) {
        EXPECT_EQ(read(real), "new");
      } else {
        // Told as another user's, not as a file the user may not write.
        EXPECT_EQ(errno, EPERM);
        EXPECT_FALSE(filled);
        EXPECT_EQ(fs::exists(real), !dangling);
        if (!dangling) {
          EXPECT_EQ(read(real), "root's");
        }
        EXPECT_TRUE(final_target(name).empty());
      }
      for (const Step& l : c.links) EXPECT_TRUE(fs::is_symlink(folder_ / l.at)) << l.at;
      EXPECT_EQ(temporaries_under(folder_), 0);
    }
  }
}

// The file replaced keeps its access list exactly, group entry and mask
// apart (the group permissions of such a file are the mask).
TEST_F(ReplaceFileTest, AccessListOfTheFileReplacedIsKept) {
  write(target_, "old");
  acl_t acl = ::acl_from_text("user::rw-,user:daemon:rw-,group::r--,mask::rw-,other::---");
  ASSERT_NE(acl, nullptr);
  const int set = ::acl_set_file(target_.c_str(), ACL_TYPE_ACCESS, acl);
  ::acl_free(acl);
  if (set != 0 && (errno == ENOTSUP || errno == ENOSYS)) GTEST_SKIP() << "no access lists on this file system";
  ASSERT_EQ(set, 0);
  const std::string before = acl_text(target_);
  ASSERT_EQ(before, "user::rw-,user:daemon:rw-,group::r--,mask::rw-,other::---");
  ASSERT_TRUE(replace_file(target_, [](const fs::path& t) {
    write(t, "new");
    return true;
  }));
  EXPECT_EQ(read(target_), "new");
  EXPECT_EQ(acl_text(target_), before);

  // A file without a list gets none.
  fs::remove(target_);
  write(target_, "old");
  fs::permissions(target_, static_cast<fs::perms>(0640));
  ASSERT_TRUE(replace_file(target_, [](const fs::path& t) {
    write(t, "new");
    return true;
  }));
  EXPECT_EQ(acl_text(target_), "user::rw-,group::r--,other::---");
}

// The superuser saving over another user's file leaves it that user's,
// with its permissions but without the set-user and set-group bits.
TEST_F(ReplaceFileTest, OwnerOfTheFileReplacedIsKeptAndSetIdBitsDropped) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser gives a file to another user";
  const struct {
    mode_t before;
    mode_t after;
  } cases[] = {{0600, 0600}, {04755, 0755}, {02750, 0750}, {06700, 0700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    write(target_, "user's");
    ASSERT_EQ(::chown(target_.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(target_.c_str(), c.before), 0);
    ASSERT_TRUE(replace_file(target_, [](const fs::path& t) {
      write(t, "new");
      return true;
    }));
    struct stat st{};
    ASSERT_EQ(::stat(target_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, c.after);
  }
}

// The group of the file replaced stays where the user may give it (a
// group he belongs to).
TEST_F(ReplaceFileTest, GroupOfTheFileReplacedIsKept) {
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  groups.resize(static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  if (::geteuid() == 0) groups.push_back(4242);
  std::erase(groups, ::getegid());
  if (groups.empty()) GTEST_SKIP() << "the user belongs to one group only";
  write(target_, "old");
  ASSERT_EQ(::chown(target_.c_str(), static_cast<uid_t>(-1), groups.front()), 0);
  ASSERT_TRUE(replace_file(target_, [](const fs::path& t) {
    write(t, "new");
    return true;
  }));
  struct stat st{};
  ::stat(target_.c_str(), &st);
  EXPECT_EQ(st.st_gid, groups.front());
}

// A new file gets what any program's new file gets there (what `touch`
// gives): the umask's permissions, or the folder's default access list,
// and the group of a folder that gives its own; nothing is changed after.
// So for the superuser and for an ordinary user.
TEST_F(ReplaceFileTest, NewFileGetsWhatANewFileGetsThere) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    const char* default_acl;  // none: the umask decides
    mode_t mask;
    bool setgid_folder = false;  // of group 4242, made by the superuser
  } cases[] = {
      {"umask 022", nullptr, 022},
      {"umask 077", nullptr, 077},
      {"umask that takes the owner's writing", nullptr, 0277},
      {"default list closing group and others", "user::rwx,group::---,other::---", 022},
      {"default list naming a user", "user::rwx,user:daemon:rw-,group::r-x,mask::rwx,other::r--", 077},
      {"folder that gives its group", nullptr, 022, true},
  };
  for (const bool ordinary_user : {false, true}) {
    for (const std::string& way : kBothWays) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + way + (ordinary_user ? " as an ordinary user" : ""));
        if ((c.setgid_folder || ordinary_user) && !root) continue;
        const fs::path folder = folder_ / "f";
        fs::remove_all(folder);
        fs::create_directory(folder);
        if (c.default_acl && !set_acl(folder, c.default_acl, ACL_TYPE_DEFAULT)) GTEST_SKIP() << "no access lists here";
        const uid_t owner = ordinary_user ? 65534 : static_cast<uid_t>(-1);
        const gid_t group = c.setgid_folder ? 4242 : static_cast<gid_t>(-1);
        ASSERT_EQ(::chown(folder.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.setgid_folder ? 02775 : 0755), 0);
        const fs::path touched = folder / "touched", saved = folder / "saved";
        const auto make_both = [&] {
          const Umask mask(c.mask);
          const int fd = ::open(touched.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
          if (fd < 0) return errno;
          ::close(fd);
          const FailingCalls calls(way);
          errno = 0;
          return replace_file(saved, writes("new")) ? 0 : errno;
        };
        const int reason = ordinary_user ? as_ordinary_user(make_both) : make_both();
        ASSERT_EQ(reason, 0) << std::strerror(reason);
        EXPECT_EQ(mode_of(saved), mode_of(touched));
        EXPECT_EQ(stat_of(saved).st_uid, stat_of(touched).st_uid);
        EXPECT_EQ(stat_of(saved).st_gid, stat_of(touched).st_gid);
        EXPECT_EQ(acl_text(saved), acl_text(touched));
        EXPECT_EQ(read(saved), "new");
        // No attribute of the save's own.
        EXPECT_EQ(::listxattr(saved.c_str(), nullptr, 0), ::listxattr(touched.c_str(), nullptr, 0));
        EXPECT_EQ(temporaries_under(folder_), 0);
      }
    }
  }
}

// A file replaced keeps exactly its own access: no more than it had (an
// access list the folder would give a new file is not taken), no less
// (its own list and its attributes, desktop tags among them). While it is
// filled, the new file is its owner's alone.
TEST_F(ReplaceFileTest, FileReplacedKeepsExactlyItsAccess) {
  const char* folder_default = "user::rwx,user:daemon:rwx,group::r-x,mask::rwx,other::r-x";
  const struct {
    const char* what;
    mode_t mode;
    const char* acl;  // its own list, if any
  } cases[] = {
      {"0640 without a list", 0640, nullptr},
      {"0600 without a list", 0600, nullptr},
      {"a list of its own", 0660, "user::rw-,user:bin:r--,group::r--,mask::rw-,other::---"},
  };
  for (const std::string& way : kBothWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + way);
      fs::remove_all(folder_);
      fs::create_directories(folder_);
      write(target_, "old");
      ASSERT_EQ(::chmod(target_.c_str(), c.mode), 0);
      if (!set_acl(folder_, folder_default, ACL_TYPE_DEFAULT) || (c.acl && !set_acl(target_, c.acl)))
        GTEST_SKIP() << "no access lists here";
      ASSERT_EQ(::setxattr(target_.c_str(), "user.xdg.tags", "trabalho,2025", 13, 0), 0);
      const std::string acl_before = acl_text(target_);
      const FailingCalls calls(way);
      ASSERT_TRUE(replace_file(target_, [](const fs::path& t) {
        EXPECT_EQ(mode_of(t) & 077, 0u);
        write(t, "new");
        return true;
      }));
      EXPECT_EQ(read(target_), "new");
      EXPECT_EQ(mode_of(target_), c.mode);
      EXPECT_EQ(acl_text(target_), acl_before);
      char tags[64] = {};
      EXPECT_EQ(::getxattr(target_.c_str(), "user.xdg.tags", tags, sizeof tags), 13);
      EXPECT_STREQ(tags, "trabalho,2025");
      EXPECT_EQ(::getxattr(target_.c_str(), "user.pelorn.partial", nullptr, 0), -1);
      EXPECT_EQ(others(), 0);
    }
  }
}

// Failures to read or to give an access list: the save is refused with
// the system's reason and the old file stays; a file system without lists
// saves.
TEST_F(ReplaceFileTest, AccessListThatCannotBeReadOrGivenRefusesTheSave) {
  write(target_, "old");
  if (!set_acl(target_, "user::rw-,user:daemon:r--,group::r--,mask::r--,other::---"))
    GTEST_SKIP() << "no access lists here";
  const struct {
    const char* calls;
    int reason;  // 0: saved
  } cases[] = {
      {"acl_get_file=EIO", EIO},
      {"acl_get_file=ENOMEM", ENOMEM},
      {"acl_set_fd=EIO", EIO},
      {"acl_set_fd=EPERM", EPERM},
      {"acl_get_file=ENOTSUP", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls);
    bool saved = false;
    errno = 0;
    {
      const FailingCalls calls(c.calls);
      saved = replace_file(target_, writes("new"));
    }
    EXPECT_EQ(saved ? 0 : errno, c.reason);
    if (c.reason != 0) {
      EXPECT_EQ(read(target_), "old");
      EXPECT_EQ(acl_text(target_), "user::rw-,user:daemon:r--,group::r--,mask::r--,other::---");
    }
    EXPECT_EQ(others(), 0);
  }
}

// An ordinary user's save is refused, with the reason of the call that
// failed, where the file is not his to write, or is new in a folder not his
// to write; the old file stays as it was. A file he may write is saved
// wherever it lies, as the system lets him write it.
TEST_F(ReplaceFileTest, SaveTheUserMayNotMakeIsRefusedWithItsReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files of another user are made by the superuser";
  constexpr uid_t kUser = 65534, kOther = 65533;
  const struct {
    const char* what;
    const char* file;  // in the user's folder "mine"
    std::optional<mode_t> mode;
    uid_t owner;
    mode_t folder_mode;
    int reason;  // 0: saved
  } cases[] = {
      {"own file", "mine/out.csv", 0644, kUser, 0755, 0},
      {"new file", "mine/out.csv", std::nullopt, kUser, 0755, 0},
      {"own read-only file", "mine/out.csv", 0444, kUser, 0755, EACCES},
      {"another's file", "mine/out.csv", 0644, kOther, 0755, EACCES},
      {"folder not writable", "mine/out.csv", std::nullopt, kUser, 0555, EACCES},
      {"own file in a folder not writable", "mine/out.csv", 0644, kUser, 0555, 0},
      {"missing folder", "mine/none/out.csv", std::nullopt, kUser, 0755, ENOENT},
      // The system's rule on shared folders (as /tmp): even in his own.
      {"another's file in a shared folder of the user's", "mine/out.csv", 0666, kOther, 01777, EPERM},
  };
  ASSERT_EQ(::chmod(folder_.c_str(), 0755), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path mine = folder_ / "mine";
    fs::remove_all(mine);
    fs::create_directory(mine);
    ASSERT_EQ(::chown(mine.c_str(), kUser, kUser), 0);
    const fs::path file = folder_ / c.file;
    if (c.mode) {
      write(file, "old");
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
      ASSERT_EQ(::chmod(file.c_str(), *c.mode), 0);
    }
    ASSERT_EQ(::chmod(mine.c_str(), c.folder_mode), 0);
    const int reason = as_ordinary_user([&] {
      errno = 0;
      return replace_file(file, writes("new")) ? 0 : errno;
    });
    EXPECT_EQ(reason, c.reason) << std::strerror(reason);
    if (c.reason == 0) {
      EXPECT_EQ(read(file), "new");
    } else if (c.mode) {
      EXPECT_EQ(read(file), "old");
    }
    EXPECT_EQ(temporaries_under(folder_), 0);
  }
}

// In a folder that everyone may write and that has the sticky bit (as
// /tmp), another user's file is written only by its owner or the folder's
// owner, as the system's rule has it, even by the superuser.
TEST_F(ReplaceFileTest, AnotherUsersFileInASharedFolderIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files of another user are made by the superuser";
  constexpr uid_t kOther = 65534;
  const struct {
    const char* what;
    mode_t folder_mode;
    uid_t folder_owner, file_owner;
    int reason;  // 0: saved
  } cases[] = {
      {"another's file", 01777, 0, kOther, EPERM},
      {"own file", 01777, 0, 0, 0},
      {"the folder owner's file", 01777, kOther, kOther, 0},
      {"another's file, folder without sticky bit", 0777, 0, kOther, 0},
      {"another's file, folder not everyone's", 01775, 0, kOther, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path shared = folder_ / "shared", file = shared / "out.csv";
    fs::remove_all(shared);
    fs::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, 0), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    write(file, "old");
    ASSERT_EQ(::chown(file.c_str(), c.file_owner, c.file_owner), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    bool filled = false;
    errno = 0;
    const bool saved = replace_file(file, [&](const fs::path& t) {
      filled = true;
      write(t, "new");
      return true;
    });
    EXPECT_EQ(saved ? 0 : errno, c.reason);
    EXPECT_EQ(read(file), c.reason ? "old" : "new");
    EXPECT_EQ(filled, c.reason == 0);
    EXPECT_EQ(stat_of(file).st_uid, c.file_owner);
    EXPECT_EQ(temporaries_under(folder_), 0);
  }
}

// A save the user may make, where the owner or the group of the file
// cannot be given to a new one, or no file can be made in its folder,
// writes the file in place once the new
// content is whole: the file keeps its owner, group, permissions, access
// list, attributes and other names. Where the room for it cannot be
// reserved, or the content was not whole, the old file stays as it was.
TEST_F(ReplaceFileTest, FileWhoseOwnerOrGroupCannotBeGivenIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files of another user are made by the superuser";
  constexpr uid_t kUser = 65534, kColleague = 65533;
  constexpr gid_t kTeam = 4242;
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    uid_t folder_owner;
    mode_t folder_mode;
    std::vector<gid_t> user_groups;
  } cases[] = {
      {"own file of the superuser's group (cp -p)", kUser, 0, 0640, kUser, 0755, {}},
      {"a colleague's file in a team folder", kColleague, kTeam, 0660, kColleague, 02775, {kTeam}},
      {"another's file that everyone may write", kColleague, kColleague, 0666, kUser, 0755, {}},
      // Here nothing can be put in its place: its new content waits in the
      // system's temporary folder.
      {"own file in a folder the user may not write", kUser, kUser, 0644, kUser, 0555, {}},
      {"another's file that everyone may write in his folder", kColleague, kColleague, 0666, kColleague, 0755, {}},
  };
  const std::string old_content = "the old content, longer than the new";
  for (const std::string& way : kBothWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + way);
      const fs::path team = folder_ / "team", file = team / "out.csv", second = team / "second name.csv";
      fs::remove_all(team);
      fs::create_directory(team);
      ASSERT_EQ(::chown(team.c_str(), c.folder_owner, kTeam), 0);
      ASSERT_EQ(::chmod(team.c_str(), c.folder_mode), 0);
      write(file, old_content);
      ASSERT_EQ(::chown(file.c_str(), c.owner, c.group), 0);
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      const bool lists = set_acl(file, c.mode == 0640 ? "user::rw-,user:daemon:r--,group::r--,mask::r--,other::---"
                                                      : "user::rw-,user:daemon:r--,group::rw-,mask::rw-,other::rw-");
      ASSERT_EQ(::setxattr(file.c_str(), "user.xdg.tags", "equipe", 6, 0), 0);
      fs::create_hard_link(file, second);
      const struct stat before = stat_of(file);
      const std::string acl_before = acl_text(file);
      const FailingCalls calls(way);

      // Refused while there is no room for the new content, or it is not whole.
      for (const char* failing : {"fallocate=ENOSPC"}) {
        const FailingCalls more(way + (way.empty() ? "" : ",") + failing);
        const int reason = as_ordinary_user(
            [&] {
              errno = 0;
              return replace_file(file, writes(std::string(100, 'n'))) ? 0 : errno;
            },
            c.user_groups);
        EXPECT_EQ(reason, ENOSPC) << failing;
        EXPECT_EQ(read(file), old_content);
      }
      const std::optional<bool> cut = pelorn::testing::with_file_size_limit(100, [&] {
        if (::setgroups(c.user_groups.size(), c.user_groups.data()) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
            ::setresuid(kUser, kUser, kUser) != 0)
          return true;
        return replace_file(file, [](const fs::path& t) {
          std::ofstream out(t, std::ios::binary);
          out << std::string(1000, 'x');
          out.close();
          return static_cast<bool>(out);
        });
      });
      EXPECT_EQ(cut, false);
      EXPECT_EQ(read(file), old_content);

      const int reason = as_ordinary_user(
          [&] {
            errno = 0;
            return replace_file(file, writes("new")) ? 0 : errno;
          },
          c.user_groups);
      EXPECT_EQ(reason, 0) << std::strerror(reason);
      const struct stat after = stat_of(file);
      EXPECT_EQ(read(file), "new");
      EXPECT_EQ(read(second), "new");
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_uid, c.owner);
      EXPECT_EQ(after.st_gid, c.group);
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
      if (lists) {
        EXPECT_EQ(acl_text(file), acl_before);
      }
      char tags[16] = {};
      EXPECT_EQ(::getxattr(file.c_str(), "user.xdg.tags", tags, sizeof tags), 6);
      EXPECT_EQ(names_in(team), (std::vector<std::string>{"out.csv", "second name.csv"}));
    }
  }
}

// A stop signal that comes while a file is written in place ends the
// program once the file is whole, never half written.
TEST_F(ReplaceFileTest, StopSignalWaitsForAWriteInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files of another user are made by the superuser";
  const fs::path file = folder_ / "out.csv";
  ASSERT_EQ(::chmod(folder_.c_str(), 0777), 0);
  write(file, "old");
  ASSERT_EQ(::chown(file.c_str(), 65534, 0), 0);  // of a group the user is not in
  const std::string content(1 << 20, 'n');
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
    ::signal(SIGTERM, SIG_DFL);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(255);
    remove_temporaries_on_stop_signals();
    ::setenv("PELORN_FAILING_CALLS", "fallocate=SIGSTOP", 1);  // stops just before the write in place
    ::_exit(replace_file(file, writes(content)) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  ::kill(child, SIGTERM);
  ::kill(child, SIGCONT);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_EQ(read(file) == content, true);
}

// The program's working copy, refreshed, is the user's own: his owner and
// group (as a new file of his gets), a new file's permissions with his
// reading and writing, and no access list or group of the old copy's,
// which may have been restored as another's.
TEST_F(ReplaceFileTest, CopyIsTheUsersOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "the files of another user are made by the superuser";
  ASSERT_EQ(::chown(folder_.c_str(), 65534, 65534), 0);
  const fs::path source = folder_ / "installed.db";
  write(source, "installed");
  const struct {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
  } cases[] = {
      {"old copy of a group the user is not in", 65534, 4242, 0440},
      {"old copy of another user", 65533, 65533, 0600},
      {"old copy with an access list", 65534, 65534, 0660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(target_, "working");
    ASSERT_EQ(::chown(target_.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target_.c_str(), c.mode), 0);
    set_acl(target_, "user::rw-,user:daemon:rw-,group::rw-,mask::rw-,other::---");
    const int reason = as_ordinary_user([&] {
      ::umask(027);
      errno = 0;
      return replace_file_with_copy(source, target_) ? 0 : errno;
    });
    EXPECT_EQ(reason, 0) << std::strerror(reason);
    EXPECT_EQ(read(target_), "installed");
    EXPECT_EQ(stat_of(target_).st_uid, 65534u);
    EXPECT_EQ(stat_of(target_).st_gid, 65534u);
    EXPECT_EQ(mode_of(target_), 0640u);
    EXPECT_EQ(acl_text(target_), "user::rw-,group::r--,other::---");
    EXPECT_EQ(others(), 1);  // the source
  }
}

// Names up to the system's limits are saved: a file name of 255 bytes, a
// path of 4095.
TEST_F(ReplaceFileTest, NamesUpToTheSystemsLimitsAreSaved) {
  fs::path deep = folder_;
  while (PATH_MAX - 2 - deep.native().size() > 250) deep /= std::string(200, 'p');
  fs::create_directories(deep);
  const struct {
    const char* what;
    fs::path file;
  } cases[] = {
      {"name of 250 bytes", folder_ / std::string(250, 'n')},
      {"name of 255 bytes", folder_ / (std::string(251, 'n') + ".csv")},
      {"path of 4095 bytes", deep / std::string(PATH_MAX - 2 - deep.native().size(), 'n')},
  };
  for (const std::string& way : kBothWays) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " " + way);
      ASSERT_LE(c.file.native().size(), static_cast<std::size_t>(PATH_MAX - 1));
      const FailingCalls calls(way);
      fs::remove(c.file);
      ASSERT_TRUE(replace_file(c.file, writes("first"))) << std::strerror(errno);
      ASSERT_TRUE(replace_file(c.file, writes("second"))) << std::strerror(errno);
      EXPECT_EQ(read(c.file), "second");
    }
  }
  EXPECT_EQ(temporaries_under(folder_), 0);
}

// A write cut short (the disk filled up): the old file stays whole and no
// temporary file is left.
TEST_F(ReplaceFileTest, WriteCutShortLeavesTheOldFile) {
  write(target_, "old");
  const std::optional<bool> saved = pelorn::testing::with_file_size_limit(100, [&] {
    return replace_file(target_, [](const fs::path& t) {
      std::ofstream out(t, std::ios::binary);
      out << std::string(1000, 'x');
      out.close();
      return static_cast<bool>(out);
    });
  });
  EXPECT_EQ(saved, false);
  EXPECT_EQ(read(target_), "old");
  EXPECT_EQ(others(), 0);
}


// A file one of whose attributes cannot be read is written in place: only
// the file itself keeps what cannot be read.
TEST_F(ReplaceFileTest, AFileWithAnUnreadableAttributeIsWrittenInPlace) {
  write(target_, "old");
  if (::setxattr(target_.c_str(), "user.xdg.tags", "equipe", 6, 0) != 0) GTEST_SKIP() << "no user attributes here";
  const ino_t before = inode(target_);
  {
    const FailingCalls calls("getxattr=EACCES");
    ASSERT_TRUE(replace_file(target_, writes("new"))) << std::strerror(errno);
  }
  EXPECT_EQ(read(target_), "new");
  EXPECT_EQ(inode(target_), before);
  char tags[16] = {};
  EXPECT_EQ(::getxattr(target_.c_str(), "user.xdg.tags", tags, sizeof tags), 6);
  EXPECT_EQ(others(), 0);
}

// Where the system shows no paths of open files (no /proc), saves of new
// and of replaced files work, with their attributes, by their names.
TEST_F(ReplaceFileTest, SavesWorkWithoutProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "hiding /proc needs the superuser";
  write(target_, "old");
  if (::setxattr(target_.c_str(), "user.xdg.tags", "equipe", 6, 0) != 0) GTEST_SKIP() << "no user attributes here";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0)
      ::_exit(200);
    if (!replace_file(target_, writes("new"))) ::_exit(errno);
    if (!replace_file(folder_ / "other.csv", writes("other"))) ::_exit(errno);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 200) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << std::strerror(WEXITSTATUS(status));
  EXPECT_EQ(read(target_), "new");
  EXPECT_EQ(read(folder_ / "other.csv"), "other");
  char tags[16] = {};
  EXPECT_EQ(::getxattr(target_.c_str(), "user.xdg.tags", tags, sizeof tags), 6);
}

// ---- Writes in place ------------------------------------------------------------

// A write in place that fails, wherever it fails, leaves the old content
// byte for byte under the name, and no kept copy; the reason is the
// failure's own, with what to do.
TEST_F(InPlaceTest, AFailedWriteLeavesTheOldContentByteForByte) {
  const std::string content(5000, 'n');
  const struct {
    const char* what;
    std::string failing;
    std::function<bool(const fs::path&)> fill;
    int reason;
    const char* told;
  } cases[] = {
      {"no room to reserve", "fallocate=ENOSPC", writes(content), ENOSPC, "não há espaço no disco. Libere espaço"},
      {"a disk error", "fallocate=EIO", writes(content), EIO, "erro de leitura ou gravação no disco. Tente de novo"},
      // The file grows past what the disk allows half way through.
      {"cut short half way", "pwrite=EFBIG@100000", writes(std::string(1 << 20, 'n')), EFBIG,
       "o arquivo passa do tamanho máximo permitido"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int result = as_saver(
        [&] {
          errno = 0;
          if (replace_file(file_, c.fill)) return 0;
          const int reason = errno;
          return save_failure_text(reason).find(c.told) == 0 ? reason : 254;
        },
        c.failing);
    EXPECT_EQ(result, c.reason) << std::strerror(result);
    EXPECT_TRUE(read(file_) == old_);
    EXPECT_EQ(kept_files(), 0);
  }
  // Where room cannot be reserved at all, the file is written without.
  EXPECT_EQ(as_saver([&] { return replace_file(file_, writes(content)) ? 0 : errno; }, "fallocate=EOPNOTSUPP"), 0);
  EXPECT_TRUE(read(file_) == content);
  EXPECT_EQ(kept_files(), 0);
}

// Where the old content cannot be kept, the save is refused before the
// file is touched, naming the folder; where it cannot be put back after a
// failure, it stays kept and the failure says where.
TEST_F(InPlaceTest, TheOldContentIsKeptBeforeItIsOverwritten) {
  fs::create_directories(kept_folder());
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(kept_folder().c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(kept_folder().c_str(), 0500), 0);
  const int closed = as_saver([&] {
    if (replace_file(file_, writes("new"))) return 0;
    const int reason = errno;
    return save_failure_text(reason).find(kept_folder().string() + ": sem permissão de gravação; o arquivo ficou") !=
                   std::string::npos
               ? reason
               : 254;
  });
  EXPECT_EQ(closed, EACCES);
  EXPECT_TRUE(read(file_) == old_);
  ASSERT_EQ(::chmod(kept_folder().c_str(), 0700), 0);

  // Every write of the file fails, the putting back too.
  const int lost = as_saver(
      [&] {
        if (replace_file(file_, writes("new"))) return 0;
        const int reason = errno;
        const fs::path kept = last_save_failure().kept_copy;
        if (kept.parent_path() != kept_folder() || read(kept) != old_) return 253;
        if (save_failure_text(reason).find("está guardado, inteiro, em " + kept.string()) == std::string::npos)
          return 254;
        // Until the failure was told, the next start tells it: the file left
        // empty, its old content in the copy.
        const std::vector<InterruptedSave> untold = untold_interrupted_saves();
        if (untold.size() != 1 || untold[0].state != InterruptedSave::State::Emptied || untold[0].whole_copy != kept ||
            untold[0].kept_copies != std::vector<fs::path>{kept, untold[0].new_copy} || read(untold[0].new_copy) != "new")
          return 252;
        save_failure_told();
        return untold_interrupted_saves().empty() ? reason : 251;
      },
      "pwrite=EIO");
  EXPECT_EQ(lost, EIO);
}

// The old content and the new one are both kept whole before the file is
// cut: where the disk of the kept copies has room for the old one only,
// the save is refused untouched, and the user is told that two copies
// need room, and how much, and the room he finds free once the copies are
// gone. Needs the superuser to mount a small disk.
TEST_F(InPlaceTest, NoRoomForTheNewContentsCopyIsToldAsTwoCopiesNeeded) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs the superuser";
  // The old table (about 50 KB) fits; with the new one beside it, not.
  const struct {
    const char* size;
    std::size_t new_size;
    const char* needed;
  } cases[] = {
      {"1M", 3 << 19, "1,6 MB"},
      {"120k", 100 << 10, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const fs::path home = folder_ / (std::string("pequeno-") + c.size);
    fs::create_directory(home);
    if (std::system(("mount -t tmpfs -o size=" + std::string(c.size) + " tmpfs '" + home.string() + "' >/dev/null 2>&1")
                        .c_str()) != 0)
      GTEST_SKIP() << "no disk can be mounted here";
    struct Unmount {
      fs::path at;
      ~Unmount() { static_cast<void>(std::system(("umount '" + at.string() + "' >/dev/null 2>&1").c_str())); }
    } unmount{home};
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    const std::string content(c.new_size, 'n');
    const std::string needed = c.needed ? std::string(c.needed) + " e há " : std::string();
    const int result = as_saver([&] {
      set_user_data_folder(home);
      if (replace_file(file_, writes(content))) return 0;
      const int reason = errno;
      const std::string told = save_failure_text(reason);
      if (last_save_failure().place != SaveFailure::Place::KeptCopies) return 250;
      if (told.find("e o conteúdo novo, que são guardados inteiros (duas cópias do arquivo)") == std::string::npos ||
          told.find("(as duas cópias precisam de " + needed) == std::string::npos ||
          told.find("Libere nesse disco espaço para as duas cópias") == std::string::npos)
        return 251;
      // The room free, as the disk shows it.
      struct statvfs fs{};
      if (::statvfs(home.c_str(), &fs) != 0) return 252;
      const double free = static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize);
      return std::abs(static_cast<double>(last_save_failure().room_free) - free) <= 8 * 1024 ? reason : 253;
    });
    EXPECT_EQ(result, ENOSPC) << std::strerror(result);
    EXPECT_TRUE(read(file_) == old_);
    EXPECT_TRUE(fs::is_empty(home / "Conteúdo anterior"));
  }
}

// On a file system that copies blocks on write, a file whose blocks are
// shared with another (a snapshot, a copy by reference) frees nothing as it
// is cut: where the disk lacks room for the kept copy (on the same disk
// here, as with a home folder on it) and the larger of the old and new
// content, a save in place is refused before the file is touched; with
// room, it is written whole. Never is the file left empty or cut. Needs
// the superuser, btrfs and a loop device; skipped where there are none.
TEST_F(InPlaceTest, ASharedFileIsWrittenWholeOrRefusedUntouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs the superuser";
  const fs::path mounted = folder_ / "btrfs";
  const MountedImage disk(folder_ / "btrfs.img", mounted, "160M", "mkfs.btrfs -q");
  if (!disk.mounted()) GTEST_SKIP() << "no btrfs image can be made and mounted here";
  // The user's file in a folder where he may not make files; his data
  // folder, where the old content is kept, on the same disk.
  const fs::path folder = mounted / "d", file = folder / "out.csv", home = mounted / "home";
  fs::create_directory(folder);
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
  const auto free_room = [&] {
    ::sync();
    struct statvfs fs{};
    return ::statvfs(mounted.c_str(), &fs) == 0 ? static_cast<double>(fs.f_bavail) * fs.f_frsize : 0.0;
  };
  const auto text = [&](double megabytes, char c) {
    std::string t(static_cast<std::size_t>(megabytes * (1 << 20)), c);
    for (std::size_t i = 0; i < t.size(); i += 97) t[i] = '\n';
    return t;
  };
  constexpr double kMega = 1 << 20;
  enum class Outcome { Refused, Either };
  const struct {
    const char* what;
    double old_size, new_size;  // megabytes
    double free_after;          // megabytes free once the file and its copy are there
    Outcome outcome;
  } cases[] = {
      // Less room than the larger content once the copy is kept: the
      // smaller would fit, and the old content could not be put back.
      {"old content larger", 4, 0.5, 7, Outcome::Refused},
      {"new content larger", 0.5, 4, 7.5, Outcome::Refused},
      // A table at 3.2, 3.5 and 3.8 times its size free (its old and new
      // content kept, and room for the larger).
      {"3.2 times free", 2.6, 2.6, 3.2 * 2.6, Outcome::Either},
      {"3.5 times free", 2.6, 2.6, 3.5 * 2.6, Outcome::Either},
      {"3.8 times free", 2.6, 2.6, 3.8 * 2.6, Outcome::Either},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(mounted / "filler");
    fs::remove(mounted / "copy");
    fs::remove_all(home / "Conteúdo anterior");
    const std::string old = text(c.old_size, 'o'), content = text(c.new_size, 'n');
    write(file, old);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    if (std::system(("cp --reflink=always '" + file.string() + "' '" + (mounted / "copy").string() + "'").c_str()) !=
        0)
      GTEST_SKIP() << "no copy by reference here";
    const double room = free_room();
    ASSERT_GT(room, c.free_after * kMega + kMega);
    ASSERT_EQ(std::system(("fallocate -l " + std::to_string(static_cast<long long>(room - c.free_after * kMega)) +
                           " '" + (mounted / "filler").string() + "'")
                              .c_str()),
              0);
    ::sync();
    const int result = as_ordinary_user([&] {
      set_user_data_folder(home);
      if (replace_file(file, writes(content))) return 0;
      const int reason = errno;
      if (last_save_failure().place != SaveFailure::Place::SharedBlocks ||
          save_failure_text(reason).find("são necessários") == std::string::npos)
        return 250 + static_cast<int>(last_save_failure().place);
      // The room told free is the room the user finds once the copies are
      // gone; the room told needed, the larger content with its margin and
      // the copies, which a save makes again.
      ::sync();
      const double told = static_cast<double>(last_save_failure().room_free);
      const double larger = std::max(c.old_size, c.new_size) * kMega;
      const double needed = larger + std::max(kMega, larger / 8) + (c.old_size + c.new_size) * kMega;
      if (std::abs(static_cast<double>(last_save_failure().room_needed) - needed) > kMega / 2) return 248;
      return std::abs(told - free_room()) < kMega / 2 ? reason : 249;
    });
    const std::string now = read(file);
    if (c.outcome == Outcome::Refused) {
      EXPECT_EQ(result, ENOSPC) << std::strerror(result);
    } else {
      EXPECT_TRUE(result == 0 || result == ENOSPC) << result;
    }
    EXPECT_TRUE(result == 0 ? now == content : now == old) << now.size() << " bytes";
  }
}

// A process killed while it writes a file in place leaves a beginning of
// the new content under the name, never the old one's end, and the old
// content whole in its kept copy: it is told until the user was told of
// it, and never while its save runs.
TEST_F(InPlaceTest, ASaveKilledHalfWayIsToldOnceWithItsKeptCopy) {
  const pid_t save = start_a_stopped_save(std::string(3000, 'n'));
  ASSERT_GT(save, 0);
  EXPECT_EQ(as_saver([] { return static_cast<int>(untold_interrupted_saves().size()); }), 0);  // it runs
  ::kill(save, SIGKILL);
  ::waitpid(save, nullptr, 0);
  EXPECT_EQ(read(file_), "");
  const fs::path file = file_;
  const std::string old = old_;
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1) return 10 + static_cast<int>(untold.size());
              if (untold[0].file != file || untold[0].state != InterruptedSave::State::Cut ||
                  untold[0].kept_copies.size() != 2 || read(untold[0].whole_copy) != old)
                return 2;
              if (untold_interrupted_saves().size() != 1) return 3;  // not told yet
              interrupted_save_told(untold[0]);
              return static_cast<int>(untold_interrupted_saves().size());
            }),
            0);
  EXPECT_EQ(kept_files(), 3);  // the copies and their record, left for the user
}

// Two saves in place of one file at once: the second waits for the first
// and the file holds one table whole; one that waited too long is refused
// and says why.
TEST_F(InPlaceTest, TwoSavesAtOnceGiveOneTableWhole) {
  const std::string first(70000, 'a'), second(30000, 'b');
  enum class Second { Waits, Refused, WaitsThenFails };
  for (const Second way : {Second::Waits, Second::Refused, Second::WaitsThenFails}) {
    const bool waits = way != Second::Refused;
    SCOPED_TRACE(static_cast<int>(way));
    write(file_, old_);
    const pid_t running = start_a_stopped_save(first);
    ASSERT_GT(running, 0);
    std::fflush(nullptr);
    const pid_t other = ::fork();
    if (other == 0) {
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
        ::_exit(255);
      if (!waits) file_parts::set_in_place_lock_wait(std::chrono::milliseconds(300));
      // Failing once it waited: what it puts back is the file as the first
      // save left it, its size read again after the wait.
      if (way == Second::WaitsThenFails) ::setenv("PELORN_FAILING_CALLS", "fallocate=ENOSPC", 1);
      if (replace_file(file_, writes(second))) ::_exit(0);
      const std::string told = save_failure_text(errno);
      ::_exit(told.starts_with("outro programa está gravando este arquivo") ? 1
              : told.starts_with("não há espaço no disco")                 ? 3
                                                                             : 2);
    }
    // While the first one is stopped, the second waits, or ends refused.
    int other_status = 0, status = 0;
    if (waits) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      EXPECT_EQ(::waitpid(other, &other_status, WNOHANG), 0);
    } else {
      EXPECT_EQ(::waitpid(other, &other_status, 0), other);
    }
    ::kill(running, SIGCONT);
    ASSERT_EQ(::waitpid(running, &status, 0), running);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (waits) {
      ASSERT_EQ(::waitpid(other, &other_status, 0), other);
    }
    const int expected = way == Second::Waits ? 0 : way == Second::Refused ? 1 : 3;
    EXPECT_TRUE(WIFEXITED(other_status) && WEXITSTATUS(other_status) == expected);
    EXPECT_TRUE(read(file_) == (way == Second::Waits ? second : first));
    EXPECT_EQ(kept_files(), 0);
  }
}

// A save in place filled in the system's temporary folder, where that
// folder is missing, closed or full: the failure names that folder, not
// the file, and the file stays as it was.
TEST_F(InPlaceTest, TheTemporaryFolderIsNamedForItsOwnFailures) {
  const fs::path missing = folder_ / "nao" / "existe", closed = folder_ / "fechada";
  fs::create_directory(closed);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  const char* const old_tmpdir = std::getenv("TMPDIR");
  const std::string kept_tmpdir = old_tmpdir ? old_tmpdir : "";
  const struct {
    fs::path tmpdir;
    std::function<bool(const fs::path&)> fill;
    const char* reason;
  } cases[] = {
      {missing, writes("new"), "a pasta não existe"},
      {closed, writes("new"), "sem permissão de gravação"},
      {data_,
       [](const fs::path&) {
         errno = ENOSPC;
         return false;
       },
       "não há espaço no disco"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpdir.string());
    ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
    EXPECT_EQ(as_saver([&] {
                if (replace_file(file_, c.fill)) return 0;
                const std::string told = save_failure_text(errno);
                return told.starts_with("a pasta temporária " + c.tmpdir.string() + " (variável TMPDIR)") &&
                               told.find(c.reason) != std::string::npos && told.find(file_.string()) == std::string::npos
                           ? 1
                           : 2;
              }),
              1);
    EXPECT_TRUE(read(file_) == old_);
  }
  if (old_tmpdir) ::setenv("TMPDIR", kept_tmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
}


// ---- Kept copies and what the next start tells ----------------------------------

// A record as the earlier versions wrote it, of a save that no longer
// runs: the step it reached, its copy, the copy of the file's last whole
// content where the save found the file cut already, and the file.
void write_earlier_record(const fs::path& folder, const std::string& copy, const char* step,
                          const std::string& previous, const std::string& file) {
  fs::create_directories(folder);
  write(folder / copy, "kept " + copy);
  write(folder / (copy + ".registro"), std::string("pelorn-conteudo-anterior 2\n") + step + "\nhost\nboot\n1\n\n" +
                                           copy + "\n" + previous + "\n" + file);
}

// The records compare contents by their SHA-256 digests: the standard's
// own examples, across the ends of the blocks.
TEST(ContentDigest, GivesTheStandardsDigests) {
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    file_parts::Digest digest;
    // In uneven pieces, as a file is read.
    for (std::size_t at = 0; at < c.text.size(); at += 997)
      digest.add(c.text.data() + at, std::min<std::size_t>(997, c.text.size() - at));
    EXPECT_EQ(digest.hex(), c.digest) << c.text.substr(0, 10);
  }
}

// What the next start tells of a save cut short follows what the file
// holds: the new content, the old one, what the cut left, or none of them.
// Every state names every copy kept, the newest first, and which holds the
// last whole content, which the new content. Once told, a copy goes only
// where the file holds its content (the old content's; the new content's
// with all the others, as the save was then whole); a save's copy of its
// new content stays where the file holds the old content.
TEST_F(InPlaceTest, TheNoticeTellsWhatTheFileHolds) {
  using State = InterruptedSave::State;
  const std::string old = "old table", next = "the new table, whole", part = "the new", other = "another table";
  using Names = std::vector<std::string>;
  const Names b_left = {"b", "b.novo", "b.registro-avisado"};
  const Names new_left = {"b.novo", "b.registro-avisado"};
  const Names both_left = {"a", "a.novo", "a.registro-avisado", "b", "b.novo", "b.registro-avisado"};
  const struct {
    const char* what;
    const char* step;
    bool cut_before;  // an earlier save had cut the file (old → part, seen): its record and copy "a" are there
    std::string kept;  // what the last save, "b", kept
    std::string holds;  // what the file holds now
    std::optional<std::string> seen;
    State state;
    std::string whole;  // the copy said to hold the last whole content
    Names left;  // the kept folder's names once told
  } cases[] = {
      {"stopped before the cut", "guardado", false, old, old, {}, State::Untouched, "b", new_left},
      {"stopped after the flush", "gravado ", false, old, next, {}, State::Whole, "b", {}},
      // The new content whole, which the record does not say the program
      // wrote (its copy put back by the user): that copy alone goes.
      {"stopped as the new content was flushed", "cortado ", false, old, next, {}, State::HoldsNew, "b",
       {"b", "b.registro-avisado"}},
      {"the new content's copy put back before the cut", "guardado", false, old, next, {}, State::HoldsNew, "b",
       {"b", "b.registro-avisado"}},
      {"the new content's copy put back over an emptied file", "vazio   ", false, old, next, {}, State::HoldsNew,
       "b", {"b", "b.registro-avisado"}},
      {"stopped while writing", "cortado ", false, old, part, {}, State::Cut, "b", b_left},
      {"stopped before the first byte", "cortado ", false, old, "", {}, State::Cut, "b", b_left},
      {"seen cut before, as then", "cortado ", false, old, part, part, State::Cut, "b", b_left},
      {"cut at the old content's size, lines added to it", "cortado ", false, part, part, {}, State::Cut, "b",
       b_left},
      {"cut twice", "cortado ", true, part, "the", {}, State::Cut, "a", both_left},
      {"a cut file stopped before the cut", "guardado", true, part, part, {}, State::Cut, "a", both_left},
      {"a cut file written whole", "cortado ", true, part, next, {}, State::HoldsNew, "a",
       {"a", "a.novo", "a.registro-avisado", "b", "b.registro-avisado"}},
      {"a cut file's save stopped once written", "gravado ", true, part, next, {}, State::Whole, "a", {}},
      {"changed since it was seen cut", "cortado ", false, old, other, part, State::Changed, "b", b_left},
      {"changed before it was seen, to more than the new content", "cortado ", false, old, next + " and more", {},
       State::Changed, "b", b_left},
      {"another program's table shorter than the new content", "cortado ", false, old, "a short table", {},
       State::Changed, "b", b_left},
      {"the cut and two lines after it", "cortado ", false, old, part + "\nx;1\ny;2\n", {}, State::Changed, "b",
       b_left},
      {"changed by another program before the cut", "guardado", false, old, other, {}, State::Changed, "b", b_left},
      {"changed after two cuts", "cortado ", true, part, "the 2nd", {}, State::Changed, "a", both_left},
      {"cut after another program's change", "cortado ", true, other, part, {}, State::Cut, "b", both_left},
      {"the cut file's copy put back", "cortado ", false, old, old, {}, State::Restored, "b", new_left},
      {"the emptied file's copy put back", "vazio   ", false, old, old, {}, State::Restored, "b", new_left},
      {"the emptied file written by another program", "vazio   ", false, old, other, {}, State::Changed, "b", b_left},
      {"stopped as the old content was put back", "repondo ", false, old, "old t", {}, State::PuttingBack, "b",
       b_left},
      {"stopped once the old content was put back", "repondo ", false, old, old, {}, State::Restored, "b", new_left},
      {"stopped as the old content was put back, then changed", "repondo ", false, old, "old x", {}, State::Changed,
       "b", b_left},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, c.holds);
    if (c.cut_before) write_record(kept_folder(), "a", "cortado ", old, "the first new table", part, "", file_);
    write_record(kept_folder(), "b", c.step, c.kept, next, c.seen, c.cut_before && c.kept == part ? "a" : "", file_);
    const std::vector<InterruptedSave> untold = untold_interrupted_saves();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].file, file_);
    EXPECT_EQ(untold[0].state, c.state);
    Names named;
    for (const fs::path& p : untold[0].kept_copies) named.push_back(p.lexically_relative(kept_folder()).string());
    EXPECT_EQ(named, c.cut_before ? Names({"b", "b.novo", "a", "a.novo"}) : Names({"b", "b.novo"}));
    EXPECT_EQ(untold[0].whole_copy, kept_folder() / c.whole);
    EXPECT_EQ(untold[0].new_copy, kept_folder() / "b.novo");
    EXPECT_EQ(untold_interrupted_saves().size(), 1u);  // told again until told
    interrupted_save_told(untold[0]);
    EXPECT_TRUE(untold_interrupted_saves().empty());
    EXPECT_EQ(names_in(kept_folder()), c.left);
  }
}

// The notice is read while the file is changed under it, as it allows
// (its paths are in the box alone): a copy the notice named as staying is
// there once it was closed, and one it named as going goes only where the
// file still holds exactly its content (or the program wrote the file
// whole). Every content named is still somewhere: in a copy or the file.
TEST_F(InPlaceTest, WhatTheNoticeSaidStaysWhateverIsDoneWhileItIsRead) {
  using State = InterruptedSave::State;
  const std::string old = "old table", next = "the new table, whole", part = "the new";
  const struct {
    const char* what;
    const char* step;
    bool cut_before;  // an earlier save had cut the file: its record and copies "a" are there
    std::string holds;
    State state;
  } states[] = {
      {"cut", "cortado ", false, part, State::Cut},
      {"cut twice", "cortado ", true, "the", State::Cut},
      {"emptied", "vazio   ", false, "", State::Emptied},
      {"stopped as it put the old content back", "repondo ", false, "old t", State::PuttingBack},
      {"untouched", "guardado", false, old, State::Untouched},
      {"restored", "cortado ", false, old, State::Restored},
      {"the new content put back", "cortado ", false, next, State::HoldsNew},
      {"the new content put back after two cuts", "cortado ", true, next, State::HoldsNew},
      {"written whole", "gravado ", false, next, State::Whole},
      // Not said to be whole where it no longer holds what was written.
      {"written whole, changed since", "gravado ", false, "another table", State::Changed},
      {"changed", "cortado ", false, "another table", State::Changed},
  };
  enum class Does { Nothing, CopiesNewBack, CopiesOldBack, Deletes };
  for (const auto& st : states) {
    for (const Does does : {Does::Nothing, Does::CopiesNewBack, Does::CopiesOldBack, Does::Deletes}) {
      SCOPED_TRACE(std::string(st.what) + ", then " + std::to_string(static_cast<int>(does)));
      fs::remove_all(kept_folder());
      ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
      write(file_, st.holds);
      const std::string kept = st.cut_before ? part : old;
      if (st.cut_before) write_record(kept_folder(), "a", "cortado ", old, "the first new table", part, "", file_);
      write_record(kept_folder(), "b", st.step, kept, next, {}, st.cut_before ? "a" : "", file_);
      const std::vector<InterruptedSave> untold = untold_interrupted_saves();
      ASSERT_EQ(untold.size(), 1u);
      const InterruptedSave& u = untold[0];
      ASSERT_EQ(u.state, st.state);
      std::map<fs::path, std::string> named;
      for (const fs::path& copy : u.kept_copies) named[copy] = read(copy);
      switch (does) {
        case Does::Nothing: break;
        case Does::CopiesNewBack: fs::copy_file(kept_folder() / "b.novo", file_, fs::copy_options::overwrite_existing); break;
        case Does::CopiesOldBack: fs::copy_file(u.whole_copy, file_, fs::copy_options::overwrite_existing); break;
        case Does::Deletes: fs::remove(file_); break;
      }
      const std::optional<std::string> file_holds =
          does == Does::Deletes ? std::nullopt : std::optional<std::string>(read(file_));
      interrupted_save_told(u);
      // Written whole: only while the file still holds what was written.
      const bool still_whole = st.state == State::Whole && file_holds == next;
      bool kept_going = false;
      for (const auto& [copy, content] : named) {
        SCOPED_TRACE(copy.filename().string());
        const auto g = std::find_if(u.going.begin(), u.going.end(),
                                    [&](const InterruptedSave::Going& g) { return g.copy == copy; });
        const bool goes = g != u.going.end();
        const bool proven = goes && (g->file_holds_it ? file_holds == content : still_whole);
        kept_going = kept_going || (goes && !proven);
        if (!goes || !proven) {
          EXPECT_TRUE(fs::exists(copy));
          EXPECT_EQ(read(copy), content);
        } else {
          EXPECT_FALSE(fs::exists(copy));
        }
        if (!still_whole) {
          EXPECT_TRUE(fs::exists(copy) || file_holds == content);
        }
      }
      // A copy said to go that stays is named again at the next start.
      EXPECT_EQ(untold_interrupted_saves().size(), kept_going ? 1u : 0u);
    }
  }
  // A copy that is not, byte for byte, what the file holds (here edited by
  // hand: the file matches its record by the digest alone) is not said to
  // go, and stays.
  fs::remove_all(kept_folder());
  write(file_, old);
  write_record(kept_folder(), "b", "guardado", old, next, {}, "", file_);
  write(kept_folder() / "b", old + " edited");
  std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, State::Untouched);
  EXPECT_TRUE(untold[0].going.empty());
  interrupted_save_told(untold[0]);
  EXPECT_EQ(read(kept_folder() / "b"), old + " edited");
  // The box of a file opened empty, its new content's copy put over it
  // before the box is closed: both copies stay.
  fs::remove_all(kept_folder());
  write(file_, "");
  write_record(kept_folder(), "a", "vazio   ", old, next, {}, "", file_);
  const std::optional<InterruptedSave> emptied = interrupted_save_of_cut_file(file_);
  ASSERT_TRUE(emptied);
  EXPECT_TRUE(emptied->going.empty());
  fs::copy_file(kept_folder() / "a.novo", file_, fs::copy_options::overwrite_existing);
  interrupted_save_told(*emptied);
  EXPECT_EQ(read(kept_folder() / "a"), old);
  EXPECT_EQ(read(kept_folder() / "a.novo"), next);
  ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
}

// A file deleted after a cut, then put back as its notice allows (its new
// content's copy copied to its place: another inode), is examined at the
// next start and told once; a whole save of its path, in place or by
// rename, then removes its copies and records, and nothing is told again.
TEST_F(InPlaceTest, AFileDeletedAndPutBackIsToldOnceAndSettledByAWholeSave) {
  using State = InterruptedSave::State;
  const std::string next = "the new table, whole";
  for (const bool in_place : {true, false}) {
    SCOPED_TRACE(in_place ? "saved in place" : "saved by rename");
    fs::remove_all(kept_folder());
    ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
    write(file_, old_);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    }
    kill_a_save(next);
    ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
    fs::remove(file_);
    const std::string old = old_;
    const auto told = [&](State state) {
      return as_saver([&] {
        const std::vector<InterruptedSave> untold = untold_interrupted_saves();
        if (untold.size() != 1 || untold[0].state != state) return 1;
        if (read(untold[0].whole_copy) != old) return 2;
        interrupted_save_told(untold[0]);
        return untold_interrupted_saves().empty() ? 0 : 3;
      });
    };
    EXPECT_EQ(told(State::Unknown), 0);
    fs::path new_copy;
    for (const auto& e : fs::directory_iterator(kept_folder()))
      if (e.path().extension() == ".novo") new_copy = e.path();
    ASSERT_FALSE(new_copy.empty());
    fs::copy_file(new_copy, file_);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    }
    if (in_place) {
      ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
    }
    // The new content's copy goes (the file holds it), the old one's stays.
    EXPECT_EQ(told(State::HoldsNew), 0);
    EXPECT_FALSE(fs::exists(new_copy));
    EXPECT_EQ(kept_files(), 2);
    EXPECT_EQ(as_saver([] { return static_cast<int>(untold_interrupted_saves().size()); }), 0);
    EXPECT_EQ(as_saver([&] { return replace_file(file_, writes("whole")) ? 0 : errno; }), 0);
    EXPECT_EQ(read(file_), "whole");
    EXPECT_EQ(kept_files(), 0);
    EXPECT_EQ(as_saver([] { return static_cast<int>(untold_interrupted_saves().size()); }), 0);
  }
  ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
}

// A file is told cut only where every byte it holds is shown to be a
// beginning of the new content: byte for byte with the new content kept,
// at any size; by a record of the earlier form, only by whole pieces. Once
// seen cut, what it held then is written down: a beginning cut shorter
// since is another program's change.
TEST_F(InPlaceTest, ACutIsKnownByTheBeginningItHolds) {
  using State = InterruptedSave::State;
  const std::string next = std::string(9000, 'n') + "the end";
  const struct {
    const char* what;
    int form;
    std::string holds;
    State state;
  } cases[] = {
      {"two pages of the new content", 5, next.substr(0, 8192), State::Cut},
      {"two pages and a part", 5, next.substr(0, 8500), State::Cut},
      {"a part of a page", 5, next.substr(0, 29), State::Cut},
      {"nothing yet", 5, "", State::Cut},
      {"another program's table of 29 bytes", 5, "receita;periodo\n8109;01/2025\n", State::Changed},
      {"another program's smaller table", 5, std::string(3000, 'x'), State::Changed},
      {"the new content's first page, then another's", 5, next.substr(0, 4096) + std::string(4096, 'x'),
       State::Changed},
      {"a beginning with its last byte another's", 5, next.substr(0, 8499) + "x", State::Changed},
      {"the cut and two lines after it", 5, next.substr(0, 5000) + "\nx;1\ny;2\n", State::Changed},
      {"the version before's form: two pages and a part", 4, next.substr(0, 8500), State::Cut},
      {"the version before's form: another program's table", 4, std::string(3000, 'x'), State::Changed},
      {"the earlier form: two pages", 3, next.substr(0, 8192), State::Cut},
      {"the earlier form: nothing yet", 3, "", State::Cut},
      {"the earlier form: two pages and a part", 3, next.substr(0, 8500), State::Changed},
      {"the earlier form: less than a page", 3, "xyz", State::Changed},
      {"the earlier form: another program's smaller table", 3, std::string(8192, 'x'), State::Changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, c.holds);
    write_record(kept_folder(), "a", "cortado ", "old table", next, {}, "", file_, c.form);
    const std::vector<InterruptedSave> untold = untold_interrupted_saves();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].state, c.state);
    EXPECT_EQ(untold[0].whole_copy, kept_folder() / "a");
  }
  // Seen cut, then cut shorter by another program.
  fs::remove_all(kept_folder());
  write(file_, next.substr(0, 8192));
  write_record(kept_folder(), "a", "cortado ", "old table", next, {}, "", file_);
  std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, State::Cut);
  interrupted_save_told(untold[0]);
  write(file_, next.substr(0, 4096));
  fs::rename(kept_folder() / "a.registro-avisado", kept_folder() / "a.registro");
  untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, State::Changed);
}

// The saves of a file come in the order their records were made, whatever
// numbers they were given (a version that could not read the records of a
// later one numbered its own from one again) or times of writing they
// show; those made at once in the order their numbers give.
TEST_F(InPlaceTest, TheRecordsOfAFileComeInTheOrderTheyWereMade) {
  const struct {
    const char* what;
    int first, second;  // the numbers of the records of the first save and of the second
  } cases[] = {
      {"numbered in their order", 1, 2},
      {"the second numbered anew by another version", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, "first");
    // "b" cut the table first, "a" then found it cut and was cut in turn.
    write_record(kept_folder(), "b", "cortado ", old_, "first new table", "first", "", file_, 5, c.first);
    write_record(kept_folder(), "a", "cortado ", "first", "second table", {}, "b", file_, 5, c.second);
    write(file_, "sec");
    const struct timespec same[2] = {{1700000000, 0}, {1700000000, 0}};
    for (const char* record : {"a.registro", "b.registro"})
      ASSERT_EQ(::utimensat(AT_FDCWD, (kept_folder() / record).c_str(), same, 0), 0);
    const std::vector<InterruptedSave> untold = untold_interrupted_saves();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].state, InterruptedSave::State::Cut);
    EXPECT_EQ(untold[0].whole_copy, kept_folder() / "b");
    EXPECT_EQ(untold[0].new_copy, kept_folder() / "a.novo");
  }
}

// A cut by this version, then one by an earlier version (which could not
// read the first record: it kept the empty file as its old content and
// named no earlier copy), then one by this version again, which took the
// earlier version's copy for the whole content: the notice names the
// first save's copy, the last whole content, and every copy kept.
TEST_F(InPlaceTest, CutsOfTwoVersionsNameTheLastWholeContent) {
  for (const int earlier : {3, 4, 5}) {
    SCOPED_TRACE(earlier);
    fs::remove_all(kept_folder());
    write(file_, "sec");
    write_record(kept_folder(), "a", "cortado ", old_, "first new table", {}, "", file_, 6, 1);
    write_record(kept_folder(), "b", "cortado ", "", "second table", {}, "", file_, earlier, 1);
    write_record(kept_folder(), "c", "cortado ", "", "second table again", {}, "b", file_, 6, 2);
    const std::vector<InterruptedSave> untold = untold_interrupted_saves();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].state, InterruptedSave::State::Cut);
    EXPECT_EQ(untold[0].whole_copy, kept_folder() / "a");
    EXPECT_EQ(untold[0].new_copy, kept_folder() / "c.novo");
    EXPECT_EQ(untold[0].kept_copies.size(), earlier >= 4 ? 6u : 5u);
  }
}

// The file a record names is the file of that identity under that path:
// another file under the name (made anew, or on another disk mounted at
// the same place) is not examined, its notice names every copy and
// removes none, and a whole save of it leaves them, named once more as of
// the file that was there; a whole save of the file itself, by any path,
// removes them, also where a copy was removed by the user.
TEST_F(InPlaceTest, ARecordIsOfTheFileItNamesAlone) {
  fs::remove_all(kept_folder());
  write(file_, "the new");
  write_record(kept_folder(), "a", "cortado ", "old table", "the new table", {}, "", file_);
  write_record(kept_folder(), "b", "cortado ", "the new", "a newer table", {}, "a", file_);
  // Another file under the name, made with its folder opened for it: it
  // holds none of the contents the records know.
  ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
  fs::remove(file_);
  write(file_, "a colleague's table");
  ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
  }
  std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, InterruptedSave::State::Changed);
  EXPECT_EQ(untold[0].kept_copies, (std::vector<fs::path>{kept_folder() / "b", kept_folder() / "b.novo",
                                                          kept_folder() / "a", kept_folder() / "a.novo"}));
  interrupted_save_told(untold[0]);
  EXPECT_TRUE(untold_interrupted_saves().empty());  // told once
  const std::vector<std::string> both = {"a", "a.novo", "a.registro-avisado", "b", "b.novo", "b.registro-avisado"};
  EXPECT_EQ(names_in(kept_folder()), both);
  give_kept_folder_to_saver();
  ASSERT_EQ(as_saver([&] { return replace_file(file_, writes("whole")) ? 0 : errno; }), 0);
  EXPECT_EQ(names_in(kept_folder()),
            (std::vector<std::string>{"a", "a.novo", "a.registro", "b", "b.novo", "b.registro"}));
  EXPECT_EQ(as_saver([] {
              const std::vector<InterruptedSave> another = untold_interrupted_saves();
              if (another.size() != 1 || another[0].state != InterruptedSave::State::Another) return 1;
              interrupted_save_told(another[0]);
              return untold_interrupted_saves().empty() ? 0 : 2;
            }),
            0);
  ASSERT_EQ(as_saver([&] { return replace_file(file_, writes("whole again")) ? 0 : errno; }), 0);
  EXPECT_EQ(names_in(kept_folder()), both);
  // The records of the file itself go with its whole save, the one whose
  // copy the user removed as well.
  fs::remove_all(kept_folder());
  write_record(kept_folder(), "c", "cortado ", "old table", "the new table", {}, "", file_);
  fs::remove(kept_folder() / "c");
  untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].kept_copies, std::vector<fs::path>{kept_folder() / "c.novo"});
  EXPECT_EQ(untold[0].whole_copy, fs::path());
  write_record(kept_folder(), "d", "cortado ", "old table", "the new table", {}, "", file_);
  give_kept_folder_to_saver();
  // Saved through a link to its folder: the same file.
  const fs::path linked = folder_ / "ligacao";
  fs::create_directory_symlink(closed_, linked);
  ASSERT_EQ(as_saver([&] { return replace_file(linked / file_.filename(), writes("whole again")) ? 0 : errno; }), 0);
  EXPECT_EQ(read(file_), "whole again");
  EXPECT_TRUE(names_in(kept_folder()).empty());
}

// A file that could not be examined (gone with its disk, or not answering
// within the limit) is told so once, examined again at each later start
// without a word while it still cannot be, and told once more when what it
// holds can be known: then never again.
TEST_F(InPlaceTest, AFileNotExaminedIsToldAgainOnceItCanBe) {
  using Names = std::vector<std::string>;
  using State = InterruptedSave::State;
  const fs::path away = folder_ / "away.csv";
  const struct {
    const char* what;
    bool gone;
  } cases[] = {{"not answering in time", false}, {"on a disk not connected", true}};
  const Names all_left = {"b", "b.novo", "b.registro-avisado"};
  const struct {
    std::string holds;  // once it can be examined
    State state;
    Names left;
  } backs[] = {
      {old_, State::Restored, {"b.novo", "b.registro-avisado"}},  // the new content stays: nothing holds it
      {"the new", State::Cut, all_left},
      {"another table", State::Changed, all_left},
  };
  ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
  for (const auto& c : cases) {
    for (const auto& back : backs) {
      SCOPED_TRACE(std::string(c.what) + ", then " + back.holds.substr(0, 20));
      fs::remove_all(kept_folder());
      write(file_, back.holds);
      write_record(kept_folder(), "b", "cortado ", old_, "the new table", {}, "", file_);
      // A look that does not answer: stopped as it opens the file (the
      // limit short, as it never answers).
      if (c.gone) {
        fs::rename(file_, away);
      } else {
        ::setenv("PELORN_FAILING_CALLS", ("open=SIGSTOP@" + file_.string()).c_str(), 1);
        file_parts::set_look_limit(std::chrono::milliseconds(100));
      }
      std::vector<InterruptedSave> untold = untold_interrupted_saves();
      ASSERT_EQ(untold.size(), 1u);
      EXPECT_EQ(untold[0].state, State::Unknown);
      EXPECT_EQ(untold[0].kept_copies, (std::vector<fs::path>{kept_folder() / "b", kept_folder() / "b.novo"}));
      interrupted_save_told(untold[0]);
      EXPECT_TRUE(untold_interrupted_saves().empty());
      EXPECT_EQ(names_in(kept_folder()), (Names{"b", "b.novo", "b.registro-nao-examinado"}));
      if (c.gone) {
        fs::rename(away, file_);
      } else {
        ::unsetenv("PELORN_FAILING_CALLS");
        file_parts::set_look_limit(std::chrono::milliseconds(-1));
      }
      untold = untold_interrupted_saves();
      ASSERT_EQ(untold.size(), 1u);
      EXPECT_EQ(untold[0].state, back.state);
      interrupted_save_told(untold[0]);
      EXPECT_TRUE(untold_interrupted_saves().empty());
      EXPECT_TRUE(untold_interrupted_saves().empty());
      EXPECT_EQ(names_in(kept_folder()), back.left);
    }
  }
}

// A file that answers but cannot be compared within the limit (too large,
// or on too slow a share; here its look stops at its first read) is told
// so once, every copy named, and marked told: later starts do not wait on
// it again.
TEST_F(InPlaceTest, AFileNotComparedInTimeIsToldOnce) {
  fs::remove_all(kept_folder());
  write(file_, "the new");
  write_record(kept_folder(), "b", "cortado ", old_, "the new table", {}, "", file_);
  ::setenv("PELORN_FAILING_CALLS", "pread=SIGSTOP", 1);
  const std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ::unsetenv("PELORN_FAILING_CALLS");
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, InterruptedSave::State::Uncompared);
  EXPECT_EQ(untold[0].kept_copies, (std::vector<fs::path>{kept_folder() / "b", kept_folder() / "b.novo"}));
  EXPECT_EQ(untold[0].whole_copy, kept_folder() / "b");
  EXPECT_EQ(untold[0].new_copy, kept_folder() / "b.novo");
  interrupted_save_told(untold[0]);
  EXPECT_EQ(names_in(kept_folder()), (std::vector<std::string>{"b", "b.novo", "b.registro-avisado"}));
  EXPECT_TRUE(untold_interrupted_saves().empty());
}

// A file keeps its records where its disk is mounted again under another
// device number (a disk plugged again, a share, btrfs): the file system's
// own id tells it; through FUSE (no id, no lasting inode) its real path
// does, its cuts before and after the mount one file, whose notice names
// the first save's whole content. Whatever else stands at the recorded
// path (another disk mounted there) is examined by its content alone.
TEST_F(InPlaceTest, ARecordFollowsItsFileAcrossMounts) {
  using State = InterruptedSave::State;
  file_parts::FileIdentity id;
  {
    const file_parts::Fd fd(::open(file_.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd && file_parts::identity_of(fd.get(), id));
  }
  // The record's identity line given as identity.
  const auto recorded_as = [&](const std::string& copy, const std::string& identity) {
    std::string record = read(kept_folder() / (copy + ".registro"));
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
      const std::size_t end = record.find('\n', from);
      lines.push_back(record.substr(from, end == std::string::npos ? end : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
    lines[5] = identity;
    record.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) record += (i ? "\n" : "") + lines[i];
    write(kept_folder() / (copy + ".registro"), record);
  };
  const std::string fuse_before = "0 " + std::to_string(id.device + 1) + " 0 -", fuse_now = "0 " + std::to_string(id.device) + " 0 -";
  const struct {
    const char* what;
    std::string identity;
    std::string holds;
    State state;
  } cases[] = {
      {"mounted again", std::to_string(id.fsid) + " " + std::to_string(id.device + 1) + " " + std::to_string(id.inode) +
                            " -", old_, State::Untouched},
      {"a share through FUSE mounted again", fuse_before, old_, State::Untouched},
      {"another disk at the same place, another table", std::to_string(id.fsid + 1) + " " +
                                                            std::to_string(id.device) + " 12345 -",
       "another table", State::Changed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (id.fsid == 0 && c.identity != fuse_before) continue;  // the file system gives no id of its own
    fs::remove_all(kept_folder());
    write(file_, c.holds);
    write_record(kept_folder(), "b", "guardado", old_, "the new table", {}, "", file_);
    recorded_as("b", c.identity);
    const std::vector<InterruptedSave> untold = untold_interrupted_saves();
    ASSERT_EQ(untold.size(), 1u);
    EXPECT_EQ(untold[0].state, c.state);
  }
  // Cut through FUSE, mounted again, cut again: one file, whose last whole
  // content is the first save's.
  fs::remove_all(kept_folder());
  write(file_, "the first");
  write_record(kept_folder(), "a", "cortado ", old_, "the first new table", {}, "", file_);
  write_record(kept_folder(), "b", "cortado ", "the first", "the second new table", {}, "", file_);
  recorded_as("a", fuse_before);
  recorded_as("b", fuse_now);
  write(file_, "the second");
  const std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, State::Cut);
  EXPECT_EQ(untold[0].whole_copy, kept_folder() / "a");
}

// A save cut short by an earlier version, whose record knows the file by
// its path alone, then a save by this one cut short too: the second notice
// names the earlier save's copy, which holds the last whole content.
TEST_F(InPlaceTest, AnEarlierVersionsCutIsOfTheSameFile) {
  fs::remove_all(kept_folder());
  write(file_, "the first new");  // as the earlier version cut it
  write_earlier_record(kept_folder(), "a", "cortado ", "", fs::weakly_canonical(file_).string());
  give_kept_folder_to_saver();
  const pid_t save = start_a_stopped_save("the second new table");
  ASSERT_GT(save, 0);
  ::kill(save, SIGKILL);
  ::waitpid(save, nullptr, 0);
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1 || untold[0].state != InterruptedSave::State::Cut) return 1;
              return untold[0].whole_copy == kept_folder() / "a" ? 0 : 2;
            }),
            0);
}

// Where the disk keeps no time of birth (ext4 made with small inodes, some
// shares), a file deleted and made anew may take the removed one's inode:
// a whole save of it, in place or by rename, leaves the records' copies,
// which may hold the old table alone; a whole save of the recorded file
// (holding a whole content its record knows, or told of) removes them.
// Needs the superuser and a loop device; skipped where there are none.
TEST_F(InPlaceTest, WithoutBirthTimesACopyGoesOnlyWithTheRecordedFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs the superuser";
  const fs::path mounted = folder_ / "ext4";
  const MountedImage disk(folder_ / "ext4.img", mounted, "8M", "mkfs.ext4 -q -F -I 128");
  if (!disk.mounted()) GTEST_SKIP() << "no ext4 image can be made and mounted here";
  const fs::path folder = mounted / "d", file = folder / "out.csv";
  fs::create_directory(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  const auto inode = [&] {
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  // The recorded file is known by a whole content its record knows, not by
  // a beginning (any file of that inode may begin so); or, once the user
  // was told of it, by its path, whatever it holds.
  const struct {
    const char* what;
    bool made_anew, in_place;
    std::string holds;
    bool told, copies_stay;
  } cases[] = {
      {"made anew, saved by rename", true, false, "the new", false, true},
      {"made anew, saved in place", true, true, "the new", false, true},
      {"the recorded file holding a beginning, saved by rename", false, false, "the new", false, true},
      {"the recorded file holding a beginning, saved in place", false, true, "the new", false, true},
      {"the recorded file, whole, saved by rename", false, false, old_, false, false},
      {"the recorded file, whole, saved in place", false, true, old_, false, false},
      {"the recorded file told of, saved by rename", false, false, "the new", true, false},
      {"the recorded file told of, saved in place", false, true, "the new", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    fs::remove(file);
    write(file, c.holds);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    write_record(kept_folder(), "b", "cortado ", old_, "the new table", std::string("the new"), "", file);
    if (c.told) fs::rename(kept_folder() / "b.registro", kept_folder() / "b.registro-avisado");
    if (c.made_anew) {
      const ino_t was = inode();
      fs::remove(file);
      write(file, "another table");
      ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
      if (inode() != was) GTEST_SKIP() << "the file made anew took another inode";
    }
    ASSERT_EQ(::chmod(folder.c_str(), c.in_place ? 0555 : 0755), 0);
    give_kept_folder_to_saver();
    ASSERT_EQ(as_saver([&] { return replace_file(file, writes("whole")) ? 0 : errno; }), 0);
    EXPECT_EQ(read(file), "whole");
    const std::vector<std::string> left = c.copies_stay ? std::vector<std::string>{"b", "b.novo", "b.registro"}
                                                        : std::vector<std::string>{};
    if (c.copies_stay && !c.made_anew) {
      EXPECT_EQ(as_saver([] { return static_cast<int>(untold_interrupted_saves().size()); }), 1);
    }
    EXPECT_EQ(names_in(kept_folder()), left);
  }
  // A save cut short of the file made anew, after one of the file that
  // had its inode: a whole save removes the records of the file it writes
  // alone (known by the whole content it holds).
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "two files' records, saved in place" : "two files' records, saved by rename");
    fs::remove_all(kept_folder());
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    fs::remove(file);
    write(file, "the new");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    write_record(kept_folder(), "b", "cortado ", old_, "the new table", std::string("the new"), "", file);
    const ino_t was = inode();
    fs::remove(file);
    write(file, "another table");
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    if (inode() != was) GTEST_SKIP() << "the file made anew took another inode";
    write_record(kept_folder(), "c", "cortado ", "another table", "a third table", {}, "", file);
    ASSERT_EQ(::chmod(folder.c_str(), in_place ? 0555 : 0755), 0);
    give_kept_folder_to_saver();
    ASSERT_EQ(as_saver([&] { return replace_file(file, writes("whole")) ? 0 : errno; }), 0);
    EXPECT_EQ(names_in(kept_folder()), (std::vector<std::string>{"b", "b.novo", "b.registro"}));
  }
}

// What a save stopped while it began left goes at the next start: a save
// stopped while it kept the old content left the file untouched and its
// copies maybe a part only (nothing is told of it); one stopped before its
// record's first line was written left a record of nothing, once no save
// holds it and it is older than a save takes to write one. A record of a
// later version, and every file of the user's, stay.
TEST_F(InPlaceTest, WhatASaveLeftWhileItBeganGoesAtTheNextStart) {
  fs::remove_all(kept_folder());
  write_record(kept_folder(), "a", "copiando", old_.substr(0, 100), "the new table", {}, "", file_);
  const struct timespec long_ago[2] = {{1700000000, 0}, {1700000000, 0}};
  const auto record = [&](const std::string& name, const std::string& text, bool old) {
    write(kept_folder() / name, text);
    if (old) {
      ASSERT_EQ(::utimensat(AT_FDCWD, (kept_folder() / name).c_str(), long_ago, 0), 0);
    }
  };
  record("c.registro", "", true);
  record("d.registro", "pelorn-conteu", true);
  record("e.registro", std::string(12, '\0'), true);
  record("f.registro", "", false);                             // its save may be writing it now
  record("g.registro", "pelorn-conteudo-anterior 9\n", true);  // a later version's
  record("h.txt", "", true);
  // One its save holds.
  record("i.registro", "", true);
  const file_parts::Fd held(::open((kept_folder() / "i.registro").c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(::flock(held.get(), LOCK_SH), 0);
  EXPECT_TRUE(untold_interrupted_saves().empty());
  EXPECT_EQ(names_in(kept_folder()), (std::vector<std::string>{"f.registro", "g.registro", "h.txt", "i.registro"}));
}

// What the versions before this one do to the kept copies' folder, as
// each of them was written: they list the names of a record's three
// endings alone; read as a record, and act on (tell and rename it, remove
// its copies by their own rules), a text under one of the headings they
// read, each its own; and, from the fourth form on, delete as left
// unfinished a name of the first ending whose few bytes are a beginning of
// a heading's line, or NULs only.
struct EarlierVersion {
  const char* what;
  std::string forms;  // the headings' numbers it reads
  bool removes_unfinished;
};
const EarlierVersion kEarlierVersions[] = {
    {"the first with kept copies' records", "12", false},
    {"the first that knew a file by its identity", "123", false},
    {"the first that kept the new content", "1234", true},
    {"the versions that removed a copy without reading it", "12345", true},
};

bool version_acts_on(const EarlierVersion& v, const std::string& name, const std::string& text) {
  const std::string heading = "pelorn-conteudo-anterior ";
  if (!name.ends_with(".registro") && !name.ends_with(".registro-avisado") &&
      !name.ends_with(".registro-nao-examinado"))
    return false;
  const std::string line = text.substr(0, text.find('\n'));
  for (const char form : v.forms)
    if (line == heading + form) return true;
  if (!v.removes_unfinished || !name.ends_with(".registro") || text.size() > heading.size() + 1) return false;
  const std::size_t begun = std::min(text.size(), heading.size());
  return (heading.starts_with(text.substr(0, begun)) &&
          std::all_of(text.begin() + static_cast<std::ptrdiff_t>(begun), text.end(),
                      [](char c) { return c >= '0' && c <= '9'; })) ||
         std::all_of(text.begin(), text.end(), [](char c) { return c == '\0'; });
}

// The earlier versions that act on a name holding text.
std::vector<std::string> versions_acting_on(const std::string& name, const std::string& text) {
  std::vector<std::string> acting;
  for (const EarlierVersion& v : kEarlierVersions)
    if (version_acts_on(v, name, text)) acting.push_back(v.what);
  return acting;
}

bool an_earlier_version_acts_on(const std::string& name, const std::string& text) {
  return !versions_acting_on(name, text).empty();
}

// Nothing a cut by this version leaves in the kept copies' folder is
// acted on by an earlier version, its record told or not, nor the copies
// of a file named as a record, empty (as few bytes as a record left
// unfinished): going back to an earlier version removes nothing this one
// keeps. An earlier version's copy of such a file is no record left
// unfinished to this one either.
TEST_F(InPlaceTest, AnEarlierVersionActsOnNothingThisOneKeeps) {
  EXPECT_TRUE(an_earlier_version_acts_on("a.registro-avisado", "pelorn-conteudo-anterior 4\ncortado \n"));
  EXPECT_EQ(versions_acting_on("a.registro", "pelorn-conteudo-anterior 5\ncortado \n"),
            std::vector<std::string>{"the versions that removed a copy without reading it"});
  EXPECT_TRUE(an_earlier_version_acts_on("a.registro", "pelorn-conteudo-anterior 9"));
  EXPECT_TRUE(an_earlier_version_acts_on("a.registro", ""));
  fs::remove_all(kept_folder());
  ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
  file_ = closed_ / "tabela.registro";
  write(file_, "");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
  kill_a_save("the new table");
  // Each name, and a record's text under each of a record's endings.
  const auto acted_on = [&] {
    std::vector<std::string> acted;
    for (const std::string& name : names_in(kept_folder())) {
      const std::string text = read(kept_folder() / name);
      const std::vector<std::string> endings = {".registro", ".registro-avisado", ".registro-nao-examinado"};
      std::vector<std::string> as = {name};
      for (const std::string& ending : endings)
        if (name.ends_with(ending))
          for (const std::string& other : endings) as.push_back(name.substr(0, name.size() - ending.size()) + other);
      for (const std::string& n : as)
        if (an_earlier_version_acts_on(n, text)) acted.push_back(n);
    }
    return acted;
  };
  ASSERT_EQ(kept_files(), 3);
  EXPECT_EQ(acted_on(), std::vector<std::string>{});
  EXPECT_EQ(as_saver([] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1 || read(untold[0].new_copy) != "the new table") return 1;
              interrupted_save_told(untold[0]);
              return 0;
            }),
            0);
  ASSERT_EQ(kept_files(), 3);
  EXPECT_EQ(acted_on(), std::vector<std::string>{});
  // An earlier version's copy of the empty file, left long ago.
  write_record(kept_folder(), "k tabela.registro", "cortado ", "", "the new table", {}, "", file_, 4);
  const struct timespec long_ago[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (kept_folder() / "k tabela.registro").c_str(), long_ago, 0), 0);
  give_kept_folder_to_saver();
  EXPECT_EQ(as_saver([] { return static_cast<int>(untold_interrupted_saves().size()); }), 1);
  EXPECT_TRUE(fs::exists(kept_folder() / "k tabela.registro"));
  EXPECT_EQ(kept_files(), 6);
}

// A save that found its file as an earlier save cut it keeps a beginning
// only: where its write fails and the old content cannot be put back, the
// failure names the earlier save's copy, which holds the last whole content.
TEST_F(InPlaceTest, AFailedPutBackNamesTheLastWholeContent) {
  fs::remove_all(kept_folder());
  write(file_, "the new");
  write_record(kept_folder(), "a", "cortado ", old_, "the new table", {}, "", file_);
  give_kept_folder_to_saver();
  const fs::path whole = kept_folder() / "a";
  EXPECT_EQ(as_saver(
                [&] {
                  if (replace_file(file_, writes("a newer table"))) return 0;
                  const int reason = errno;
                  if (last_save_failure().kept_copy != whole) return 253;
                  const std::vector<InterruptedSave> untold = untold_interrupted_saves();
                  return untold.size() == 1 && untold[0].whole_copy == whole ? reason : 252;
                },
                "pwrite=EIO"),
            EIO);
  EXPECT_EQ(read(file_), "");
}

// A file a failed save left empty: its copies (of the old content and of
// the new) are found by its path while it is empty, and named by the next
// save cut short, whose own copy holds nothing; a whole save by the
// process that named them leaves them.
TEST_F(InPlaceTest, AnEmptiedFilesCopyIsNamedUntilItIsWhole) {
  fs::remove_all(kept_folder());
  write(file_, "");
  write_record(kept_folder(), "a", "vazio   ", old_, "the new table", {}, "", file_);
  const std::optional<InterruptedSave> emptied = interrupted_save_of_cut_file(file_);
  ASSERT_TRUE(emptied);
  EXPECT_EQ(emptied->state, InterruptedSave::State::Emptied);
  EXPECT_EQ(emptied->whole_copy, kept_folder() / "a");
  EXPECT_EQ(emptied->new_copy, kept_folder() / "a.novo");
  EXPECT_EQ(emptied->kept_copies, (std::vector<fs::path>{kept_folder() / "a", kept_folder() / "a.novo"}));
  EXPECT_EQ(whole_copy_of_cut(closed_ / "other.csv"), fs::path());
  give_kept_folder_to_saver();
  const pid_t save = start_a_stopped_save("new");
  ASSERT_GT(save, 0);
  ::kill(save, SIGKILL);
  ::waitpid(save, nullptr, 0);
  const fs::path whole = kept_folder() / "a", file = file_;
  const std::string old = old_;
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1 || untold[0].state != InterruptedSave::State::Cut) return 1;
              if (untold[0].whole_copy != whole) return 2;
              if (whole_copy_of_cut(file) != whole) return 3;
              // Named as the file was opened: a whole save of this process
              // leaves them.
              return replace_file(file, writes("whole")) && read(whole) == old ? 0 : 4;
            }),
            0);
  // Holding the last save's new content whole, the file is told of no more.
  write(file_, "new");
  EXPECT_EQ(whole_copy_of_cut(file_), fs::path());
}

// A record is read as untrusted input: names of any bytes (a line break
// among them) come back whole; a record out of its form tells nothing.
TEST_F(InPlaceTest, ARecordKeepsNamesOfAnyBytesAndRefusesBrokenOnes) {
  const fs::path odd = closed_ / "linha\nquebrada%41.csv";
  write_earlier_record(kept_folder(), "c", "cortado ", "", "/x");
  write(kept_folder() / "c.registro", "pelorn-conteudo-anterior 2\ncortado \nh\nb\n1\n\nc\n\n" +
                                          std::string("/dir/linha%0Aquebrada%2541.csv"));
  std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].file, fs::path("/dir/linha\nquebrada%41.csv"));
  interrupted_save_told(untold[0]);
  // A path given relative to the working folder, as the earlier versions
  // wrote it, names the file as a save of it now does.
  write_earlier_record(kept_folder(), "e", "cortado ", "", "/dir/./saida.csv");
  untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].file, fs::path("/dir/saida.csv"));
  interrupted_save_told(untold[0]);
  for (const std::string& broken : {
           std::string("pelorn-conteudo-anterior 2\nmeio    \nh\nb\n1\n\nd\n\n/f"),  // no such step
           std::string("pelorn-conteudo-anterior 2\ncortado \nh\nb\n1\n\n../d\n\n/f"),  // a copy elsewhere
           std::string("pelorn-conteudo-anterior 2\ncortado \nh\nb\n1\n\nd\n\nf"),  // a file without its folder
           std::string("pelorn-conteudo-anterior 2\ncortado \nh\nb\n1\n\nd\n\n/f%4"),  // a broken escape
           std::string("pelorn-conteudo-anterior 2\ncortado \nh\nb\n01\n\nd\n\n/f"),  // a process of no number
           std::string("pelorn-conteudo-anterior 2\ncortado \nh\nb\n1\n\nd%00c\n\n/f"),  // a name the system cuts
           std::string("pelorn-conteudo-anterior 3\ncortado \nh\nb\n1\n\nd\n\n/f"),  // no contents
       }) {
    SCOPED_TRACE(broken);
    write(kept_folder() / "d.registro", broken);
    EXPECT_TRUE(untold_interrupted_saves().empty());
  }
  fs::remove_all(kept_folder());
  // Pieces that are not whole pages (a file read in as many pieces as it
  // has bytes): refused.
  write_record(kept_folder(), "a", "cortado ", "old table", "the new table", {}, "", file_, 3);
  std::string record = read(kept_folder() / "a.registro");
  const std::size_t pieces = record.find("\n4096 ");
  ASSERT_NE(pieces, std::string::npos);
  record.replace(pieces, 6, "\n1 ");
  write(kept_folder() / "a.registro", record);
  EXPECT_TRUE(untold_interrupted_saves().empty());
  fs::remove_all(kept_folder());
  // A save of a file of such a name, killed: its record names it whole.
  ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
  write(odd, old_);
  ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(odd.c_str(), 65534, 65534), 0);
  }
  const fs::path saved = file_;
  file_ = odd;
  const pid_t save = start_a_stopped_save("new");
  file_ = saved;
  ASSERT_GT(save, 0);
  ::kill(save, SIGKILL);
  ::waitpid(save, nullptr, 0);
  const std::string old = old_;
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> told = untold_interrupted_saves();
              if (told.size() != 1) return 10 + static_cast<int>(told.size());
              if (told[0].file != odd || told[0].kept_copies.size() != 2 || read(told[0].whole_copy) != old) return 2;
              return told[0].whole_copy.filename().string().find('\n') == std::string::npos ? 0 : 3;
            }),
            0);
}

// Two saves killed with no start between: the second kept only the
// beginning the first left, so the copy named is the first's, whole, and
// the second's goes once told; a whole save then removes the first.
TEST_F(InPlaceTest, TwoKillsNameTheLastWholeContent) {
  for (const char* text : {"first", "second"}) {
    const pid_t save = start_a_stopped_save(text);
    ASSERT_GT(save, 0);
    ::kill(save, SIGKILL);
    ::waitpid(save, nullptr, 0);
  }
  // The second save left the file as the first did (empty): its own copy
  // holds what the file holds, but the new content it kept is told and
  // stays, as named, until the file is saved whole.
  const std::string old = old_;
  const fs::path file = file_;
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1) return 10 + static_cast<int>(untold.size());
              if (untold[0].file != file || untold[0].state != InterruptedSave::State::Cut) return 2;
              if (untold[0].kept_copies.size() != 4 || read(untold[0].whole_copy) != old) return 3;
              if (untold[0].new_copy.empty() || read(untold[0].new_copy) != "second") return 4;
              interrupted_save_told(untold[0]);
              if (read(untold[0].new_copy) != "second") return 5;
              // Saved whole again by the process that told them: the copies
              // it named stay.
              if (!replace_file(file, writes("whole"))) return 6;
              for (const fs::path& copy : untold[0].kept_copies)
                if (!fs::exists(copy)) return 7;
              return 0;
            }),
            0);
  EXPECT_EQ(kept_files(), 6);  // each save's two copies and its record
  EXPECT_EQ(as_saver([&] { return replace_file(file_, writes("whole")) ? 0 : errno; }), 0);
  EXPECT_EQ(read(file_), "whole");
  EXPECT_EQ(kept_files(), 0);
}

// Saves killed at their first or second write, of a small and of a large
// table, and as they put the old content back after a failure: told as
// what they left, the copies named. Another program's writes after a cut
// are a change, told with every copy and the one of the last whole content.
TEST_F(InPlaceTest, KilledSavesAreToldAsTheyLeftTheFile) {
  using State = InterruptedSave::State;
  std::string large;
  for (int i = 0; large.size() < 1100000; ++i) large += "0190;03/2024;10/04/2024;" + std::to_string(i) + "\n";
  const std::string small = large.substr(0, 400);
  const struct {
    const char* what;
    const std::string& next;
    const char* failing;
    std::string then;  // what another program writes after the kill, if anything
    State state;
    std::size_t holds;  // bytes of the new content (of the old one, as it was put back) the file holds
  } cases[] = {
      {"a small table, before its write", small, "fallocate=SIGSTOP", "", State::Cut, 0},
      {"a small table, at its write", small, "pwrite=SIGSTOP@0", "", State::Cut, 0},
      {"a large table, at its first write", large, "pwrite=SIGSTOP@0", "", State::Cut, 0},
      {"a large table, at its second write", large, "pwrite=SIGSTOP@65536", "", State::Cut, 65536},
      {"a failed write, as the old content was put back", small, "fallocate=EIO,pwrite=SIGSTOP@65536", "",
       State::PuttingBack, 0},
      {"29 bytes of another program", small, "fallocate=SIGSTOP", "receita;periodo\n8109;01/2025\n", State::Changed,
       0},
      {"3,000 bytes of another program", large, "pwrite=SIGSTOP@65536", std::string(3000, 'x'), State::Changed,
       65536},
      {"the cut and two lines after it", large, "pwrite=SIGSTOP@65536", large.substr(0, 65536) + "x;1\ny;2\n",
       State::Changed, 65536},
  };
  std::string old;
  while (old.size() < 100000) old += old_;
  const fs::path file = file_, kept = kept_folder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, old);
    const pid_t save = start_a_stopped_save(c.next, c.failing);
    ASSERT_GT(save, 0);
    ::kill(save, SIGKILL);
    ::waitpid(save, nullptr, 0);
    if (c.state == State::PuttingBack) {
      EXPECT_EQ(read(file_), old.substr(0, 65536));
    } else {
      EXPECT_EQ(read(file_), c.next.substr(0, c.holds));
    }
    if (!c.then.empty()) write(file_, c.then);
    EXPECT_EQ(as_saver([&] {
                const std::vector<InterruptedSave> untold = untold_interrupted_saves();
                if (untold.size() != 1) return 10 + static_cast<int>(untold.size());
                const InterruptedSave& u = untold[0];
                if (u.file != file || u.state != c.state) return 2;
                if (u.kept_copies != std::vector<fs::path>{u.whole_copy, u.new_copy} || read(u.whole_copy) != old) return 3;
                if (c.state != State::PuttingBack && (u.new_copy.parent_path() != kept || read(u.new_copy) != c.next))
                  return 4;
                return 0;
              }),
              0);
  }
}

// A table over 1 MB under a path of about 3.6 KB, which percent-encoding
// makes three times as long in its record: cut short, it is told, from a
// record of this version and from one of the earlier form.
TEST_F(InPlaceTest, ALargeTableUnderALongPathIsTold) {
  ::chmod(closed_.c_str(), 0755);
  fs::path deep = closed_;
  for (int i = 0; i < 15; ++i) deep /= std::string(230, '%');
  fs::create_directories(deep);
  for (fs::path p = deep; p != closed_; p = p.parent_path()) {
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
  }
  const fs::path saved = file_;
  file_ = deep / "tabela.csv";
  ASSERT_GT(file_.string().size(), 3500u);
  write(file_, old_);
  ASSERT_EQ(::chmod(deep.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
  }
  std::string large;
  for (int i = 0; large.size() < 1100000; ++i) large += "0190;03/2024;10/04/2024;" + std::to_string(i) + "\n";
  const pid_t save = start_a_stopped_save(large, "pwrite=SIGSTOP@65536");
  ASSERT_GT(save, 0);
  ::kill(save, SIGKILL);
  ::waitpid(save, nullptr, 0);
  const fs::path file = file_;
  const std::string old = old_;
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              return untold.size() == 1 && untold[0].file == file && untold[0].state == InterruptedSave::State::Cut &&
                             read(untold[0].whole_copy) == old
                         ? 0
                         : 1;
            }),
            0);
  // The earlier form's record, with its 269 pieces' digests.
  fs::remove_all(kept_folder());
  write(file_, large.substr(0, 8192 * 3));
  write_record(kept_folder(), "a", "cortado ", old_, large, {}, "", file_, 3);
  ASSERT_GT(fs::file_size(kept_folder() / "a.registro"), 8192u);
  const std::vector<InterruptedSave> untold = untold_interrupted_saves();
  ASSERT_EQ(untold.size(), 1u);
  EXPECT_EQ(untold[0].state, InterruptedSave::State::Cut);
  ::chmod(deep.c_str(), 0755);
  file_ = saved;
}

// Two saves killed with the file changed between them (the told copy put
// back and a line added, another user's whole save, the told copy removed
// by the user): the second notice names the copy of what the file held
// then, and the first copy stays until the file is saved whole.
TEST_F(InPlaceTest, ACutSaveAfterAChangeKeepsWhatTheFileHeld) {
  const struct {
    const char* what;
    std::string between;
    bool copy_removed;
  } cases[] = {
      {"the copy put back and a line added", old_ + "0190;04/2024;10/05/2024;9\n", false},
      {"another user's whole save", "a table of another user", false},
      {"the told copy removed by the user", old_ + "x\n", true},
  };
  const fs::path file = file_;
  const auto kill_a_save = [&](const std::string& text) {
    const pid_t save = start_a_stopped_save(text);
    ASSERT_GT(save, 0);
    ::kill(save, SIGKILL);
    ::waitpid(save, nullptr, 0);
  };
  // Tells the notice; answers whether the copy it names holds text.
  const auto names_a_copy_of = [&](const std::string& text) {
    return as_saver([&] {
             const std::vector<InterruptedSave> untold = untold_interrupted_saves();
             if (untold.size() != 1 || untold[0].state != InterruptedSave::State::Cut) return 1;
             if (read(untold[0].whole_copy) != text) return 2;
             interrupted_save_told(untold[0]);
             return 0;
           }) == 0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(kept_folder());
    write(file_, old_);
    kill_a_save("first new table");
    EXPECT_TRUE(names_a_copy_of(old_));
    if (c.copy_removed) {
      for (const auto& e : fs::directory_iterator(kept_folder()))
        if (e.path().extension() != ".registro-avisado") fs::remove(e.path());
    }
    write(file_, c.between);
    kill_a_save("second new table");
    EXPECT_TRUE(names_a_copy_of(c.between));
    EXPECT_EQ(kept_files(), c.copy_removed ? 3 : 6);
    EXPECT_EQ(as_saver([&] { return replace_file(file, writes("whole")) ? 0 : errno; }), 0);
    EXPECT_EQ(kept_files(), 0);
  }
}

// After a cut the user removes the old content's copy he does not want:
// the new content's copy, now the only whole copy of what he saved, stays
// whole and named through the next start, its telling, a save in place of
// another file and the next notice of the file.
TEST_F(InPlaceTest, TheNewContentStaysWhereTheUserRemovedTheOldCopy) {
  const std::string next = "the new table, whole";
  kill_a_save(next);
  for (const auto& e : fs::directory_iterator(kept_folder())) {
    const std::string name = e.path().filename().string();
    if (!name.ends_with(".novo") && !name.ends_with(".registro")) fs::remove(e.path());
  }
  const fs::path other = closed_ / "other.csv";
  ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
  write(other, old_);
  ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(other.c_str(), 65534, 65534), 0);
  }
  fs::path new_copy;
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1 || untold[0].state != InterruptedSave::State::Cut) return 1;
              if (!untold[0].whole_copy.empty() || untold[0].kept_copies != std::vector<fs::path>{untold[0].new_copy})
                return 2;
              interrupted_save_told(untold[0]);
              if (!untold_interrupted_saves().empty()) return 3;
              return replace_file(other, writes("another table")) && read(untold[0].new_copy) == next ? 0 : 4;
            }),
            0);
  for (const auto& e : fs::directory_iterator(kept_folder()))
    if (e.path().filename().string().ends_with(".novo")) new_copy = e.path();
  ASSERT_FALSE(new_copy.empty());
  kill_a_save("a newer table");
  EXPECT_EQ(as_saver([&] {
              const std::vector<InterruptedSave> untold = untold_interrupted_saves();
              if (untold.size() != 1) return 1;
              const std::vector<fs::path>& named = untold[0].kept_copies;
              return std::find(named.begin(), named.end(), new_copy) != named.end() ? 0 : 2;
            }),
            0);
  EXPECT_EQ(read(new_copy), next);
}

// A file deleted, or replaced by another file moved over it, after a cut:
// the notice names the copy of the last whole content and that of the new
// content, and both stay once told.
TEST_F(InPlaceTest, AFileGoneAfterACutKeepsBothCopies) {
  const std::string next = "the new table, whole";
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "deleted");
    fs::remove_all(kept_folder());
    write(file_, old_);
    kill_a_save(next);
    ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
    if (replaced) {
      write(folder_ / "colleague.csv", "a colleague's table");
      fs::rename(folder_ / "colleague.csv", file_);
    } else {
      fs::remove(file_);
    }
    const std::string old = old_;
    std::vector<fs::path> named;
    EXPECT_EQ(as_saver([&] {
                // Another file moved over its place holds none of its
                // contents: examined, and told changed.
                const std::vector<InterruptedSave> untold = untold_interrupted_saves();
                if (untold.size() != 1 ||
                    untold[0].state != (replaced ? InterruptedSave::State::Changed : InterruptedSave::State::Unknown))
                  return 1;
                const InterruptedSave& u = untold[0];
                if (read(u.whole_copy) != old || read(u.new_copy) != next ||
                    u.kept_copies != std::vector<fs::path>{u.whole_copy, u.new_copy})
                  return 2;
                interrupted_save_told(u);
                return read(u.whole_copy) == old && read(u.new_copy) == next ? 0 : 3;
              }),
              0);
    EXPECT_EQ(kept_files(), 3);
    write(file_, old_);
    ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    }
  }
}

// The same file reached by another path between two cuts (its folder
// renamed, a hard link) is the same file: the second notice names the
// first save's copy, which holds the last whole content.
TEST_F(InPlaceTest, ASecondCutThroughAnotherPathNamesTheFirstWholeContent) {
  const fs::path renamed = folder_ / "renamed", linked = closed_ / "link.csv";
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a hard link" : "the folder renamed");
    fs::remove_all(kept_folder());
    write(file_, old_);
    kill_a_save("first new table");
    const fs::path saved = file_;
    if (link) {
      ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
      fs::create_hard_link(file_, linked);
      ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
      file_ = linked;
    } else {
      fs::rename(closed_, renamed);
      file_ = renamed / saved.filename();
    }
    kill_a_save("second new table");
    file_ = saved;
    const std::string old = old_;
    EXPECT_EQ(as_saver([&] {
                const std::vector<InterruptedSave> untold = untold_interrupted_saves();
                if (untold.size() != 1) return 10 + static_cast<int>(untold.size());
                return untold[0].state == InterruptedSave::State::Cut && read(untold[0].whole_copy) == old ? 0 : 2;
              }),
              0);
    if (link) {
      ASSERT_EQ(::chmod(closed_.c_str(), 0755), 0);
      fs::remove(linked);
      ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
    } else {
      fs::rename(renamed, closed_);
    }
  }
}

// A record planted in the folder that names another save's copy (not its
// own name less its suffix) makes nothing of it go, whatever step it says.
TEST_F(InPlaceTest, ARecordNamingAnotherSavesCopyRemovesNothing) {
  for (const char* step : {"copiando", "gravado "}) {
    SCOPED_TRACE(step);
    fs::remove_all(kept_folder());
    write(file_, "the new");
    write_record(kept_folder(), "b", "cortado ", old_, "the new table", {}, "", file_);
    write_record(kept_folder(), "x", step, old_, "the new table", {}, "", file_);
    std::string planted = read(kept_folder() / "x.registro");
    const std::size_t copy = planted.rfind("\nx\n\n");
    ASSERT_NE(copy, std::string::npos);
    planted.replace(copy, 3, "\nb\n");
    write(kept_folder() / "x.registro", planted);
    fs::remove(kept_folder() / "x");
    fs::remove(kept_folder() / "x.novo");
    for (const InterruptedSave& save : untold_interrupted_saves()) interrupted_save_told(save);
    EXPECT_EQ(read(kept_folder() / "b"), old_);
    EXPECT_EQ(read(kept_folder() / "b.novo"), "the new table");
  }
}

// The kept copies' folder is the user's alone: made 0700 (one already
// there is closed to others), each copy 0600; one of another user's, or a
// link of another user's, refuses the save with the file untouched; a
// link of the user's own to a folder of his is followed.
TEST_F(InPlaceTest, TheKeptCopiesFolderIsTheUsersAlone) {
  const pid_t save = start_a_stopped_save("new");
  ASSERT_GT(save, 0);
  EXPECT_EQ(mode_of(kept_folder()), 0700u);
  for (const auto& e : fs::directory_iterator(kept_folder())) EXPECT_EQ(mode_of(e.path()), 0600u) << e.path();
  ::kill(save, SIGKILL);
  ::waitpid(save, nullptr, 0);
  fs::remove_all(kept_folder());
  write(file_, old_);
  // The user who saves, and his group: not numbered as he is, for most.
  const uid_t saver = ::geteuid() == 0 ? 65534 : ::geteuid();
  const gid_t saver_group = ::geteuid() == 0 ? 65534 : ::getegid();
  const fs::path elsewhere = data_ / "elsewhere";
  const struct {
    const char* what;
    bool root_only;
    std::function<void()> make;
    int reason;
    unsigned mode = 0700;  // the folder's, after a save
  } cases[] = {
      {"open to others", false,
       [&] {
         fs::create_directory(kept_folder());
         ASSERT_EQ(::chown(kept_folder().c_str(), saver, saver_group), 0);
         ASSERT_EQ(::chmod(kept_folder().c_str(), 0755), 0);
       },
       0},
      {"closed by the user to himself (read-only)", false,
       [&] {
         fs::create_directory(kept_folder());
         ASSERT_EQ(::chown(kept_folder().c_str(), saver, saver_group), 0);
         ASSERT_EQ(::chmod(kept_folder().c_str(), 0555), 0);
       },
       EACCES, 0555},  // left as he made it
      {"a link of the user's to his folder", false,
       [&] {
         fs::create_directory(elsewhere);
         fs::create_directory_symlink(elsewhere, kept_folder());
         ASSERT_EQ(::lchown(kept_folder().c_str(), saver, saver_group), 0);
         ASSERT_EQ(::chown(elsewhere.c_str(), saver, saver_group), 0);
       },
       0, 0755},  // as the user made it
      {"another user's folder", true,
       [&] {
         fs::create_directory(kept_folder());
         ASSERT_EQ(::chmod(kept_folder().c_str(), 0777), 0);
       },
       EPERM},
      {"another user's link", true,
       [&] {
         fs::create_directory(elsewhere);
         ASSERT_EQ(::chown(elsewhere.c_str(), saver, saver_group), 0);
         fs::create_directory_symlink(elsewhere, kept_folder());
       },
       EPERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root_only && ::geteuid() != 0) continue;
    fs::remove_all(kept_folder());
    fs::remove_all(elsewhere);
    c.make();
    EXPECT_EQ(as_saver([&] { return replace_file(file_, writes("new")) ? 0 : errno; }), c.reason);
    EXPECT_TRUE(read(file_) == (c.reason == 0 ? "new" : old_));
    if (c.reason == 0 || c.reason == EACCES) {
      EXPECT_EQ(mode_of(kept_folder()), c.mode);
    }
    if (c.reason == EACCES) {
      EXPECT_EQ(as_saver([&] {
                  const int reason = replace_file(file_, writes("new")) ? 0 : errno;
                  return last_save_failure().place == SaveFailure::Place::KeptCopies ? reason : 1;
                }),
                EACCES);
      ASSERT_EQ(::chmod(kept_folder().c_str(), 0700), 0);
    }
    write(file_, old_);
  }
  fs::remove_all(kept_folder());
  fs::remove_all(elsewhere);
  // The superuser, who may change any folder's mode, takes no folder of
  // another user's for his own either.
  if (::geteuid() == 0) {
    const fs::path others = data_ / "others";
    fs::create_directory(others);
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    errno = 0;
    EXPECT_FALSE(file_parts::open_own_folder(others));
    EXPECT_EQ(errno, EPERM);
  }
}

// A failure where the old content cannot be put back whole leaves the file
// empty, never with a beginning of it that would pass for the whole; and
// a kept copy that cannot be written whole stops the save before the file
// is touched.
TEST_F(InPlaceTest, NoBeginningOfTheOldContentPassesForTheWhole) {
  std::string old;
  while (old.size() < 200000) old += old_;
  write(file_, old);
  const std::string content(150000, 'n');
  const int lost = as_saver(
      [&] {
        if (replace_file(file_, writes(content))) return 0;
        return save_failure_text(errno).find("e o arquivo ficou vazio") != std::string::npos ? 1 : 2;
      },
      "pwrite=EIO@65536");
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(read(file_), "");
  write(file_, old);
  // The kept copy passes what the process may write; the new content not.
  const int refused = as_saver([&] {
    const bool saved = replace_file(file_, [&](const fs::path& t) {
      write(t, "new");
      const struct rlimit limit{static_cast<rlim_t>(old.size() / 2), RLIM_INFINITY};
      ::signal(SIGXFSZ, SIG_IGN);
      return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    if (saved) return 0;
    return last_save_failure().place == SaveFailure::Place::KeptCopies ? errno : 254;
  });
  EXPECT_EQ(refused, EFBIG);
  EXPECT_TRUE(read(file_) == old);
  // The kept old content passes; the new content kept beside it not.
  const int new_refused = as_saver([&] {
    const bool saved = replace_file(file_, [&](const fs::path& t) {
      write(t, old + old);
      const struct rlimit limit{static_cast<rlim_t>(old.size() + 4096), RLIM_INFINITY};
      ::signal(SIGXFSZ, SIG_IGN);
      return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
    if (saved) return 0;
    return last_save_failure().place == SaveFailure::Place::KeptCopies ? errno : 254;
  });
  EXPECT_EQ(new_refused, EFBIG);
  EXPECT_TRUE(read(file_) == old);
  // Only the first failed save's new content stays, with its record: the
  // file holds its old content again, nothing holds the new one.
  EXPECT_EQ(kept_files(), 2);
}

// A save that finds another program writing the file waits, telling the
// program's SaveWait; the program may stop the wait, and the file stays as
// it was. A save by rename waits so too.
TEST_F(InPlaceTest, AWaitForAnotherWriteIsToldAndMayBeStopped) {
  // Another program holds the file's lock until the test lets it go: at
  // the wait's third pause, where the wait is not stopped then.
  struct Holder {
    int ready[2], release[2], released[2];
    void let_go() const {
      char x = 'x';
      if (::write(release[1], &x, 1) != 1 || ::read(released[0], &x, 1) != 1) ::_exit(252);
    }
  };
  struct Recorded : SaveWait {
    int begun = 0, asked = 0, ended = 0, stop_at = 0;
    fs::path file;
    const Holder* holder = nullptr;
    void begins(const fs::path& f) override {
      ++begun;
      file = f;
    }
    bool goes_on(std::chrono::milliseconds) override {
      if (++asked == stop_at) return false;
      if (asked == 3) holder->let_go();
      return true;
    }
    void ends() override { ++ended; }
  };
  // A file of the saver's in a folder of his: replaced by a rename.
  const fs::path open = folder_ / "open", own = open / "own.csv";
  fs::create_directory(open);
  write(own, "old");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(open.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
  }
  for (const fs::path& target : {file_, own}) {
    SCOPED_TRACE(target.string());
    for (const bool stopped : {true, false}) {
      Holder holding;
      ASSERT_EQ(::pipe(holding.ready), 0);
      ASSERT_EQ(::pipe(holding.release), 0);
      ASSERT_EQ(::pipe(holding.released), 0);
      std::fflush(nullptr);
      const pid_t holder = ::fork();
      if (holder == 0) {
        const int fd = ::open(target.c_str(), O_RDONLY);
        char x = 'x';
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || ::write(holding.ready[1], &x, 1) != 1 ||
            ::read(holding.release[0], &x, 1) != 1)
          ::_exit(1);
        ::close(fd);
        ::_exit(::write(holding.released[1], &x, 1) == 1 ? 0 : 1);
      }
      char x;
      ASSERT_EQ(::read(holding.ready[0], &x, 1), 1);
      const std::string before = read(target);
      const int result = as_saver([&] {
        Recorded wait;
        wait.stop_at = stopped ? 3 : 0;
        wait.holder = &holding;
        set_save_wait(&wait);
        const bool saved = replace_file(target, writes("new"));
        const int reason = saved ? 0 : errno;
        set_save_wait(nullptr);
        if (wait.begun != 1 || wait.ended != 1 || wait.file != target) return 250;
        if (saved) return wait.asked == 3 ? 0 : 253;
        return last_save_failure().place == SaveFailure::Place::Cancelled &&
                       save_failure_text(reason).starts_with("a espera pelo outro programa")
                   ? reason
                   : 251;
      });
      if (stopped) holding.let_go();
      int status = 0;
      ::waitpid(holder, &status, 0);
      for (const int* ends : {holding.ready, holding.release, holding.released}) {
        ::close(ends[0]);
        ::close(ends[1]);
      }
      EXPECT_EQ(status, 0);
      EXPECT_EQ(result, stopped ? ECANCELED : 0);
      EXPECT_TRUE(read(target) == (stopped ? before : "new"));
      write(target, before);
    }
  }
  // The pause between two tries is the program's wait's own (a window
  // answers its user all along it): the save sleeps none beside it. A
  // wait that lets no time pass is asked again at once, many times before
  // the wait's limit.
  const int fd = ::open(own.c_str(), O_RDONLY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  EXPECT_EQ(as_saver([&] {
              struct AtOnce : SaveWait {
                int asked = 0;
                void begins(const fs::path&) override {}
                bool goes_on(std::chrono::milliseconds) override { return ++asked < 1000; }
                void ends() override {}
              } wait;
              set_save_wait(&wait);
              file_parts::set_in_place_lock_wait(std::chrono::seconds(20));
              return !replace_file(own, writes("new")) && errno == ECANCELED && wait.asked == 1000 ? 0 : 1;
            }),
            0);
  ::close(fd);
}

// Ctrl+C during a write in place waits for it, then says what became of
// the file before the signal ends the program. The save's process takes
// Ctrl+C as a program started in the foreground does, whatever the test
// program was started with (in the background, SIGINT ignored); the test
// follows its steps (stopped in the write, ended, its words all read), not
// the time they take.
TEST_F(InPlaceTest, AStopSignalSaysWhatWasWritten) {
  int told[2];
  ASSERT_EQ(::pipe(told), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(told[0]);
    ::dup2(told[1], STDERR_FILENO);
    ::close(told[1]);
    struct sigaction by_default{};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGCONT);
    if (::sigaction(SIGINT, &by_default, nullptr) != 0 || ::sigprocmask(SIG_UNBLOCK, &stops, nullptr) != 0)
      ::_exit(254);
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(255);
    remove_temporaries_on_stop_signals();
    ::setenv("PELORN_FAILING_CALLS", "fallocate=SIGSTOP", 1);
    ::_exit(replace_file(file_, writes("new")) ? 0 : 1);
  }
  ::close(told[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  ::kill(child, SIGINT);
  ::kill(child, SIGCONT);
  // Its words, until the pipe's end closes with it.
  std::string text;
  for (char buffer[4096];;) {
    const ssize_t got = ::read(told[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(told[0]);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(read(file_), "new");
  EXPECT_NE(text.find(file_.string() + ": o arquivo foi gravado inteiro"), std::string::npos) << text;
}

}  // namespace
}  // namespace pelorn
