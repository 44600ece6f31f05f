// Descriptors and folders as the file layer holds them: a descriptor closed
// with its holder, errno kept across a clean-up, the paths of open files.
#pragma once

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// Keeps errno across a clean-up that may change it.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

// A descriptor, closed with its holder.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    const KeepErrno keep;
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      const KeepErrno keep;
      if (fd_ >= 0) ::close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

inline fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The path that leads to what a descriptor holds, named or not.
inline std::string path_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Whether the system shows the paths of open files (/proc/self/fd): an
// unnamed file can be given a name, and a file's attributes read by its
// descriptor's path, only then.
inline bool proc_shows_open_files() { return ::access("/proc/self/fd", X_OK) == 0; }

// The user and the group that file access is checked for.
inline uid_t file_system_user() {
  // An invalid id changes nothing and answers the current one.
  return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

inline bool is_shared_sticky(const struct stat& folder) {
  const mode_t shared_sticky = S_ISVTX | S_IWOTH;
  return S_ISDIR(folder.st_mode) && (folder.st_mode & shared_sticky) == shared_sticky;
}

// Flushes a folder to disk; a folder that cannot be flushed (some file
// systems refuse it) leaves it to the system to write its entries later.
inline void flush_folder(int folder) {
  const KeepErrno keep;
  const Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing) ::fsync(listing.get());
}

}  // namespace pelorn::file_parts
