#include "platform/files.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/file_size_limit.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

ino_t inode(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_ino;
}

mode_t mode_of(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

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

// The temporary files of replacements anywhere under folder.
int temporaries_under(const fs::path& folder) {
  int n = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().filename().string().find(".partial-") != std::string::npos) ++n;
  return n;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("pelorn-files-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    target_ = folder_ / "data.db";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // Files in the folder besides the target.
  int others() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path() != target_) ++n;
    return n;
  }
  fs::path folder_;
  fs::path target_;
};

TEST_F(ReplaceFileTest, OldFileStaysWholeUntilTheNewOneTakesItsPlace) {
  write(target_, "old");
  const ino_t old_inode = inode(target_);
  ASSERT_TRUE(replace_file(target_, [&](const fs::path& temporary) {
    EXPECT_EQ(temporary.parent_path(), folder_);
    EXPECT_EQ(read(target_), "old");  // nothing removed or truncated yet
    write(temporary, "new content");
    return true;
  }));
  EXPECT_EQ(read(target_), "new content");
  EXPECT_NE(inode(target_), old_inode);  // renamed into place, not rewritten
  EXPECT_EQ(others(), 0);
}

TEST_F(ReplaceFileTest, MissingTargetIsCreated) {
  ASSERT_TRUE(replace_file(target_, [](const fs::path& t) {
    write(t, "x");
    return true;
  }));
  EXPECT_EQ(read(target_), "x");
}

TEST_F(ReplaceFileTest, FailedOrThrowingFillLeavesTargetAndNoTemporary) {
  write(target_, "old");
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

TEST_F(ReplaceFileTest, RenameThatCannotBeDoneLeavesTarget) {
  // The target's name is taken by a folder that is not empty: the rename
  // fails after the new content was written.
  fs::create_directories(target_ / "inner");
  EXPECT_FALSE(replace_file(target_, [](const fs::path& t) {
    write(t, "new");
    return true;
  }));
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
  ASSERT_TRUE(replace_file_with_copy(source, target_, [&](const fs::path& copy) {
    EXPECT_EQ(read(target_), "working");
    std::ofstream(copy, std::ios::app) << " + kept";
    return true;
  }));
  EXPECT_EQ(read(target_), "installed + kept");
  EXPECT_FALSE(replace_file_with_copy(source, target_, [](const fs::path&) { return false; }));
  EXPECT_EQ(read(target_), "installed + kept");
  EXPECT_EQ(others(), 1);  // the source only
}

TEST_F(ReplaceFileTest, CopyOfAMissingSourceLeavesTarget) {
  write(target_, "working");
  EXPECT_FALSE(replace_file_with_copy(folder_ / "none.db", target_));
  EXPECT_EQ(read(target_), "working");
  EXPECT_EQ(others(), 0);
}

// A crash between the creation of the temporary file and its rename leaves
// it behind, sometimes with the journal of the engine that was writing it.
// Whatever else lies beside the target is the user's and stays, whatever
// its name looks like.
TEST_F(ReplaceFileTest, LeftoversOfCutShortReplacementsAreRemovedAndNothingElse) {
  const struct {
    const char* name;
    bool removed;
  } files[] = {
      // What a replacement leaves.
      {"data.db.partial-Ab12Cd", true},
      {"data.db.partial-Ab12Cd-journal", true},
      {"data.db.partial-q8w7e6-wal", true},
      {"data.db.partial-q8w7e6-shm", true},
      {"data.db.partial-202412", true},
      // The user's: words of mixed case, dates and numbers, backups.
      {"data.db.Backup", false},
      {"data.db.BackUp", false},
      {"data.db.202412", false},
      {"data.db.000001", false},
      {"data.db.copy01", false},
      {"data.db.old123", false},
      {"data.db.a1B2c3", false},
      {"data.db.Xy9Z00-journal", false},
      {"data.db.backup", false},
      {"data.db.bak", false},
      {"data.db-journal", false},
      {"data.db-wal", false},
      // Near the form of a leftover, but not it.
      {"data.db.partial-Ab12C", false},
      {"data.db.partial-Ab12Cd7", false},
      {"data.db.partial-Ab-2Cd", false},
      {"data.db.partial-Ab12Cd-journal2", false},
      {"data.db.partial-Ab12Cd.bak", false},
      {"data.db.Partial-Ab12Cd", false},
      {"data.db.partialAb12Cd", false},
      {"other.db.partial-Ab12Cd", false},
      {"xdata.db.partial-Ab12Cd", false},
  };
  write(target_, "working");
  for (const auto& f : files) write(folder_ / f.name, "x");
  fs::create_directory(folder_ / "data.db.partial-folder");  // not a file
  fs::create_symlink(target_, folder_ / "data.db.partial-link00");  // nor a link to the target

  EXPECT_EQ(remove_leftover_temporaries(target_), 5);
  EXPECT_EQ(read(target_), "working");
  for (const auto& f : files) EXPECT_EQ(fs::exists(folder_ / f.name), !f.removed) << f.name;
  EXPECT_TRUE(fs::is_directory(folder_ / "data.db.partial-folder"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "data.db.partial-link00"));
  EXPECT_EQ(remove_leftover_temporaries(folder_ / "missing" / "data.db"), 0);
}

// The temporary copy that a replacement makes is a file that the clean-up
// takes for a leftover, had a crash left it.
TEST_F(ReplaceFileTest, TemporaryCopyHasTheNameThatTheCleanUpRemoves) {
  fs::path temporary_name;
  ASSERT_TRUE(replace_file(target_, [&](const fs::path& temporary) {
    temporary_name = temporary.filename();
    write(temporary, "new");
    return true;
  }));
  write(folder_ / temporary_name, "left by a crash");
  write(folder_ / (temporary_name.string() + "-journal"), "its journal");
  EXPECT_EQ(remove_leftover_temporaries(target_), 2);
  EXPECT_EQ(others(), 0);
  EXPECT_EQ(read(target_), "new");
}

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
  };
  for (const bool dangling : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (dangling ? ", dangling" : ""));
      fs::remove_all(folder_);
      fs::create_directories(folder_ / "shared");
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

std::string acl_text(const fs::path& p) {
  acl_t acl = ::acl_get_file(p.c_str(), ACL_TYPE_ACCESS);
  if (!acl) return "no acl: " + std::to_string(errno);
  char* text = ::acl_to_any_text(acl, nullptr, ',', 0);
  std::string result = text ? text : "";
  ::acl_free(text);
  ::acl_free(acl);
  return result;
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

// Runs check in a child process as an ordinary user (uid and gid 65534),
// and answers what it answered.
int as_ordinary_user(const std::function<int()>& check) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(255);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An ordinary user's save is refused, with the reason of the call that
// failed, where the file is not his to replace or the folder not his to
// write; the old file stays as it was.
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
      {"another's file that everyone may write", "mine/out.csv", 0666, kOther, 0755, EPERM},
      {"folder not writable", "mine/out.csv", std::nullopt, kUser, 0555, EACCES},
      {"own file in a folder not writable", "mine/out.csv", 0644, kUser, 0555, EACCES},
      {"missing folder", "mine/none/out.csv", std::nullopt, kUser, 0755, ENOENT},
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
      const bool saved = replace_file(file, [](const fs::path& t) {
        write(t, "new");
        return true;
      });
      return saved ? 0 : errno;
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

// A child process that saves target and stops half way, in fill, until it
// is ended; the temporary file is written in part.
pid_t start_a_save_that_hangs(const fs::path& target, bool remove_on_stop) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    // A signal that dumps core (SIGQUIT) leaves no core file behind.
    const struct rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (remove_on_stop) remove_temporaries_on_stop_signals();
    replace_file(target, [&](const fs::path& t) {
      write(t, std::string(100000, 'x'));
      static_cast<void>(::write(ready[1], "r", 1));
      for (;;) ::pause();
      return true;
    });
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

// A save killed half way leaves its temporary file; the next save of the
// same file removes it, but never the one of a save still running.
TEST_F(ReplaceFileTest, SaveKilledHalfWayLeavesNothingAfterTheNextSave) {
  write(target_, "old");
  const auto save = [&](const std::string& text) {
    return replace_file(target_, [&](const fs::path& t) {
      write(t, text);
      return true;
    });
  };
  const pid_t killed = start_a_save_that_hangs(target_, false);
  ASSERT_GT(killed, 0);
  EXPECT_EQ(end_child(killed, SIGKILL), SIGKILL);
  EXPECT_EQ(temporaries_under(folder_), 1);

  const pid_t running = start_a_save_that_hangs(target_, false);
  ASSERT_GT(running, 0);
  ASSERT_TRUE(save("first"));
  EXPECT_EQ(temporaries_under(folder_), 1);  // the running save's
  EXPECT_EQ(end_child(running, SIGKILL), SIGKILL);
  ASSERT_TRUE(save("second"));
  EXPECT_EQ(read(target_), "second");
  EXPECT_EQ(others(), 0);
}

// A stop signal during a save removes its temporary file at once, and
// ends the process as the signal does (the quit key of a terminal too).
TEST_F(ReplaceFileTest, StopSignalDuringASaveRemovesItsTemporaryFile) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal_number);
    write(target_, "old");
    const pid_t child = start_a_save_that_hangs(target_, true);
    ASSERT_GT(child, 0);
    EXPECT_EQ(temporaries_under(folder_), 1);
    EXPECT_EQ(end_child(child, signal_number), signal_number);
    EXPECT_EQ(others(), 0);
    EXPECT_EQ(read(target_), "old");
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

// The copy that replaces the working database stays the owner's to write,
// whatever the permissions of the file it replaces.
TEST_F(ReplaceFileTest, CopyReplacingAReadOnlyFileIsWritable) {
  const fs::path source = folder_ / "installed.db";
  write(source, "installed");
  write(target_, "working");
  fs::permissions(target_, fs::perms::owner_read | fs::perms::group_read);
  ASSERT_TRUE(replace_file_with_copy(source, target_));
  EXPECT_EQ(mode_of(target_), 0640u);
}

TEST_F(ReplaceFileTest, LeftoversBesideTheFileALinkLeadsTo) {
  fs::create_directories(folder_ / "sub");
  fs::create_symlink("sub/real.db", target_);
  write(folder_ / "sub" / "real.db.partial-Ab12Cd", "left by a crash");
  EXPECT_EQ(remove_leftover_temporaries(target_), 1);
  EXPECT_TRUE(fs::is_symlink(target_));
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

}  // namespace
}  // namespace pelorn
