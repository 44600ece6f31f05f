#include "platform/files.h"

#include "file_access.h"
#include "descriptors.h"
#include "identity.h"
#include "kept_copy.h"
#include "leftovers.h"
#include "links.h"
#include "plain_io.h"
#include "save_failure.h"
#include "stop_signals.h"
#include "temporary_names.h"
#include "write_in_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <acl/libacl.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace pelorn {
namespace fs = std::filesystem;

using namespace file_parts;

namespace {

// ---- The temporary file -------------------------------------------------------

// When a temporary file gets its name.
enum class Naming {
  Never,  // a new file: it gets the target's own name at the end
  Later,  // just before it is renamed over the target
  Now,    // at once: what fills it needs a name it can resolve
};

// The temporary file of a running save, in the target's folder. Removed
// with its engine files unless put in the target's place.
class Temporary {
 public:
  Temporary(int folder, fs::path folder_path) : folder_(folder), folder_path_(std::move(folder_path)) {}

  // Creates it as a new file of mode is created (the system applies the
  // umask, or the folder's default access list, and the group of a folder
  // that gives its own), readable and writable by its owner. False, with
  // errno, when it cannot be created.
  bool create(mode_t mode, Naming naming, const std::string& target) {
    target_ = target;
    if (proc_shows_open_files()) {
      fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        let_owner_write();
        if (naming == Naming::Never) return true;
        marked_ = mark();
        return naming == Naming::Later || give_name();
      }
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    // A file system without unnamed files: the file is named from the
    // start, and marked as soon as it is.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = random_temporary_name();
      if (engine_file_exists(folder_, name)) continue;
      // Recorded before it has its name, for where it cannot be marked.
      record_.begin(folder_, name);
      fd_ = ::openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd_ < 0) {
        record_.end();
        if (errno == EEXIST) continue;
        return false;
      }
      named(name);
      let_owner_write();
      if (mark()) record_.end();
      else record_.file_is(fd_);
      return true;
    }
    errno = EEXIST;
    return false;
  }

  // The path that fill writes.
  fs::path path() const {
    if (name_.empty()) return path_of(fd_);
    fs::path p = folder_path_ / name_;
    if (p.native().size() >= PATH_MAX) p = fs::path(path_of(folder_)) / name_;
    return p;
  }

  int fd() const { return fd_; }

  // Whether its name, if it has one, still leads to the file: what filled
  // it may not have put another in its place.
  bool still_named() const {
    if (name_.empty()) return true;
    struct stat held{}, named{};
    if (::fstat(fd_, &held) != 0 || ::fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (held.st_ino == named.st_ino && held.st_dev == named.st_dev) return true;
    errno = EEXIST;
    return false;
  }

  // Renames it over target.
  bool replace(const std::string& target) {
    if (name_.empty() && !give_name()) return false;
    if (::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0) return false;
    placed();
    return true;
  }

  // Gives it the name target, which no file has (else EEXIST); with the
  // mode it was created with, where restore_mode, if the owner's rights
  // were added for the time it was filled.
  bool place_as_new(const std::string& target, bool restore_mode) {
    const bool restore = restore_mode && filled_mode_ != created_mode_;
    if (name_.empty()) {
      if (restore && ::fchmod(fd_, created_mode_) != 0) return false;
      if (::linkat(AT_FDCWD, path_of(fd_).c_str(), folder_, target.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
      placed();
      return true;
    }
    if (::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE) != 0) {
      // A file system that cannot rename without replacing.
      if ((errno != EINVAL && errno != ENOSYS) || ::renameat(folder_, name_.c_str(), folder_, target.c_str()) != 0)
        return false;
    }
    // The mark goes first: without the owner's writing, he may not remove it.
    placed();
    if (restore) static_cast<void>(::fchmod(fd_, created_mode_));
    return true;
  }

  ~Temporary() {
    const KeepErrno keep;
    if (fd_ < 0) return;
    if (!name_.empty() && !placed_) {
      ::unlinkat(folder_, name_.c_str(), 0);
      for (std::string_view suffix : kEngineSuffixes) ::unlinkat(folder_, (name_ + std::string(suffix)).c_str(), 0);
    }
    record_.end();
    unlist_running(slot_);
    ::close(fd_);
  }

  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

 private:
  // What fills it reopens it by its path, where the system checks its
  // permissions again.
  void let_owner_write() {
    struct stat st{};
    if (::fstat(fd_, &st) != 0) return;
    created_mode_ = filled_mode_ = st.st_mode & 07777;
    if ((created_mode_ & 0600) != 0600 && ::fchmod(fd_, created_mode_ | 0600) == 0) filled_mode_ |= 0600;
  }

  // Holds it and marks it as a temporary file of a save of target. A
  // file system without extended attributes leaves it unmarked: a crash
  // leaves it there.
  bool mark() { return hold_and_mark(fd_, target_); }

  // Gives the unnamed file its temporary name.
  bool give_name() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = random_temporary_name();
      if (engine_file_exists(folder_, name)) continue;
      // Recorded before it has its name, where it could not be marked.
      if (!marked_ && record_.begin(folder_, name)) record_.file_is(fd_);
      if (::linkat(AT_FDCWD, path_of(fd_).c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named(name);
        return true;
      }
      record_.end();
      if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
  }

  void named(const std::string& name) {
    name_ = name;
    slot_ = list_running(folder_, name_);
  }

  // In the target's place: the file is no longer a temporary one. The
  // mark goes after the rename: a crash between the two leaves a file
  // that the clean-up knows for a target by its name.
  void placed() {
    placed_ = true;
    ::fremovexattr(fd_, kMarkName);
    record_.end();
  }

  int folder_;
  fs::path folder_path_;
  int fd_ = -1;
  std::string name_;
  std::string target_;
  mode_t created_mode_ = 0, filled_mode_ = 0;
  int slot_ = -1;
  bool placed_ = false;
  bool marked_ = false;
  SaveRecord record_;
};

enum class Kind { Save, OwnersCopy };

// Whether the file st, named name in folder, is one that this save may
// put another in the place of (else false, with errno).
bool may_replace(int folder, const std::string& name, const struct stat& st, Kind kind) {
  // A pipe, a device or a socket is not a file to put another in its
  // place: the rename would turn /dev/null, or a pipe a script reads,
  // into a regular file.
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    errno = ENODEV;
    return false;
  }
  // The system's rule on files in shared folders (as /tmp): another
  // user's file there is written only by its owner or the folder's,
  // whether or not the system enforces the rule itself. EPERM, as for a
  // link there: it is the owner that stops the save, not the permissions
  // (which may let everyone write, and never stop the superuser).
  struct stat shared{};
  if (::fstat(folder, &shared) != 0) return false;
  if (is_shared_sticky(shared) && st.st_uid != file_system_user() && st.st_uid != shared.st_uid) {
    errno = EPERM;
    return false;
  }
  // A file the user may not write is not his to replace.
  return kind == Kind::OwnersCopy || ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether the user may make files in folder: write and search it.
bool may_make_files_in(int folder) { return ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0; }

// Whether a save of the file name in folder, which exists and which the
// user may write, fills its new content in the system's temporary folder:
// where the user may not make a file in its own folder, the file can only
// be written in place, as the system lets him write it.
bool fills_elsewhere(int folder, bool exists, Kind kind) {
  return exists && kind == Kind::Save && !may_make_files_in(folder);
}

// Holds the file name in folder against writes in place while a save
// renames another over it: waits for another program's write in place to
// end. A file that cannot be read is held by nothing (its write in place
// is refused anyway). False, with errno and the failure's place, where the
// wait ran out or was stopped.
bool hold_for_rename(int folder, const fs::path& folder_path, const std::string& name, Fd& held) {
  held = Fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return !held || lock_for_writing(held.get(), folder_path / name);
}

// Fills the new content of the file name in folder in the system's
// temporary folder, then writes it in place.
bool replace_from_elsewhere(int folder, const fs::path& folder_path, const std::string& name,
                            const std::function<bool(const fs::path& temporary)>& fill) {
  const fs::path elsewhere_path = system_temporary_folder();
  // Until the new content is whole, a failure is the temporary folder's.
  SaveFailure& failure = save_failure();
  failure.place = SaveFailure::Place::TemporaryFolder;
  failure.folder = elsewhere_path;
  const Fd elsewhere(::open(elsewhere_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!elsewhere) return false;
  remove_leftovers(elsewhere.get());
  Temporary temporary(elsewhere.get(), elsewhere_path);
  if (!temporary.create(0600, Naming::Never, name)) return false;
  if (!fill(temporary.path()) || !temporary.still_named()) return false;
  failure = SaveFailure();
  return write_in_place(folder, folder_path, name, temporary.fd());
}

bool replace(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill, Kind kind) {
  save_failure() = SaveFailure();
  const fs::path file = resolve(target);
  if (file.empty()) return false;
  const std::string name = file.filename().string();
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  const fs::path folder_path = folder_of(file);
  const Fd folder(::open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return false;
  struct stat st{};
  const bool exists = ::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return false;
  // A save keeps the access of the file it replaces; a new file, and the
  // program's copy, get a new file's.
  const bool keeps_access = exists && kind == Kind::Save;
  Access access;
  if (exists && !may_replace(folder.get(), name, st, kind)) return false;
  if (fills_elsewhere(folder.get(), exists, kind)) return replace_from_elsewhere(folder.get(), folder_path, name, fill);
  if (keeps_access && !access_of(folder.get(), folder_path, name, access)) return false;

  remove_leftovers(folder.get());
  Temporary temporary(folder.get(), folder_path);
  // While it is filled, the file that takes another's access is its
  // owner's alone.
  const Naming naming = kind == Kind::OwnersCopy ? Naming::Now : keeps_access ? Naming::Later : Naming::Never;
  if (!temporary.create(keeps_access ? 0600 : 0666, naming, name)) return false;
  if (!fill(temporary.path()) || !temporary.still_named()) return false;
  const int fd = temporary.fd();
  // A save that renames over a file waits for another program's write in
  // place of it, as a write in place does: the one that comes last wins,
  // whole.
  Fd held;
  // The file replaced, whose kept copies a whole save makes needless.
  FileIdentity replaced;
  const bool known = exists && kind == Kind::Save && identity_at(folder.get(), name, replaced);
  if (!keeps_access) {
    // The program's copy keeps the owner's rights it was filled with.
    if (::fsync(fd) != 0) return false;
    if (exists && kind == Kind::Save && !hold_for_rename(folder.get(), folder_path, name, held)) return false;
    if (!(exists ? temporary.replace(name) : temporary.place_as_new(name, kind == Kind::Save))) return false;
  } else {
    switch (give_access(fd, access)) {
      case Given::No:
        return false;
      case Given::OnlyInPlace:
        return write_in_place(folder.get(), folder_path, name, fd);
      case Given::Yes:
        if (::fsync(fd) != 0 || !hold_for_rename(folder.get(), folder_path, name, held) || !temporary.replace(name))
          return false;
        break;
    }
  }
  flush_folder(folder.get());
  if (kind == Kind::Save)
    forget_kept_copies_of(real_path_at(folder.get(), folder_path, name), known ? &replaced : nullptr, held.get());
  return true;
}

// Copies the file source into fd.
bool copy_into(const fs::path& source, int fd) {
  const Fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  if (!from) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(fd, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return false;
      done += put;
    }
  }
}

}  // namespace

fs::path system_temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? fs::path(tmpdir) : fs::path("/tmp");
}

fs::path filling_folder(const fs::path& target) {
  const KeepErrno keep;
  const fs::path resolved = resolve(target);
  const fs::path folder_path = folder_of(resolved.empty() ? target : resolved);
  const Fd folder(::open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st{};
  const bool exists = folder && !resolved.empty() &&
                      ::fstatat(folder.get(), resolved.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(st.st_mode);
  return folder && fills_elsewhere(folder.get(), exists, Kind::Save) ? system_temporary_folder() : folder_path;
}

fs::perms new_file_permissions() {
  // The umask of the process, read without changing it (changing it even
  // for a moment would give a file that another thread creates meanwhile
  // the wrong permissions); the old way only where the system does not say.
  mode_t mask = 0;
  bool known = false;
  std::ifstream status("/proc/self/status");
  for (std::string line; !known && std::getline(status, line);)
    if (line.starts_with("Umask:")) {
      mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
      known = true;
    }
  if (!known) {
    mask = ::umask(0);
    ::umask(mask);
  }
  return static_cast<fs::perms>(0666 & ~mask) & fs::perms::all;
}

bool replace_file(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill) {
  return replace(target, fill, Kind::Save);
}

bool replace_file_with_copy(const fs::path& source, const fs::path& target,
                            const std::function<bool(const fs::path& copy)>& adjust) {
  return replace(
      target,
      [&](const fs::path& copy) {
        const Fd into(::open(copy.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
        return into && copy_into(source, into.get()) && (!adjust || adjust(copy));
      },
      Kind::OwnersCopy);
}


int remove_leftover_temporaries(const fs::path& link_or_target) {
  const KeepErrno keep;
  const fs::path resolved = resolve(link_or_target);
  const fs::path& target = resolved.empty() ? link_or_target : resolved;
  const Fd folder(::open(folder_of(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder ? remove_leftovers(folder.get()) : 0;
}

}  // namespace pelorn

