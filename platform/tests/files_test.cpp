#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
      {"read-only file", {}, "data.db", 0444, 022, true, 0444},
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
