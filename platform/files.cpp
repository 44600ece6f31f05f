#include "platform/files.h"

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
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

fs::path folder_of(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The path that leads to what a descriptor holds, named or not.
std::string path_of(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The user and the group that file access is checked for.
uid_t file_system_user() {
  // An invalid id changes nothing and answers the current one.
  return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
}

bool is_shared_sticky(const struct stat& folder) {
  const mode_t shared_sticky = S_ISVTX | S_IWOTH;
  return S_ISDIR(folder.st_mode) && (folder.st_mode & shared_sticky) == shared_sticky;
}

// Flushes a folder to disk; a folder that cannot be flushed (some file
// systems refuse it) leaves it to the system to write its entries later.
void flush_folder(int folder) {
  const KeepErrno keep;
  const Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing) ::fsync(listing.get());
}

// ---- Temporary files and their mark -------------------------------------------
//
// A temporary file has a name only where it must: for the moment between
// its completion and its rename over the target, or for the whole save
// where what fills it needs a name (a database engine), or where the file
// system has no unnamed files. The name is short, whatever the target's:
// ".partial-" and six letters or digits.
constexpr std::string_view kTemporaryPrefix = ".partial-";
constexpr std::size_t kTemporarySuffix = 6;
constexpr std::size_t kTemporaryNameSize = kTemporaryPrefix.size() + kTemporarySuffix;
constexpr std::array<std::string_view, 3> kEngineSuffixes = {"-journal", "-wal", "-shm"};

bool is_temporary_name(std::string_view name) {
  if (name.size() != kTemporaryNameSize || !name.starts_with(kTemporaryPrefix)) return false;
  name.remove_prefix(kTemporaryPrefix.size());
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

std::string random_temporary_name() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporarySuffix; ++i) name += kLetters[pick(random)];
  return name;
}

// Whether a database engine's file of the temporary file name is there
// already (the engine would take it for its own).
bool engine_file_exists(int folder, const std::string& name) {
  for (std::string_view suffix : kEngineSuffixes) {
    struct stat st{};
    if (::fstatat(folder, (name + std::string(suffix)).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return true;
  }
  return false;
}

// How a running save holds its temporary file, so that a clean-up by
// another save leaves it: a lock of the whole file (flock) where the file
// system has it, else a lock of one byte of the open file (fcntl), else
// none: the mark's process then tells whether the save still runs.
enum class Hold { Flock, Ofd, None };
constexpr std::array<std::string_view, 3> kHoldWords = {"flock", "ofd", "none"};

// The byte that saves lock, far past any end of a file and any byte that a
// database engine locks in its files.
constexpr off_t kLockedByte = std::numeric_limits<off_t>::max() - 1;

struct flock locked_byte(short type) {
  struct flock lock{};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockedByte;
  lock.l_len = 1;
  return lock;
}

Hold hold(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Hold::Flock;
  struct flock lock = locked_byte(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return Hold::Ofd;
  return Hold::None;
}

// The mark that a save writes on its temporary file (an extended attribute)
// before the file has a name. No file of the user's carries it: only a
// file with the mark is ever taken for a leftover of a save. It says how
// the save holds the file, which process runs it (its system, the start
// of that system, its id and its own start) and the name of the file it
// replaces.
constexpr const char* kMarkName = "user.pelorn.partial";

struct Mark {
  Hold hold = Hold::None;
  std::string host, boot, process, start, target;
};

std::string first_line(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string this_host() {
  std::array<char, 256> name{};
  ::gethostname(name.data(), name.size() - 1);
  return name.data();
}

std::string this_boot() { return first_line("/proc/sys/kernel/random/boot_id"); }

// When process began, in clock ticks after the system's start: with its
// id, it tells that process from a later one that got the same id. Empty
// when no such process runs.
std::string start_of(const std::string& process) {
  const std::string stat = first_line(("/proc/" + process + "/stat").c_str());
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  for (int i = 0; i < 20; ++i)  // the 22nd field of the line, the 20th after the name
    if (!(fields >> field)) return {};
  return field;
}

std::string mark_text(Hold h, const std::string& target) {
  const std::string self = std::to_string(::getpid());
  return "1\n" + std::string(kHoldWords[static_cast<std::size_t>(h)]) + "\n" + this_host() + "\n" + this_boot() +
         "\n" + self + "\n" + start_of(self) + "\n" + target;
}

std::optional<Mark> read_mark(int fd) {
  std::array<char, 1024> value{};
  const ssize_t size = ::fgetxattr(fd, kMarkName, value.data(), value.size());
  if (size <= 0) return std::nullopt;
  std::string_view rest(value.data(), static_cast<std::size_t>(size));
  std::array<std::string_view, 6> lines;
  for (std::string_view& line : lines) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  if (lines[0] != "1") return std::nullopt;
  const auto word = std::find(kHoldWords.begin(), kHoldWords.end(), lines[1]);
  if (word == kHoldWords.end()) return std::nullopt;
  return Mark{static_cast<Hold>(word - kHoldWords.begin()), std::string(lines[2]), std::string(lines[3]),
              std::string(lines[4]),  std::string(lines[5]),  std::string(rest)};
}

// Whether no running save holds the temporary file open as fd: asked of
// the lock its mark names, or, where that cannot be asked, of the process
// it names. A process of another system is taken to run.
bool is_free(int fd, const Mark& mark) {
  if (mark.hold == Hold::Flock) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) return false;
  } else if (mark.hold == Hold::Ofd) {
    struct flock lock = locked_byte(F_WRLCK);
    if (::fcntl(fd, F_OFD_GETLK, &lock) == 0) return lock.l_type == F_UNLCK;
  }
  if (mark.host != this_host()) return false;
  if (mark.boot != this_boot()) return true;  // from before the system's last start
  return start_of(mark.process) != mark.start;
}

// Removes the leftovers of saves cut short in folder: the temporary files
// that carry the mark, that no running save holds and that are not a
// target already (a save cut short between its rename and the removal of
// the mark), with the files that a database engine kept beside them.
int remove_leftovers(int folder) {
  Fd listing(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!listing) return 0;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(listing.get()), ::closedir);
  if (!dir) return 0;
  listing.release();
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get()))
    if (is_temporary_name(entry->d_name)) names.emplace_back(entry->d_name);
  int removed = 0;
  for (const std::string& name : names) {
    const Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held{}, named{};
    if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    const std::optional<Mark> mark = read_mark(fd.get());
    if (!mark || mark->target == name || !is_free(fd.get(), *mark)) continue;
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev || ::unlinkat(folder, name.c_str(), 0) != 0)
      continue;
    ++removed;
    for (std::string_view suffix : kEngineSuffixes) {
      const std::string engine_file = name + std::string(suffix);
      struct stat st{};
      if (::fstatat(folder, engine_file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
          ::unlinkat(folder, engine_file.c_str(), 0) == 0)
        ++removed;
    }
  }
  return removed;
}

// ---- Temporary files removed by a stop signal ------------------------------------
//
// The named temporary files of the saves running now, for the handler of a
// stop signal: fixed slots that it reads without taking a lock or
// allocating. An unnamed one goes with the process by itself.

struct RunningSave {
  std::atomic<int> state{0};  // kFree, kFilling (being written by its save), kListed
  int folder = -1;
  char name[kTemporaryNameSize + 1] = {};
};
constexpr int kFree = 0, kFilling = 1, kListed = 2;
RunningSave g_running[16];

// Saves that write a file in place now, and a stop signal that came
// meanwhile: it ends the process once the file is whole, not half written.
std::atomic<int> g_writing_in_place{0};
std::atomic<int> g_deferred_signal{0};

int list_running(int folder, const std::string& name) {
  if (name.size() != kTemporaryNameSize) return -1;
  for (int i = 0; i < static_cast<int>(std::size(g_running)); ++i) {
    int expected = kFree;
    if (!g_running[i].state.compare_exchange_strong(expected, kFilling)) continue;
    g_running[i].folder = folder;
    std::memcpy(g_running[i].name, name.c_str(), name.size() + 1);
    g_running[i].state.store(kListed);
    return i;
  }
  // More saves at once than slots: a stop signal leaves this one's file,
  // and a later save removes it.
  return -1;
}

void unlist_running(int slot) {
  if (slot >= 0) g_running[slot].state.store(kFree);
}

void install_stop_handler(int signal_number);

// Removes the temporary files of the running saves, then lets the signal
// do what it does by default (the handler was installed to reset itself);
// during a write in place, only once that write is done.
extern "C" void remove_running_temporaries(int signal_number) {
  const int saved = errno;
  if (g_writing_in_place.load() > 0) {
    g_deferred_signal.store(signal_number);
    install_stop_handler(signal_number);
    errno = saved;
    return;
  }
  for (RunningSave& r : g_running) {
    if (r.state.load() != kListed) continue;
    ::unlinkat(r.folder, r.name, 0);
    char engine_file[kTemporaryNameSize + 16];
    for (std::string_view suffix : kEngineSuffixes) {
      std::memcpy(engine_file, r.name, kTemporaryNameSize);
      std::memcpy(engine_file + kTemporaryNameSize, suffix.data(), suffix.size());
      engine_file[kTemporaryNameSize + suffix.size()] = '\0';
      ::unlinkat(r.folder, engine_file, 0);
    }
  }
  errno = saved;
  ::raise(signal_number);  // delivered, with its default action, once the handler returns
}

void install_stop_handler(int signal_number) {
  struct sigaction action{};
  action.sa_handler = remove_running_temporaries;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  ::sigaction(signal_number, &action, nullptr);
}

// While it lives, a stop signal waits for the write in place to end.
class WritingInPlace {
 public:
  WritingInPlace() { ++g_writing_in_place; }
  ~WritingInPlace() {
    if (--g_writing_in_place == 0)
      if (const int deferred = g_deferred_signal.exchange(0)) remove_running_temporaries(deferred);
  }
  WritingInPlace(const WritingInPlace&) = delete;
  WritingInPlace& operator=(const WritingInPlace&) = delete;
};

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
  return !is_shared_sticky(folder) || link_owner == folder.st_uid;
}

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;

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

// ---- Access of the file replaced ----------------------------------------------

struct AclFree {
  void operator()(void* p) const { ::acl_free(p); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// What of a file a save keeps: its permissions, owner and group, its
// access list (ACL) and its extended attributes.
struct Access {
  struct stat st{};
  Acl acl;  // an access list beyond the permissions, when the file has one
  std::vector<std::pair<std::string, std::string>> attributes;
  bool attributes_unread = false;  // some may not be read: only a write in place keeps them
};

// The extended attribute name of file at path; false, with errno, when it
// cannot be read for another reason than the user's access.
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

// The access of the file name in folder. False, with errno, when its
// access list or its attributes cannot be read: the new file would lose them.
bool access_of(int folder, const std::string& name, Access& access) {
  const Fd file(::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!file || ::fstat(file.get(), &access.st) != 0) return false;
  const std::string path = path_of(file.get());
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

enum class Given { Yes, OnlyInPlace, No };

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

// Writes the content of fd over the file name in folder, from its start,
// once room for the whole of it is reserved; the file keeps all it has
// but its content. False, with errno, when it cannot be written (a file
// that cannot be reserved room for stays as it was).
bool write_in_place(int folder, const std::string& name, int fd) {
  struct stat content{}, st{};
  if (::fstat(fd, &content) != 0) return false;
  const Fd file(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file || ::fstat(file.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = ENODEV;
    return false;
  }
  const off_t size = content.st_size;
  const WritingInPlace writing;
  if (size > 0 && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) != 0) return false;
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; at < size;) {
    const ssize_t got = ::pread(fd, buffer.data(), std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(size - at)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::pwrite(file.get(), buffer.data() + done, static_cast<std::size_t>(got - done), at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = EIO;
        return false;
      }
      done += put;
    }
    at += got;
  }
  return ::ftruncate(file.get(), size) == 0 && ::fsync(file.get()) == 0;
}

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
    if (::access("/proc/self/fd", X_OK) == 0) {
      fd_ = ::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
      if (fd_ >= 0) {
        let_owner_write();
        if (naming == Naming::Never) return true;
        mark();
        return naming == Naming::Later || give_name();
      }
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    }
    // A file system without unnamed files: the file is named from the
    // start, and marked as soon as it is.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = random_temporary_name();
      if (engine_file_exists(folder_, name)) continue;
      fd_ = ::openat(folder_, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd_ < 0) {
        if (errno == EEXIST) continue;
        return false;
      }
      named(name);
      let_owner_write();
      mark();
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
  void mark() {
    const std::string text = mark_text(hold(fd_), target_);
    static_cast<void>(::fsetxattr(fd_, kMarkName, text.data(), text.size(), 0));
  }

  // Gives the unnamed file its temporary name.
  bool give_name() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = random_temporary_name();
      if (engine_file_exists(folder_, name)) continue;
      if (::linkat(AT_FDCWD, path_of(fd_).c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named(name);
        return true;
      }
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
  }

  int folder_;
  fs::path folder_path_;
  int fd_ = -1;
  std::string name_;
  std::string target_;
  mode_t created_mode_ = 0, filled_mode_ = 0;
  int slot_ = -1;
  bool placed_ = false;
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

// The system's folder for temporary files: TMPDIR, else /tmp.
fs::path system_temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir && *tmpdir ? fs::path(tmpdir) : fs::path("/tmp");
}

// Whether a save of the file name in folder, which exists and which the
// user may write, fills its new content in the system's temporary folder:
// where the user may not make a file in its own folder, the file can only
// be written in place, as the system lets him write it.
bool fills_elsewhere(int folder, bool exists, Kind kind) {
  return exists && kind == Kind::Save && !may_make_files_in(folder);
}

// Fills the new content of the file name in folder in the system's
// temporary folder, then writes it in place.
bool replace_from_elsewhere(int folder, const std::string& name,
                            const std::function<bool(const fs::path& temporary)>& fill) {
  const fs::path elsewhere_path = system_temporary_folder();
  const Fd elsewhere(::open(elsewhere_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!elsewhere) return false;
  remove_leftovers(elsewhere.get());
  Temporary temporary(elsewhere.get(), elsewhere_path);
  if (!temporary.create(0600, Naming::Never, name)) return false;
  if (!fill(temporary.path()) || !temporary.still_named()) return false;
  return write_in_place(folder, name, temporary.fd());
}

bool replace(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill, Kind kind) {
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
  if (fills_elsewhere(folder.get(), exists, kind)) return replace_from_elsewhere(folder.get(), name, fill);
  if (keeps_access && !access_of(folder.get(), name, access)) return false;

  remove_leftovers(folder.get());
  Temporary temporary(folder.get(), folder_path);
  // While it is filled, the file that takes another's access is its
  // owner's alone.
  const Naming naming = kind == Kind::OwnersCopy ? Naming::Now : keeps_access ? Naming::Later : Naming::Never;
  if (!temporary.create(keeps_access ? 0600 : 0666, naming, name)) return false;
  if (!fill(temporary.path()) || !temporary.still_named()) return false;
  const int fd = temporary.fd();
  if (!keeps_access) {
    // The program's copy keeps the owner's rights it was filled with.
    if (::fsync(fd) != 0 || !(exists ? temporary.replace(name) : temporary.place_as_new(name, kind == Kind::Save)))
      return false;
  } else {
    switch (give_access(fd, access)) {
      case Given::No:
        return false;
      case Given::OnlyInPlace:
        return write_in_place(folder.get(), name, fd);
      case Given::Yes:
        if (::fsync(fd) != 0 || !temporary.replace(name)) return false;
        break;
    }
  }
  flush_folder(folder.get());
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

fs::path final_target(const fs::path& path) { return resolve(path); }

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

void remove_temporaries_on_stop_signals() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current{};
    // A signal that the caller ignores or handles stays so.
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    install_stop_handler(signal_number);
  }
}

int remove_leftover_temporaries(const fs::path& link_or_target) {
  const KeepErrno keep;
  const fs::path resolved = resolve(link_or_target);
  const fs::path& target = resolved.empty() ? link_or_target : resolved;
  const Fd folder(::open(folder_of(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder ? remove_leftovers(folder.get()) : 0;
}

}  // namespace pelorn
