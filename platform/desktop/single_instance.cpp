#include "platform/desktop/single_instance.h"

#include "platform/desktop/data_folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pelorn {
namespace {

// Opening never follows a link at the lock file's name (a link to a file
// of the user's would have that file written over), never waits (a named
// pipe with nobody at its other end), and is closed on exec: a program
// started from this one (the calculator) never keeps the lock after this
// one ends. A file that may be read but not written (one made read-only)
// still takes the lock.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

int open_lock_file(const QByteArray& path) {
  int fd = ::open(path.constData(), O_RDWR | O_CREAT | kOpenFlags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.constData(), O_RDONLY | kOpenFlags);
  return fd;
}

// What is wrong with a thing of this kind at the lock file's name.
LockFileProblem problem_of(mode_t mode) {
  if (S_ISLNK(mode)) return LockFileProblem::Link;
  if (S_ISDIR(mode)) return LockFileProblem::Folder;
  if (!S_ISREG(mode)) return LockFileProblem::NotAFile;
  return LockFileProblem::None;
}

// Why the lock file could not be opened: the thing at its name, or
// nothing there (then the folder is at fault).
LockFileProblem problem_after_failed_open(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return LockFileProblem::None;
  const LockFileProblem kind = problem_of(st.st_mode);
  return kind == LockFileProblem::None ? LockFileProblem::Unreadable : kind;
}

// The lock file names the process that holds it, for whoever looks into
// the folder; nothing reads it back. A file that cannot be written keeps
// what it held, and so does one that has other names besides this one
// (a hard link): the file under those names is not the program's to write.
bool write_owner(int fd, const struct stat& st) {
  if (st.st_nlink != 1) return false;
  const std::string owner = std::to_string(::getpid()) + "\n";
  return ::ftruncate(fd, 0) == 0 && ::pwrite(fd, owner.data(), owner.size(), 0) == static_cast<ssize_t>(owner.size());
}

// Whether a process holds a lock on the file of inode `inode`, as the
// system lists every lock it keeps: the holder's process id (-2 where the
// list gives none); 0 when none holds one; -1 when the list cannot be
// read (nothing can be told). Devices are not compared: some file
// systems show files with a device of their own, and a lock of another
// file of the same number only makes the answer "held", never "free".
long holder_of(ino_t inode) {
  std::ifstream locks("/proc/locks");
  if (!locks) return -1;
  const std::string wanted = ":" + std::to_string(inode);
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    // "major:minor:inode", after the holder's process id.
    for (std::size_t i = 1; i < words.size(); ++i) {
      const std::string& w = words[i];
      if (std::count(w.begin(), w.end(), ':') != 2 || !w.ends_with(wanted) ||
          w.size() - wanted.size() != w.rfind(':') || w.find_first_not_of("0123456789abcdef:") != std::string::npos)
        continue;
      const long pid = std::strtol(words[i - 1].c_str(), nullptr, 10);
      return pid > 0 ? pid : -2;
    }
  }
  return locks.bad() ? -1 : 0;
}

// Whether the user may take the name `path` from the file st there: he
// may write and search its folder, and the folder's sticky bit, where it
// has one, leaves the name to its owner only.
bool may_take_name(const QByteArray& folder, const struct stat& st) {
  struct stat f {};
  if (::stat(folder.constData(), &f) != 0 || ::access(folder.constData(), W_OK | X_OK) != 0) return false;
  const uid_t me = ::geteuid();
  return me == 0 || !(f.st_mode & S_ISVTX) || st.st_uid == me || f.st_uid == me;
}

// A lock file of another user's that this user may not open, that no
// process holds, in a folder he may write: put a new empty file of his in
// its place, so that the lock is his to take. The users of the folder
// take the place in turn (a lock on the folder), each looking again at
// what is there then: one of two starts that found the same leftover puts
// the new file, the other finds it and takes its lock as usual. False
// when the place was not taken.
bool take_over_leftover(const QByteArray& folder, const QByteArray& path, const struct stat& seen) {
  const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool taken = false;
  if (::flock(dir, LOCK_EX) == 0) {
    struct stat now {};
    if (::lstat(path.constData(), &now) == 0 && now.st_ino == seen.st_ino && now.st_dev == seen.st_dev &&
        holder_of(now.st_ino) == 0) {
      QByteArray temporary = folder + "/.PelornVD-lock-XXXXXX";
      const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        taken = ::rename(temporary.constData(), path.constData()) == 0;
        if (!taken) ::unlink(temporary.constData());
      }
    }
  }
  ::close(dir);
  return taken;
}

}  // namespace

SingleInstance::SingleInstance(const QString& lock_file)
    : file_(lock_file), folder_(QFileInfo(lock_file).absolutePath()) {
  folder_ready_ = QDir().mkpath(folder_);
}

SingleInstance::~SingleInstance() {
  // Closing the file lets go of the lock. The file is not removed: a start
  // that opened it a moment before would lock a file that no longer has a
  // name, beside a third start that locks a new one.
  if (fd_ >= 0) ::close(fd_);
}

SingleInstance::Outcome SingleInstance::acquire() {
  if (fd_ >= 0) return Outcome::Held;
  problem_ = LockFileProblem::None;
  if (!folder_ready_) return Outcome::NotWritable;
  owner_.clear();
  holder_ = 0;
  removable_ = false;
  const QByteArray path = QFile::encodeName(file_);
  int fd = open_lock_file(path);
  if (fd < 0) {
    problem_ = problem_after_failed_open(path);
    struct stat st {};
    if (problem_ == LockFileProblem::None || ::lstat(path.constData(), &st) != 0) return Outcome::NotWritable;
    describe(st);
    if (problem_ != LockFileProblem::Unreadable) return Outcome::NotWritable;
    // A lock file another user left that no process holds keeps nothing
    // locked: where the user may, a file of his takes its place. One of
    // his own is told to him: he may give himself its reading again.
    holder_ = holder_of(st.st_ino);
    if (holder_ != 0 || owner_.isEmpty() || !removable_ || !take_over_leftover(QFile::encodeName(folder_), path, st) ||
        (fd = open_lock_file(path)) < 0) {
      return Outcome::NotWritable;
    }
    problem_ = LockFileProblem::None;
    owner_.clear();
  }
  // Only a plain file is a lock file; what was opened is what is looked at.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = problem_of(st.st_mode);
    describe(st);
    ::close(fd);
    return Outcome::NotWritable;
  }
  // The lock belongs to this open file: a second open, of this process or
  // another, cannot take it while the first is open.
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return Outcome::OtherCopy;
  }
  // A file system that keeps no locks (rc != 0 for another reason) shows
  // no other copy either: the start goes on, as it would with the lock.
  fd_ = fd;
  write_owner(fd_, st);
  return Outcome::Held;
}

void SingleInstance::describe(const struct stat& st) {
  owner_ = other_owner(st.st_uid);
  removable_ = may_take_name(QFile::encodeName(folder_), st);
}

QString SingleInstance::folder() const { return folder_; }

QString SingleInstance::file() const { return file_; }

LockFileProblem SingleInstance::lock_file_problem() const { return problem_; }

QString SingleInstance::lock_file_owner() const { return owner_; }

bool SingleInstance::lock_file_removable() const { return removable_; }

long SingleInstance::lock_file_holder() const { return holder_; }

}  // namespace pelorn
