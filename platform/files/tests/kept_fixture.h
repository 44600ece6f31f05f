// What the tests of the saves and of the kept copies share: files read
// and written whole, the user who saves, the folders of a test, a file
// written in place and the records of saves that no longer run.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../content.h"
#include "../descriptors.h"
#include "../identity.h"
#include "platform/files.h"

// Inline: a test that takes the header for some of them is not told of
// the others.
namespace pelorn {
namespace {

namespace fs = std::filesystem;

inline struct stat stat_of(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st;
}

inline ino_t inode(const fs::path& p) { return stat_of(p).st_ino; }

inline std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A fill that writes text.
inline std::function<bool(const fs::path&)> writes(const std::string& text) {
  return [text](const fs::path& t) {
    write(t, text);
    return true;
  };
}

// The names in folder, but the target's.
inline std::vector<std::string> names_in(const fs::path& folder, const fs::path& but = {}) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path() != but) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A disk image of size made with make ("mkfs.ext4 -q -F -I 128") and
// mounted at at for a test, unmounted as the test ends; mounted() is
// false where none could be made or mounted (no loop device here).
class MountedImage {
 public:
  MountedImage(const fs::path& image, const fs::path& at, const std::string& size, const std::string& make)
      : at_(at) {
    fs::create_directory(at);
    const std::string quiet = " >/dev/null 2>&1";
    mounted_ = std::system(("truncate -s " + size + " '" + image.string() + "' && " + make + " '" + image.string() +
                            "'" + quiet)
                               .c_str()) == 0 &&
               std::system(("mount -o loop '" + image.string() + "' '" + at.string() + "'" + quiet).c_str()) == 0;
  }
  ~MountedImage() {
    if (mounted_) static_cast<void>(std::system(("umount '" + at_.string() + "' >/dev/null 2>&1").c_str()));
  }
  MountedImage(const MountedImage&) = delete;
  MountedImage& operator=(const MountedImage&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Runs check in a child process as an ordinary user (uid and gid 65534,
// and the further groups given), and answers what it answered.
inline int as_ordinary_user(const std::function<int()>& check, const std::vector<gid_t>& groups = {}) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0)
      ::_exit(255);
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_folder(fs::temp_directory_path());
    // The users' data folder, where saves in place keep the old content:
    // each user's kept copies in a folder of his own there.
    data_ = folder_.string() + "-dados";
    fs::remove_all(data_);
    fs::create_directories(data_);
    fs::permissions(data_, fs::perms::all | fs::perms::sticky_bit);
    set_user_data_folder(data_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    fs::remove_all(data_, ec);
  }
  void make_folder(const fs::path& base) {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    folder_ = base / ("pelorn-files-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    target_ = folder_ / "data.db";
  }
  // Files in the folder besides the target.
  int others() const { return static_cast<int>(names_in(folder_, target_).size()); }
  fs::path folder_;
  fs::path target_;
  fs::path data_;
};

// A file written in place: the user's own, in a folder where he may not
// make files (the superuser's tests save it as an ordinary user). Its old
// content is longer than the new, so that a mix of both would show.
class InPlaceTest : public ReplaceFileTest {
 protected:
  void SetUp() override {
    ReplaceFileTest::SetUp();
    closed_ = folder_ / "closed";
    file_ = closed_ / "out.csv";
    fs::create_directory(closed_);
    write(file_, old_);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(closed_.c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chown(file_.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(closed_.c_str(), 0555), 0);
  }
  void TearDown() override {
    ::chmod(closed_.c_str(), 0755);
    ReplaceFileTest::TearDown();
  }
  // Runs work in a child process as the user who saves (an ordinary user
  // for the superuser's tests), with the calls failing as failing says;
  // answers what it answered.
  static int as_saver(const std::function<int()>& work, const std::string& failing = {}) {
    return as_ordinary_user_or_self([&] {
      if (!failing.empty()) ::setenv("PELORN_FAILING_CALLS", failing.c_str(), 1);
      return work();
    });
  }
  static int as_ordinary_user_or_self(const std::function<int()>& work) {
    if (::geteuid() == 0) return as_ordinary_user(work);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Starts a save of text over file_ in a child process that stops just
  // before it writes (the old content kept, the file cut to nothing), or
  // where failing stops it.
  pid_t start_a_stopped_save(const std::string& text, const char* failing = "fallocate=SIGSTOP") const {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
        ::_exit(255);
      ::setenv("PELORN_FAILING_CALLS", failing, 1);
      ::_exit(replace_file(file_, writes(text)) ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return -1;
    return child;
  }
  fs::path kept_folder() const { return data_ / "Conteúdo anterior"; }
  // Gives a file the test made to the user who saves: the superuser's
  // tests save as an ordinary user; any other user saves as himself.
  static void give_to_saver(const fs::path& p) {
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
    }
  }
  // A save of text over file_ killed once it cut the file (before it
  // wrote a byte).
  void kill_a_save(const std::string& text) const {
    const pid_t save = start_a_stopped_save(text);
    ASSERT_GT(save, 0);
    ::kill(save, SIGKILL);
    ::waitpid(save, nullptr, 0);
  }
  // The kept copies written by the test, given to the user who saves (for
  // the superuser's tests).
  void give_kept_folder_to_saver() const {
    if (::geteuid() != 0) return;
    for (const auto& e : fs::directory_iterator(kept_folder())) ASSERT_EQ(::chown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(kept_folder().c_str(), 65534, 65534), 0);
  }
  int kept_files() const {
    std::error_code ec;
    int n = 0;
    for (const auto& e : fs::directory_iterator(kept_folder(), ec)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  fs::path closed_, file_;
  const std::string old_ = [] {
    std::string t;
    for (int i = 0; i < 2000; ++i) t += "0190;03/2024;10/04/2024;" + std::to_string(i) + "\n";
    return t;
  }();
};

// A content as the records keep it: its size and digest.
inline file_parts::Content content(const std::string& text) {
  file_parts::Digest digest;
  digest.add(text.data(), text.size());
  file_parts::Content c;
  c.size = static_cast<long long>(text.size());
  c.digest = digest.hex();
  return c;
}

// The new content's pieces as a record of the third form keeps them: their
// size (a page for a table up to 1 MB, as many pages as make at most 256
// pieces for a larger one), then each one's digest.
inline std::string pieces_field(const std::string& text) {
  const long long pages = (static_cast<long long>(text.size()) + 4095) / 4096;
  const long long piece = 4096 * std::max(1LL, (pages + 255) / 256);
  std::string field = std::to_string(piece);
  for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(piece)) {
    file_parts::Digest digest;
    digest.add(text.data() + at, std::min<std::size_t>(static_cast<std::size_t>(piece), text.size() - at));
    field += " " + digest.hex().substr(0, 16);
  }
  return field;
}

inline std::string content_field(const std::optional<std::string>& text) {
  if (!text) return std::string(20, '-') + " " + std::string(64, '-');
  const std::string size = std::to_string(text->size());
  return std::string(20 - size.size(), '0') + size + " " + content(*text).digest;
}

// A name as a record keeps it: its "%" and line breaks percent-encoded.
inline std::string encoded(const std::string& name) {
  std::string out;
  for (const char c : name) out += c == '%' ? "%25" : c == '\n' ? "%0A" : std::string(1, c);
  return out;
}

// A record as a save writes it now, of a save that no longer runs: the
// contents kept, new and seen cut (none: not seen yet), its copy (holding
// the content kept) and the copy of the new content beside it (the saves
// of a file come in the order of their copies' names, or as order says),
// the copy of the file's last whole content where the save found the file
// cut already, and the file as it is now. The fourth and fifth forms, as
// earlier versions wrote them, are the present one under their own
// headings; the third, as
// an earlier version wrote it: no copy of the new content, its pieces'
// digests.
inline void write_record(const fs::path& folder, const std::string& copy, const char* step, const std::string& kept,
                  const std::string& next, const std::optional<std::string>& seen, const std::string& previous,
                  const fs::path& file, int form = 6, int order = 0) {
  fs::create_directories(folder);
  write(folder / copy, kept);
  if (form >= 4) write(folder / (copy + ".novo"), next);
  file_parts::FileIdentity id;
  const file_parts::Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(fd && file_parts::identity_of(fd.get(), id));
  const std::string identity = std::to_string(id.fsid) + " " + std::to_string(id.device) + " " +
                               std::to_string(id.inode) + " " +
                               (id.birth_seconds < 0 ? std::string("-")
                                                     : std::to_string(id.birth_seconds) + "." +
                                                           std::to_string(id.birth_nanoseconds));
  write(folder / (copy + ".registro"), "pelorn-conteudo-anterior " + std::to_string(form) + "\n" + step + "\n" +
                                           content_field(kept) + "\n" + content_field(next) + "\n" +
                                           content_field(seen) + "\n" + identity + "\n" +
                                           std::to_string(order ? order : copy[0] - 'a' + 1) + "\n" +
                                           (form == 3 ? pieces_field(next) + "\n" : "") + "host\nboot\n1\n\n" +
                                           copy + "\n" + previous + "\n" + encoded(file.string()));
}


}  // namespace
}  // namespace pelorn
