#include "platform/desktop/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <string>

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
  const QByteArray path = QFile::encodeName(file_);
  const int fd = open_lock_file(path);
  if (fd < 0) {
    problem_ = problem_after_failed_open(path);
    return Outcome::NotWritable;
  }
  // Only a plain file is a lock file; what was opened is what is looked at.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem_ = problem_of(st.st_mode);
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

QString SingleInstance::folder() const { return folder_; }

QString SingleInstance::file() const { return file_; }

LockFileProblem SingleInstance::lock_file_problem() const { return problem_; }

}  // namespace pelorn
