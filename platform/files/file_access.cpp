#include "file_access.h"

#include <acl/libacl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "descriptors.h"
#include "leftovers.h"

namespace pelorn::file_parts {

// The extended attribute name of file at path; false, with errno, when it
// cannot be read for another reason than the user's access.
namespace {

bool read_attribute(const std::string& path, const std::string& name, Access& access) {
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    std::string value(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const ssize_t got = size < 0 ? size : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      access.attributes.emplace_back(name, std::move(value));
      return true;
    }
    if (errno == ERANGE) continue;  // it grew meanwhile
    if (errno == ENODATA) return true;  // it went meanwhile
    if (errno == EACCES || errno == EPERM) {
      access.attributes_unread = true;
      return true;
    }
    return false;
  }
}

}  // namespace

bool access_of(int folder, const std::filesystem::path& folder_path, const std::string& name, Access& access) {
  const Fd file(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file || ::fstat(file.get(), &access.st) != 0) return false;
  // The file's own path where the system shows no paths of open files
  // (no /proc): it is no link, and was resolved already.
  const std::string path = proc_shows_open_files() ? path_of(file.get()) : (folder_path / name).string();
  errno = 0;
  Acl acl(::acl_get_file(path.c_str(), ACL_TYPE_ACCESS));
  if (!acl && errno != ENOTSUP && errno != ENOSYS) return false;  // else a file system without access lists
  if (acl && ::acl_equiv_mode(acl.get(), nullptr) != 0) access.acl = std::move(acl);
  std::string names;
  for (;;) {
    const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) return true;  // no attributes on this file system
    names.assign(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    const ssize_t got = size < 0 ? size : ::listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string attribute = names.c_str() + at;
    at += attribute.size() + 1;
    // The access list is kept as such; the mark of a save never.
    if (attribute == "system.posix_acl_access" || attribute == kMarkName) continue;
    if (!read_attribute(path, attribute, access)) return false;
  }
  return true;
}


// Gives the new file the access of the file it replaces: owner and group
// first (a change of owner clears the permissions the system deems
// unsafe), then the attributes, the access list or none, then the
// permissions. OnlyInPlace where the user may not give the owner, the
// group or an attribute of the system to a file (only the file itself
// keeps them); No, with errno, when a step fails for another reason.
Given give_access(int fd, const Access& access) {
  if (access.attributes_unread) return Given::OnlyInPlace;
  struct stat st{};
  if (::fstat(fd, &st) != 0) return Given::No;
  const uid_t owner = access.st.st_uid != st.st_uid ? access.st.st_uid : static_cast<uid_t>(-1);
  const gid_t group = access.st.st_gid != st.st_gid ? access.st.st_gid : static_cast<gid_t>(-1);
  if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) && ::fchown(fd, owner, group) != 0)
    // EINVAL: an owner the system cannot give here (of no user of this
    // user namespace).
    return errno == EPERM || errno == EINVAL ? Given::OnlyInPlace : Given::No;
  for (const auto& [name, value] : access.attributes) {
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0) continue;
    const bool users = name.starts_with("user.");
    return !users && (errno == EPERM || errno == EACCES || errno == ENOTSUP) ? Given::OnlyInPlace : Given::No;
  }
  if (access.acl) {
    if (::acl_set_fd(fd, access.acl.get()) != 0) return Given::No;
  } else if (::fremovexattr(fd, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP) {
    return Given::No;  // an access list inherited from the folder would stay
  }
  // The permissions of a file with an access list are its owner's, mask
  // and others' entries: the same again. A file system without
  // permissions (a memory card) refuses them; the content is what matters
  // there.
  static_cast<void>(::fchmod(fd, access.st.st_mode & 0777));
  return Given::Yes;
}


}  // namespace pelorn::file_parts
