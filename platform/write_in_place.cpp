// The write in place (platform/files.h): the file is locked for the whole
// write, its old content kept whole in a folder of the user's own before
// it is overwritten, and put back from there when the write fails.
//
// The order makes every moment safe: while the kept copy is made the file
// is untouched; once the copy and its record are on disk, the file is cut
// to nothing, room for the new content reserved (the reservation is real
// then, also on a file system that copies blocks on write), and the new
// content written from the start. A failure puts the old content back and
// removes the copy; a stop signal waits for the write; a process killed or
// a power cut leaves a beginning of the new content under the name (never
// old and new mixed) and the old content whole in the kept copy, which the
// next start of the program tells the user of.
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "file_parts.h"
#include "platform/files.h"

namespace pelorn {
namespace fs = std::filesystem;

namespace file_parts {
namespace {

constexpr const char* kKeptCopiesFolder = "Conteúdo anterior";
constexpr std::string_view kRecordSuffix = ".registro";
constexpr std::string_view kToldSuffix = ".registro-avisado";
constexpr std::string_view kRecordHeading = "pelorn-conteudo-anterior 1";
constexpr std::size_t kMostRecordSize = 8192;
// The file's own name in its kept copy's, at most: the copy's name stays
// within the system's limit whatever the file's.
constexpr std::size_t kMostNameInCopy = 150;

std::mutex g_folder_mutex;
fs::path g_user_data_folder;
std::chrono::milliseconds g_lock_wait{30000};

fs::path default_user_data_folder() {
  fs::path base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
      if (const passwd* user = ::getpwuid(::geteuid())) home = user->pw_dir;
    base = fs::path(home ? home : "/") / ".local" / "share";
  }
  return base / "Programas TZV" / "Pelorn Vesto Dabril";
}

// Creates folder and the folders above it that are missing, the new ones
// the user's alone.
bool make_folders(const fs::path& folder) {
  struct stat st{};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  if (folder.has_parent_path() && folder.parent_path() != folder && !make_folders(folder.parent_path())) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Opens the folder name of the user's data folder, made the user's alone
// (0700) when it is new. False, with errno, where it cannot be made, or is
// not a folder of the user's (EPERM).
Fd open_own_folder_here(const fs::path& folder) {
  if (!make_folders(folder)) return Fd();
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st{};
  if (!fd || ::fstat(fd.get(), &st) != 0) return Fd();
  if (st.st_uid != ::geteuid()) {
    errno = EPERM;
    return Fd();
  }
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return Fd();
  return fd;
}

// Copies size bytes of from, from its start, to the start of into; to a
// new file (the kept copy) by its own position, written through.
bool copy_content(int from, int into, off_t size, bool new_file = false) {
  std::vector<char> buffer(1 << 16);
  for (off_t at = 0; at < size;) {
    const ssize_t got =
        ::pread(from, buffer.data(), std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(size - at)), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got == 0) errno = EIO;  // the file shrank meanwhile
      return false;
    }
    for (ssize_t done = 0; done < got;) {
      const std::size_t left = static_cast<std::size_t>(got - done);
      const ssize_t put =
          new_file ? ::write(into, buffer.data() + done, left) : ::pwrite(into, buffer.data() + done, left, at + done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        if (put == 0) errno = EIO;
        return false;
      }
      done += put;
    }
    at += got;
  }
  return true;
}

bool write_all(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// The name of the kept copy of the file name: when and by which save it
// was kept, then the file's own name (its end, where it is long, so that
// its extension stays).
std::string kept_copy_name(const std::string& name) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char when[32] = {};
  std::strftime(when, sizeof when, "%Y-%m-%d %H.%M.%S", &local);
  std::string own = name;
  if (own.size() > kMostNameInCopy) {
    std::size_t from = own.size() - kMostNameInCopy;
    while (from < own.size() && (static_cast<unsigned char>(own[from]) & 0xC0) == 0x80) ++from;
    own = own.substr(from);
  }
  return std::string(when) + " " + random_temporary_name().substr(kTemporaryPrefix.size()) + " " + own;
}

// Locks the file open as fd against other writes in place of it: flock,
// else a lock of the open file where the file system has no flock, else
// none. Waits for another save's lock up to g_lock_wait; false, with
// errno EWOULDBLOCK, when it was held all that time.
bool lock_for_writing(int fd) {
  const auto until = std::chrono::steady_clock::now() + g_lock_wait;
  for (;;) {
    bool busy = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EWOULDBLOCK) {
      busy = true;
    } else {
      struct flock lock{};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
      if (errno == EAGAIN || errno == EACCES) busy = true;
    }
    if (!busy) return true;  // a file system without locks: written without one
    if (std::chrono::steady_clock::now() >= until) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Whether some blocks of the file open as fd are shared with another file
// (a snapshot, a copy by reference, on a file system that copies blocks on
// write): cutting the file then frees none of them, and its new content
// needs room of its own. A file system that cannot tell shares none.
bool shares_blocks(int fd) {
  constexpr unsigned kExtentsAtOnce = 64;
  std::vector<char> buffer(sizeof(fiemap) + kExtentsAtOnce * sizeof(fiemap_extent));
  for (__u64 from = 0;;) {
    std::fill(buffer.begin(), buffer.end(), 0);
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_start = from;
    map->fm_length = FIEMAP_MAX_OFFSET - from;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kExtentsAtOnce;
    if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) return false;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
      const fiemap_extent& extent = map->fm_extents[i];
      if ((extent.fe_flags & FIEMAP_EXTENT_SHARED) != 0) return true;
      if ((extent.fe_flags & FIEMAP_EXTENT_LAST) != 0) return false;
      from = extent.fe_logical + extent.fe_length;
    }
  }
}

// Room beyond the content that a file system's own records of a file take.
constexpr off_t kRoomForRecords = 64 * 1024;

// Whether the file system of the file open as fd has room for bytes more.
bool has_room_for(int fd, off_t bytes) {
  struct statvfs fs{};
  if (::fstatvfs(fd, &fs) != 0) return true;  // cannot tell: the reservation will
  const unsigned long long free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return free >= static_cast<unsigned long long>(bytes + kRoomForRecords);
}

// The old content of a file, kept whole in the kept copies' folder while
// the file is written in place, with the record that names the file. The
// record is locked while its save runs.
class KeptCopy {
 public:
  // Keeps the first size bytes of the file open as from, that of path.
  // False, with errno and the failure's place, when the copy cannot be
  // made whole: nothing of it stays.
  bool keep(int from, off_t size, const fs::path& path) {
    folder_path_ = kept_copies_folder();
    folder_ = open_own_folder_here(folder_path_);
    if (!folder_) return false;
    name_ = kept_copy_name(path.filename().string());
    // Unnamed while it is filled where the system has unnamed files: a
    // process killed meanwhile leaves nothing.
    Fd copy(proc_shows_open_files() ? ::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1);
    const bool unnamed = static_cast<bool>(copy);
    if (!unnamed) {
      copy = Fd(::openat(folder_.get(), name_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (!copy) return false;
      named_ = true;
    }
    if (!copy_content(from, copy.get(), size, true) || ::fsync(copy.get()) != 0)
      return forget();
    if (unnamed) {
      if (::linkat(AT_FDCWD, path_of(copy.get()).c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return forget();
      named_ = true;
    }
    copy_ = Fd(copy.release());
    const std::string record_name = name_ + std::string(kRecordSuffix);
    record_ = Fd(
        ::openat(folder_.get(), record_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!record_) return forget();
    recorded_ = true;
    ::flock(record_.get(), LOCK_SH | LOCK_NB);
    const std::string self = std::to_string(::getpid());
    const std::string text = std::string(kRecordHeading) + "\n" + this_host() + "\n" + this_boot() + "\n" + self +
                             "\n" + start_of(self) + "\n" + name_ + "\n" + fs::absolute(path).string();
    if (!write_all(record_.get(), text) || ::fsync(record_.get()) != 0) return forget();
    flush_folder(folder_.get());
    return true;
  }

  fs::path path() const { return folder_path_ / name_; }

  // Puts the kept content back in the file open as into, whole.
  bool put_back(int into, off_t size) const {
    return ::ftruncate(into, 0) == 0 && copy_content(copy_.get(), into, size) && ::ftruncate(into, size) == 0 &&
           ::fsync(into) == 0;
  }

  // Leaves the copy where it is for the user, its record marked as told
  // (the failure's message names it).
  void leave_told() {
    const KeepErrno keep;
    ::renameat(folder_.get(), (name_ + std::string(kRecordSuffix)).c_str(), folder_.get(),
               (name_ + std::string(kToldSuffix)).c_str());
    named_ = recorded_ = false;
  }

  ~KeptCopy() { forget(); }

 private:
  // Removes the copy and its record: false, with errno kept, for a
  // failure's return.
  bool forget() {
    const KeepErrno keep;
    if (recorded_) ::unlinkat(folder_.get(), (name_ + std::string(kRecordSuffix)).c_str(), 0);
    if (named_) ::unlinkat(folder_.get(), name_.c_str(), 0);
    recorded_ = named_ = false;
    return false;
  }

  fs::path folder_path_;
  Fd folder_;
  Fd copy_;
  Fd record_;
  std::string name_;
  bool named_ = false, recorded_ = false;
};

// A record of a kept copy, read as untrusted: bounded, its fields checked.
struct Record {
  std::string host, boot, process, start, copy_name, file;
};

std::optional<Record> read_record(int fd) {
  std::string text(kMostRecordSize + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > kMostRecordSize) return std::nullopt;
  text.resize(got);
  std::string_view rest = text;
  std::array<std::string_view, 7> lines;
  for (std::size_t i = 0; i < lines.size() - 1; ++i) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    lines[i] = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  lines[6] = rest;
  if (lines[0] != kRecordHeading || !is_number(lines[3], 10) || (!lines[4].empty() && !is_number(lines[4], 20)) ||
      lines[5].empty() || lines[5].size() > NAME_MAX || lines[5].find('/') != std::string_view::npos ||
      lines[5] == "." || lines[5] == ".." || lines[6].empty())
    return std::nullopt;
  return Record{std::string(lines[1]), std::string(lines[2]), std::string(lines[3]),
                std::string(lines[4]), std::string(lines[5]), std::string(lines[6])};
}

// Whether the save of a record open as fd still runs: asked of its lock,
// else of its process (one of another system is taken to run).
bool still_runs(int fd, const Record& record) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
  if (errno == EWOULDBLOCK) return true;
  if (record.host != this_host()) return true;
  if (record.boot != this_boot()) return false;
  return !record.start.empty() && start_of(record.process) == record.start;
}

}  // namespace

Fd open_own_folder(const fs::path& folder) { return open_own_folder_here(folder); }

fs::path user_data_folder() {
  const std::lock_guard lock(g_folder_mutex);
  return g_user_data_folder.empty() ? default_user_data_folder() : g_user_data_folder;
}

SaveFailure& save_failure() {
  thread_local SaveFailure failure;
  return failure;
}

void set_in_place_lock_wait(std::chrono::milliseconds wait) { g_lock_wait = wait; }

bool write_in_place(int folder, const fs::path& folder_path, const std::string& name, int fd) {
  SaveFailure& failure = save_failure();
  struct stat content{}, st{};
  if (::fstat(fd, &content) != 0) return false;
  Fd file(::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file && errno == EACCES &&
      Fd(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))) {
    // Written, but not read: its old content cannot be kept.
    failure.place = SaveFailure::Place::OldUnreadable;
    errno = EACCES;
    return false;
  }
  if (!file || ::fstat(file.get(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) {
    errno = ENODEV;
    return false;
  }
  if (!lock_for_writing(file.get())) {
    failure.place = SaveFailure::Place::Busy;
    return false;
  }
  // The size now: another save may have written it while this one waited.
  if (::fstat(file.get(), &st) != 0) return false;
  const off_t old_size = st.st_size, size = content.st_size;
  // Where cutting the file frees nothing, the new content, or the old one
  // put back after a failure, needs room besides the old blocks: refused
  // before anything is written when there is not room for either.
  if (shares_blocks(file.get()) && !has_room_for(file.get(), std::max(old_size, size))) {
    errno = ENOSPC;
    return false;
  }
  const WritingInPlace writing;
  KeptCopy kept;
  if (!kept.keep(file.get(), old_size, folder_path / name)) {
    failure.place = SaveFailure::Place::KeptCopies;
    failure.folder = kept_copies_folder();
    return false;
  }
  const bool written = ::ftruncate(file.get(), 0) == 0 &&
                       (size == 0 || ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) == 0 ||
                        errno == EOPNOTSUPP) &&
                       copy_content(fd, file.get(), size) && ::ftruncate(file.get(), size) == 0 &&
                       ::fsync(file.get()) == 0;
  if (written) return true;
  const KeepErrno keep;
  if (!kept.put_back(file.get(), old_size)) {
    // A beginning of the old content would pass for the whole of it: the
    // file is left empty, its old content whole in the copy named.
    static_cast<void>(::ftruncate(file.get(), 0));
    failure.kept_copy = kept.path();
    kept.leave_told();
  }
  return false;
}

}  // namespace file_parts

void set_user_data_folder(const fs::path& folder) {
  const std::lock_guard lock(file_parts::g_folder_mutex);
  file_parts::g_user_data_folder = folder;
}

fs::path kept_copies_folder() { return file_parts::user_data_folder() / file_parts::kKeptCopiesFolder; }

const SaveFailure& last_save_failure() { return file_parts::save_failure(); }

std::vector<InterruptedSave> untold_interrupted_saves() {
  using namespace file_parts;
  const KeepErrno keep;
  std::vector<InterruptedSave> untold;
  const fs::path folder_path = kept_copies_folder();
  const Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) return untold;
  std::error_code ec;
  std::vector<std::string> records;
  for (const auto& entry : fs::directory_iterator(folder_path, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kRecordSuffix)) records.push_back(name);
  }
  std::sort(records.begin(), records.end());
  for (const std::string& name : records) {
    struct stat st{};
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || st.st_size > static_cast<off_t>(kMostRecordSize))
      continue;
    const Fd record(::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!record) continue;
    const std::optional<Record> r = read_record(record.get());
    if (!r || still_runs(record.get(), *r)) continue;
    const std::string told = name.substr(0, name.size() - kRecordSuffix.size()) + std::string(kToldSuffix);
    if (::renameat(folder.get(), name.c_str(), folder.get(), told.c_str()) != 0) continue;
    untold.push_back({r->file, folder_path / r->copy_name});
  }
  return untold;
}

}  // namespace pelorn
