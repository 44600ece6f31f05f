// Which file a path leads to.
#include "identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <system_error>

#include "descriptors.h"

namespace pelorn::file_parts {

namespace {
constexpr unsigned long kFuseMagic = 0x65735546;

bool identity_from(const struct statx& sx, int fs_fd, FileIdentity& identity) {
  struct statfs fs{};
  if (::fstatfs(fs_fd, &fs) != 0) return false;
  unsigned long long fsid = 0;
  static_assert(sizeof fs.f_fsid <= sizeof fsid);
  std::memcpy(&fsid, &fs.f_fsid, sizeof fs.f_fsid);
  identity.fsid = fsid;
  identity.device = ::makedev(sx.stx_dev_major, sx.stx_dev_minor);
  // A share through FUSE may give a file another number each time it is
  // mounted, or as it likes: none is recorded (0), and the file is known
  // by its disk and its path.
  identity.inode = static_cast<unsigned long>(fs.f_type) == kFuseMagic ? 0 : sx.stx_ino;
  const bool born = (sx.stx_mask & STATX_BTIME) != 0 && sx.stx_btime.tv_sec >= 0;
  identity.birth_seconds = born ? sx.stx_btime.tv_sec : -1;
  identity.birth_nanoseconds = born ? sx.stx_btime.tv_nsec : 0;
  return true;
}
}  // namespace

bool identity_of(int fd, FileIdentity& identity) {
  struct statx sx{};
  return ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) == 0 && identity_from(sx, fd, identity);
}

bool identity_at(int folder, const std::string& name, FileIdentity& identity) {
  const Fd fd(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  return fd && identity_of(fd.get(), identity);
}

fs::path real_path_at(int folder, const fs::path& folder_path, const std::string& name) {
  std::error_code ec;
  fs::path real = fs::read_symlink(path_of(folder), ec);
  if (ec || !real.is_absolute()) real = fs::weakly_canonical(fs::absolute(folder_path, ec), ec);
  return real / name;
}

}  // namespace pelorn::file_parts
