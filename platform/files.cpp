#include "platform/files.h"

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <acl/libacl.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace pelorn {
namespace fs = std::filesystem;

namespace {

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

fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Flushes a folder to disk.
bool flush_folder(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The temporary copy of a replacement is "<target>.partial-" followed by
// the six letters or digits that mkstemp puts in place of its X. No other
// name is ever taken for one: files beside the target are the user's.
constexpr std::string_view kTemporaryMark = ".partial-";
constexpr std::size_t kTemporarySuffix = 6;
constexpr std::array<std::string_view, 3> kEngineSuffixes = {"-journal", "-wal", "-shm"};

// The temporary copy that name is (alone, or with the suffix of one of the
// engine's files) among replacements of target; empty when it is none.
std::string_view leftover_base(std::string_view name, std::string_view target) {
  const std::string_view whole = name;
  if (!name.starts_with(target)) return {};
  name.remove_prefix(target.size());
  if (!name.starts_with(kTemporaryMark)) return {};
  name.remove_prefix(kTemporaryMark.size());
  if (name.size() < kTemporarySuffix ||
      !std::all_of(name.begin(), name.begin() + kTemporarySuffix,
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
    return {};
  name.remove_prefix(kTemporarySuffix);
  const std::string_view base = whole.substr(0, whole.size() - name.size());
  if (name.empty()) return base;
  for (std::string_view engine_file : kEngineSuffixes)
    if (name == engine_file) return base;
  return {};
}

// ---- Temporary files removed by a stop signal ------------------------------------
//
// The temporary files of the saves running now, for the handler of a stop
// signal: fixed slots that it reads without taking a lock or allocating.

struct RunningSave {
  std::atomic<int> state{0};  // kFree, kFilling (being written by its save), kListed
  char path[PATH_MAX];
};
constexpr int kFree = 0, kFilling = 1, kListed = 2;
RunningSave g_running[16];

int list_running(const fs::path& temporary) {
  const std::string& text = temporary.native();
  // A path longer than the slot, or more saves at once than slots: a stop
  // signal leaves it, and the next save of the same file removes it.
  if (text.size() + 16 >= PATH_MAX) return -1;
  for (int i = 0; i < static_cast<int>(std::size(g_running)); ++i) {
    int expected = kFree;
    if (!g_running[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_running[i].path, text.c_str(), text.size() + 1);
    g_running[i].state.store(kListed);
    return i;
  }
  return -1;
}

void unlist_running(int slot) {
  if (slot >= 0) g_running[slot].state.store(kFree);
}

// Removes the temporary files of the running saves, then lets the signal
// do what it does by default (the handler was installed to reset itself).
extern "C" void remove_running_temporaries(int signal_number) {
  const int saved = errno;
  for (RunningSave& r : g_running) {
    if (r.state.load() != kListed) continue;
    ::unlink(r.path);
    char engine_file[PATH_MAX];
    const std::size_t length = std::strlen(r.path);
    for (std::string_view suffix : kEngineSuffixes) {
      if (length + suffix.size() >= sizeof engine_file) continue;
      std::memcpy(engine_file, r.path, length);
      std::memcpy(engine_file + length, suffix.data(), suffix.size());
      engine_file[length + suffix.size()] = '\0';
      ::unlink(engine_file);
    }
  }
  errno = saved;
  ::raise(signal_number);  // delivered, with its default action, once the handler returns
}

// ---- Links --------------------------------------------------------------------

// The user that file access is checked for.
uid_t file_system_user() {
  // An invalid id changes nothing and answers the current one.
  return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

// Whether the system's rule on links in shared folders lets link, of the
// given owner, be followed: in a folder that everyone may write and that
// keeps each one's files his own (the sticky bit, as /tmp), a link is
// followed only when it is the follower's own or the folder owner's.
// Otherwise another user could plant a name there that leads to a file of
// ours. The rule is kept whether or not the system enforces it itself.
bool may_follow(const fs::path& link, uid_t link_owner) {
  if (link_owner == file_system_user()) return true;
  struct stat folder{};
  if (::stat(folder_of(link).c_str(), &folder) != 0) return false;
  const mode_t shared_sticky = S_ISVTX | S_IWOTH;
  if ((folder.st_mode & shared_sticky) != shared_sticky) return true;
  return link_owner == folder.st_uid;
}

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;

// ---- Access of the file replaced ----------------------------------------------

struct AclFree {
  void operator()(void* p) const { ::acl_free(p); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// Who may do what with the file of a replacement: what the file it
// replaces allowed, or what a new file gets.
struct Access {
  fs::perms permissions;
  std::optional<uid_t> owner;
  std::optional<gid_t> group;
  Acl acl;  // an access list beyond the permissions, when the file has one
};

// The umask of the process, read without changing it (changing it even
// for a moment would give a file that another thread creates meanwhile
// the wrong permissions); the old way only where the system does not say.
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The access of the file replaced: its permissions (for a file with an
// access list, the group's are the list's mask), owner, group and access
// list. The set-user and set-group bits are not carried over: the system
// itself clears them when a file's content is written. False, with errno,
// when the access list cannot be read: the file would lose it.
bool access_of(const fs::path& file, const struct stat& st, Access& access) {
  access.permissions = static_cast<fs::perms>(st.st_mode) & fs::perms::all;
  access.owner = st.st_uid;
  access.group = st.st_gid;
  errno = 0;
  Acl acl(::acl_get_file(file.c_str(), ACL_TYPE_ACCESS));
  if (!acl) return errno == ENOTSUP || errno == ENOSYS;  // a file system without access lists
  if (::acl_equiv_mode(acl.get(), nullptr) != 0) access.acl = std::move(acl);
  return true;
}

// Gives the temporary file the access it keeps: owner and group first (a
// change of owner clears the permissions the system deems unsafe), then
// the access list, then the permissions. False, with errno, when the owner,
// the group or the access list cannot be given: the file would then be
// open to others than before, or closed to its owner.
bool give_access(int fd, const Access& access) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return false;
  const uid_t owner = access.owner && *access.owner != st.st_uid ? *access.owner : static_cast<uid_t>(-1);
  const gid_t group = access.group && *access.group != st.st_gid ? *access.group : static_cast<gid_t>(-1);
  if ((owner != static_cast<uid_t>(-1) || group != static_cast<gid_t>(-1)) && ::fchown(fd, owner, group) != 0)
    return false;
  if (access.acl && ::acl_set_fd(fd, access.acl.get()) != 0) return false;
  // The permissions of a file with an access list are its owner's, mask
  // and others' entries: the same again. A file system without
  // permissions (a memory card) refuses them; the content is what matters
  // there.
  static_cast<void>(::fchmod(fd, static_cast<mode_t>(access.permissions)));
  return true;
}

// ---- The temporary file -------------------------------------------------------

// The temporary file of a running save: held locked while it exists, so
// that a clean-up by another save leaves it; removed unless renamed into
// place.
class Temporary {
 public:
  // Creates and locks "<file>.partial-XXXXXX"; false, with errno, when it
  // cannot be made.
  bool create(const fs::path& file) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      std::string pattern = file.native() + std::string(kTemporaryMark) + "XXXXXX";
      const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
      if (fd < 0) return false;
      // Between its creation and its lock another save could take it for
      // a leftover and remove it: it is still ours only if the name still
      // leads to it.
      struct stat held{}, named{};
      if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::lstat(pattern.c_str(), &named) == 0 &&
          held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        fd_ = fd;
        path_ = pattern;
        slot_ = list_running(path_);
        return true;
      }
      ::close(fd);
    }
    errno = EEXIST;
    return false;
  }

  const fs::path& path() const { return path_; }

  // The descriptor of the file now named path(), still locked: the one
  // held, unless what wrote the content put another file in its place.
  int current() {
    struct stat held{}, named{};
    if (::fstat(fd_, &held) != 0 || ::lstat(path_.c_str(), &named) != 0) return -1;
    if (held.st_ino == named.st_ino && held.st_dev == named.st_dev) return fd_;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    ::flock(fd, LOCK_EX);
    ::close(fd_);
    fd_ = fd;
    return fd_;
  }

  // After the rename: the file is no longer a temporary one.
  void renamed() { renamed_ = true; }

  ~Temporary() {
    const KeepErrno keep;
    if (fd_ < 0) return;
    if (!renamed_) ::unlink(path_.c_str());
    unlist_running(slot_);
    ::close(fd_);
  }

  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

 private:
  fs::path path_;
  int fd_ = -1;
  int slot_ = -1;
  bool renamed_ = false;
};

// Whether every link on the way to path may be followed: the links that
// stand for folders of the path as well as those at its end, each checked
// in the folder where the walk meets it. False, with errno, when one may
// not be (EPERM: the link is another user's) or there are more than the
// system follows (ELOOP).
bool every_link_may_be_followed(const fs::path& path) {
  std::error_code ec;
  fs::path walked = path.is_absolute() ? path.root_path() : fs::current_path(ec);
  if (ec) {
    errno = ec.value();
    return false;
  }
  const fs::path relative = path.relative_path();
  std::deque<fs::path> rest(relative.begin(), relative.end());
  for (int followed = 0; !rest.empty();) {
    const fs::path part = rest.front();
    rest.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      walked = walked.parent_path();
      continue;
    }
    const fs::path next = walked / part;
    struct stat st{};
    // Nothing beyond a name that does not exist is followed.
    if (::lstat(next.c_str(), &st) != 0) return true;
    if (!S_ISLNK(st.st_mode)) {
      walked = next;
      continue;
    }
    if (++followed > kMaxLinksFollowed) {
      errno = ELOOP;
      return false;
    }
    if (!may_follow(next, st.st_uid)) {
      errno = EPERM;
      return false;
    }
    const fs::path named = fs::read_symlink(next, ec);
    if (ec) {
      errno = ec.value();
      return false;
    }
    const fs::path named_relative = named.relative_path();
    rest.insert(rest.begin(), named_relative.begin(), named_relative.end());
    if (named.is_absolute()) walked = named.root_path();
  }
  return true;
}

// Resolves target to the file a replacement writes: empty, with errno,
// when the chain of links does not end or leads through a link that may
// not be followed.
fs::path resolve(const fs::path& target) {
  if (!every_link_may_be_followed(target)) return {};
  fs::path file = target;
  for (int followed = 0;; ++followed) {
    struct stat st{};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return file;
    if (followed == kMaxLinksFollowed) {
      errno = ELOOP;
      return {};
    }
    if (!may_follow(file, st.st_uid)) {
      errno = EPERM;
      return {};
    }
    std::error_code ec;
    const fs::path named = fs::read_symlink(file, ec);
    if (ec) {
      errno = ec.value();
      return {};
    }
    file = named.is_absolute() ? named : file.parent_path() / named;
  }
}

enum class Check { Writable, OwnersCopy };

bool replace(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill, Check check) {
  const fs::path file = resolve(target);
  if (file.empty()) return false;
  Access access{new_file_permissions(), std::nullopt, std::nullopt, nullptr};
  if (struct stat st{}; ::stat(file.c_str(), &st) == 0) {
    // A pipe, a device or a socket is not a file to put another in its
    // place: the rename would turn /dev/null, or a pipe a script reads,
    // into a regular file.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      errno = ENODEV;
      return false;
    }
    if (S_ISREG(st.st_mode)) {
      // A file the user may not write is not his to replace.
      if (check == Check::Writable && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return false;
      if (!access_of(file, st, access)) return false;
    }
  }
  if (check == Check::OwnersCopy) access.permissions |= fs::perms::owner_read | fs::perms::owner_write;

  remove_leftover_temporaries(file);
  Temporary temporary;
  if (!temporary.create(file)) return false;
  if (!fill(temporary.path())) return false;
  const int fd = temporary.current();
  if (fd < 0 || !give_access(fd, access) || ::fsync(fd) != 0) return false;
  if (::rename(temporary.path().c_str(), file.c_str()) != 0) return false;
  temporary.renamed();
  // The rename is done; a folder that cannot be flushed (some file systems
  // refuse it) leaves it to the system to write the entry later.
  const KeepErrno keep;
  flush_folder(folder_of(file));
  return true;
}

// Whether a temporary file is free: no save holds it. Answers the
// descriptor that holds it now (-1 when the file is missing), or nullopt
// when a save still runs on it or it is not a file of ours to remove.
std::optional<int> hold_if_free(const fs::path& temporary) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    return std::nullopt;
  }
  struct stat held{}, named{};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::lstat(temporary.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
    return fd;
  ::close(fd);
  return std::nullopt;
}

}  // namespace

fs::path final_target(const fs::path& path) { return resolve(path); }

fs::perms new_file_permissions() {
  return static_cast<fs::perms>(0666 & ~current_umask()) & fs::perms::all;
}

bool replace_file(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill) {
  return replace(target, fill, Check::Writable);
}

void remove_temporaries_on_stop_signals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current{};
    // A signal that the caller ignores or handles stays so.
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action{};
    action.sa_handler = remove_running_temporaries;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int remove_leftover_temporaries(const fs::path& link_or_target) {
  const KeepErrno keep;
  const fs::path resolved = resolve(link_or_target);
  const fs::path& target = resolved.empty() ? link_or_target : resolved;
  const fs::path folder = folder_of(target);
  const std::string name = target.filename().string();
  // The leftovers by the temporary file they belong to.
  std::map<std::string, std::vector<fs::path>> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    const std::string entry = it->path().filename().string();
    const std::string_view base = leftover_base(entry, name);
    if (!base.empty()) leftovers[std::string(base)].push_back(it->path());
  }
  int removed = 0;
  for (auto& [base, files] : leftovers) {
    // The engine's files go with their temporary file, and only when no
    // save holds it.
    const std::optional<int> held = hold_if_free(folder / base);
    if (!held) continue;
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a > b; });
    for (const fs::path& f : files)
      if (::unlink(f.c_str()) == 0) ++removed;
    if (*held >= 0) ::close(*held);
  }
  return removed;
}

bool replace_file_with_copy(const fs::path& source, const fs::path& target,
                            const std::function<bool(const fs::path& copy)>& adjust) {
  constexpr fs::perms kOwnersAlways = fs::perms::owner_read | fs::perms::owner_write;
  return replace(
      target,
      [&](const fs::path& temporary) {
        std::error_code ec;
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
        if (ec) {
          errno = ec.value();
          return false;
        }
        fs::permissions(temporary, kOwnersAlways, fs::perm_options::add, ec);
        if (ec) {
          errno = ec.value();
          return false;
        }
        return !adjust || adjust(temporary);
      },
      Check::OwnersCopy);
}

}  // namespace pelorn
