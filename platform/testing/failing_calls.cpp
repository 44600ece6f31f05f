// For tests: system calls that fail as they do on some file systems, in
// the process that takes this file in (linked into a test program) or is
// started with it preloaded (LD_PRELOAD). PELORN_FAILING_CALLS names the
// calls and their failure, "call=ERRNO" separated by commas, for example
// "flock=ENOLCK,ofd_lock=ENOLCK":
//   flock         flock()
//   ofd_lock      the open-file-description locks of fcntl()
//   o_tmpfile     openat() of an unnamed file (O_TMPFILE)
//   fsetxattr     fsetxattr() of a "user." attribute
//   fallocate     fallocate()
//   pwrite        pwrite()
//   pread         pread()
//   getxattr      getxattr() of a "user." attribute
//   acl_get_file  acl_get_file()
//   acl_set_fd    acl_set_fd()
//   fstatat       fstatat() of the name after "@" only ("fstatat=EIO@data.db")
//   open          open() of the path after "@" only ("open=SIGSTOP@/a/b.csv")
// "SIGSTOP" in place of an errno stops the process at that call, which
// then goes on as the system's own once the process is continued. For
// pwrite, "@N" after the errno fails only the writes that reach the
// offset N ("pwrite=EIO@65536": a file's first 64 KB are written).
// Without the variable, or for a call it does not name, each call is the
// system's own. The variable is read at every call, so a test may set it
// and unset it as it goes.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct Name {
  const char* text;
  int number;
};
constexpr Name kErrnos[] = {{"ENOLCK", ENOLCK}, {"EOPNOTSUPP", EOPNOTSUPP}, {"ENOTSUP", ENOTSUP},
                            {"EIO", EIO},       {"ENOSPC", ENOSPC},         {"EINVAL", EINVAL},
                            {"EPERM", EPERM},   {"EACCES", EACCES},         {"ENOMEM", ENOMEM},
                            {"EFBIG", EFBIG}};

constexpr int kStop = -1;

// The errno that call is made to fail with (kStop: stopped at); 0 when it
// is left alone. The text after "@", if any, goes to after.
int failure_of(std::string_view call, long long* from = nullptr, std::string* after = nullptr) {
  if (from) *from = 0;
  if (after) after->clear();
  const char* setting = std::getenv("PELORN_FAILING_CALLS");
  if (!setting) return 0;
  std::string_view rest = setting;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos || item.substr(0, equals) != call) continue;
    std::string_view name = item.substr(equals + 1);
    if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
      if (from) *from = std::atoll(std::string(name.substr(at + 1)).c_str());
      if (after) *after = name.substr(at + 1);
      name = name.substr(0, at);
    }
    if (name == "SIGSTOP") return kStop;
    for (const Name& n : kErrnos)
      if (name == n.text) return n.number;
    return EIO;
  }
  return 0;
}

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// Fails with error_number; or, told to stop, stops and answers 0: the
// call goes on.
int fail(int error_number) {
  if (error_number == kStop) return ::raise(SIGSTOP);
  errno = error_number;
  return -1;
}

bool is_ofd_lock(int command) {
  return command == F_OFD_GETLK || command == F_OFD_SETLK || command == F_OFD_SETLKW;
}

int open_at(const char* real_name, int folder, const char* path, int flags, va_list rest) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = static_cast<mode_t>(va_arg(rest, int));
  if ((flags & O_TMPFILE) == O_TMPFILE)
    if (const int e = failure_of("o_tmpfile"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, const char*, int, ...)>(real_name)(folder, path, flags, mode);
}

int control(const char* real_name, int fd, int command, va_list rest) {
  void* argument = va_arg(rest, void*);
  if (is_ofd_lock(command))
    if (const int e = failure_of("ofd_lock"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, int, ...)>(real_name)(fd, command, argument);
}

int open_path(const char* real_name, const char* path, int flags, va_list rest) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = static_cast<mode_t>(va_arg(rest, int));
  std::string only;
  if (const int e = failure_of("open", nullptr, &only); e != 0 && only == path && fail(e) != 0) return -1;
  return real<int (*)(const char*, int, ...)>(real_name)(path, flags, mode);
}

int stat_at(const char* real_name, int folder, const char* path, struct stat* st, int flags) {
  std::string only;
  if (const int e = failure_of("fstatat", nullptr, &only); e != 0 && only == path && fail(e) != 0) return -1;
  return real<int (*)(int, const char*, struct stat*, int)>(real_name)(folder, path, st, flags);
}

}  // namespace

extern "C" {

int flock(int fd, int operation) {
  if (const int e = failure_of("flock"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, int)>("flock")(fd, operation);
}

int fcntl(int fd, int command, ...) {
  va_list rest;
  va_start(rest, command);
  const int r = control("fcntl", fd, command, rest);
  va_end(rest);
  return r;
}

int fcntl64(int fd, int command, ...) {
  va_list rest;
  va_start(rest, command);
  const int r = control("fcntl64", fd, command, rest);
  va_end(rest);
  return r;
}

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int r = open_path("open", path, flags, rest);
  va_end(rest);
  return r;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int r = open_path("open64", path, flags, rest);
  va_end(rest);
  return r;
}

int openat(int folder, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int r = open_at("openat", folder, path, flags, rest);
  va_end(rest);
  return r;
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int r = open_at("openat64", folder, path, flags, rest);
  va_end(rest);
  return r;
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (std::strncmp(name, "user.", 5) == 0)
    if (const int e = failure_of("fsetxattr"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr")(fd, name, value, size, flags);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
  if (const int e = failure_of("fallocate"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, int, off_t, off_t)>("fallocate")(fd, mode, offset, length);
}

int fallocate64(int fd, int mode, off_t offset, off_t length) {
  if (const int e = failure_of("fallocate"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, int, off_t, off_t)>("fallocate64")(fd, mode, offset, length);
}

int fstatat(int folder, const char* path, struct stat* st, int flags) {
  return stat_at("fstatat", folder, path, st, flags);
}

int fstatat64(int folder, const char* path, struct stat64* st, int flags) {
  return stat_at("fstatat64", folder, path, reinterpret_cast<struct stat*>(st), flags);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  long long from = 0;
  if (const int e = failure_of("pwrite", &from);
      e != 0 && static_cast<long long>(offset) + static_cast<long long>(size) > from && fail(e) != 0)
    return -1;
  return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t offset) {
  long long from = 0;
  if (const int e = failure_of("pwrite", &from);
      e != 0 && static_cast<long long>(offset) + static_cast<long long>(size) > from && fail(e) != 0)
    return -1;
  return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, data, size, offset);
}

ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  if (const int e = failure_of("pread"); e != 0 && fail(e) != 0) return -1;
  return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, data, size, offset);
}

ssize_t pread64(int fd, void* data, size_t size, off_t offset) {
  if (const int e = failure_of("pread"); e != 0 && fail(e) != 0) return -1;
  return real<ssize_t (*)(int, void*, size_t, off_t)>("pread64")(fd, data, size, offset);
}

ssize_t getxattr(const char* path, const char* name, void* value, size_t size) {
  if (std::strncmp(name, "user.", 5) == 0)
    if (const int e = failure_of("getxattr"); e != 0 && fail(e) != 0) return -1;
  return real<ssize_t (*)(const char*, const char*, void*, size_t)>("getxattr")(path, name, value, size);
}

acl_t acl_get_file(const char* path, acl_type_t type) {
  if (const int e = failure_of("acl_get_file")) {
    errno = e;
    return nullptr;
  }
  return real<acl_t (*)(const char*, acl_type_t)>("acl_get_file")(path, type);
}

int acl_set_fd(int fd, acl_t acl) {
  if (const int e = failure_of("acl_set_fd"); e != 0 && fail(e) != 0) return -1;
  return real<int (*)(int, acl_t)>("acl_set_fd")(fd, acl);
}

}  // extern "C"
