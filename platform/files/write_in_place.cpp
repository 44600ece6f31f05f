// The write in place (platform/files.h): the file is locked for the whole
// write, its old content kept whole in a folder of the user's own before
// it is overwritten (the new content kept beside it until the write ends),
// and put back from there when the write fails.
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
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "write_in_place.h"
#include "descriptors.h"
#include "identity.h"
#include "kept_copy.h"
#include "plain_io.h"
#include "save_failure.h"
#include "stop_signals.h"
#include "platform/files.h"

namespace pelorn {
namespace fs = std::filesystem;

namespace file_parts {
namespace {

std::chrono::milliseconds g_lock_wait{30000};
std::atomic<SaveWait*> g_save_wait{nullptr};
constexpr std::chrono::milliseconds kLockPoll{50};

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

// Room beyond the content that the file system's own records of the file
// and of its kept copy take, and for what a file system that copies
// blocks on write holds back for its own records while blocks are
// replaced: a part of the content, at least kLeastMargin.
constexpr unsigned long long kLeastMargin = 1024 * 1024;
constexpr unsigned long long kMarginPart = 8;

struct Room {
  bool enough = true;
  unsigned long long needed = 0, free = 0;
};

// Whether the file system of the file open as fd has room for bytes more,
// with the margin above.
Room room_for(int fd, off_t bytes) {
  Room room;
  // A file system that copies blocks on write counts the room it gave
  // only once what was written meanwhile (the kept copy) is on disk.
  ::syncfs(fd);
  struct statvfs fs{};
  if (::fstatvfs(fd, &fs) != 0) return room;  // cannot tell: the reservation will
  const auto content = static_cast<unsigned long long>(bytes);
  room.needed = content + std::max(kLeastMargin, content / kMarginPart);
  room.free = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  room.enough = room.free >= room.needed;
  return room;
}

// The room the file open as fd takes on the disk of the file open as on:
// none where it lies on another.
unsigned long long room_on_disk_of(int fd, int on) {
  struct statfs fd_disk{}, on_disk{};
  struct stat st{};
  if (::fstatfs(fd, &fd_disk) != 0 || ::fstatfs(on, &on_disk) != 0 ||
      std::memcmp(&fd_disk.f_fsid, &on_disk.f_fsid, sizeof fd_disk.f_fsid) != 0 || ::fstat(fd, &st) != 0)
    return 0;
  return static_cast<unsigned long long>(st.st_blocks) * 512ULL;
}

// Takes the lock of the file open as fd, at once or not at all: true
// where it is taken, or where the file system has no locks (the file is
// then written without one); false, with busy, while another holds it.
bool try_lock(int fd, bool& busy) {
  busy = false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) {
    busy = true;
    return false;
  }
  struct flock lock{};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
  busy = errno == EAGAIN || errno == EACCES;
  return !busy;
}

// The program's SaveWait, told once its wait begins and at its end.
class Waiting {
 public:
  explicit Waiting(const fs::path& file) : wait_(g_save_wait.load()) {
    if (wait_) wait_->begins(file);
  }
  ~Waiting() {
    if (wait_) wait_->ends();
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
  // Lets the pause between two tries pass: the program's wait, else a sleep.
  bool goes_on(std::chrono::milliseconds pause) {
    if (wait_) return wait_->goes_on(pause);
    std::this_thread::sleep_for(pause);
    return true;
  }

 private:
  SaveWait* wait_;
};

}  // namespace

bool lock_for_writing(int fd, const fs::path& path) {
  bool busy = false;
  if (try_lock(fd, busy)) return true;
  const auto until = std::chrono::steady_clock::now() + g_lock_wait;
  Waiting waiting(path);
  for (;;) {
    if (std::chrono::steady_clock::now() >= until) {
      save_failure().place = SaveFailure::Place::Busy;
      errno = EWOULDBLOCK;
      return false;
    }
    if (!waiting.goes_on(kLockPoll)) {
      save_failure().place = SaveFailure::Place::Cancelled;
      errno = ECANCELED;
      return false;
    }
    if (try_lock(fd, busy)) return true;
  }
}

void set_in_place_lock_wait(std::chrono::milliseconds wait) { g_lock_wait = wait; }

namespace {

// Opens the file name in folder to be written in place and locks it. Where
// another save replaced it by a rename while this one waited, the file now
// under the name is opened and locked again.
Fd open_locked(int folder, const fs::path& folder_path, const std::string& name, struct stat& st) {
  SaveFailure& failure = save_failure();
  for (;;) {
    Fd file(::openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file && errno == EACCES &&
        Fd(::openat(folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))) {
      // Written, but not read: its old content cannot be kept.
      failure.place = SaveFailure::Place::OldUnreadable;
      errno = EACCES;
      return Fd();
    }
    if (!file || ::fstat(file.get(), &st) != 0) return Fd();
    if (!S_ISREG(st.st_mode)) {
      errno = ENODEV;
      return Fd();
    }
    if (!lock_for_writing(file.get(), folder_path / name)) return Fd();
    // The size now: another save may have written it while this one waited.
    struct stat named{};
    if (::fstat(file.get(), &st) != 0) return Fd();
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == st.st_ino &&
        named.st_dev == st.st_dev)
      return file;
  }
}

std::string told_outcome(const fs::path& file, const std::string& what) {
  return "\n" + file.string() + ": " + what + "\n";
}

}  // namespace

bool write_in_place(int folder, const fs::path& folder_path, const std::string& name, int fd) {
  SaveFailure& failure = save_failure();
  const fs::path path = folder_path / name;
  struct stat content{}, st{};
  if (::fstat(fd, &content) != 0) return false;
  const Fd file = open_locked(folder, folder_path, name, st);
  if (!file) return false;
  const off_t old_size = st.st_size, size = content.st_size;
  const bool shared = shares_blocks(file.get());
  WritingInPlace writing;
  writing.outcome(told_outcome(path, "o arquivo não foi gravado; ele ficou como estava."));
  KeptCopy kept;
  if (!kept.keep(file.get(), old_size, real_path_at(folder, folder_path, name), fd)) {
    const KeepErrno keep;
    failure.place = SaveFailure::Place::KeptCopies;
    failure.folder = kept_copies_folder();
    failure.made_in = kept.made_in();
    // Both contents are kept whole, the old one and the new one: where the
    // room ran out, what the two copies need (room for the old one alone is
    // not enough) and the new content waiting on that same disk, and what
    // is free once none of them is there, as the user finds the disk. Told
    // only where the figures show the refusal: a disk that refused for
    // room the copies do not show (its own records) is told without them.
    const int reason = errno;
    if (reason == ENOSPC || reason == EDQUOT) {
      const CopiesRoom room = room_for_copies(failure.folder, old_size, size, fd);
      if (tells_room(room, reason)) {
        failure.room_needed = room.copies + room.waiting;
        failure.room_waiting = room.waiting;
        if (reason == ENOSPC) failure.room_free = room.free;
      }
    }
    return false;
  }
  // Where cutting the file frees nothing, the new content, or the old one
  // put back after a failure, needs room besides the old blocks: refused
  // before the file is touched where there is not room for either. Asked
  // once the copies are kept, the room free counts the copies' own where
  // they lie on the same disk.
  if (shared) {
    const Room room = room_for(file.get(), std::max(old_size, size));
    if (!room.enough) {
      // Told as the user finds the disk once the copies are gone, and the
      // new content waiting to be written where it lies on the same disk:
      // the room they took is free again, and needed besides.
      const unsigned long long copy = kept.room_on_disk_of(file.get());
      const unsigned long long waiting = room_on_disk_of(fd, file.get());
      failure.place = SaveFailure::Place::SharedBlocks;
      failure.room_needed = room.needed + copy + waiting;
      failure.room_free = room.free + copy + waiting;
      failure.room_waiting = waiting;
      errno = ENOSPC;
      return false;
    }
  }
  if (!kept.reached(Step::Cut)) {
    failure.place = SaveFailure::Place::KeptCopies;
    failure.folder = kept_copies_folder();
    return false;
  }
  const bool written = ::ftruncate(file.get(), 0) == 0 &&
                       (size == 0 || ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, size) == 0 ||
                        errno == EOPNOTSUPP) &&
                       copy_content(fd, file.get(), size) && ::ftruncate(file.get(), size) == 0 &&
                       ::fsync(file.get()) == 0;
  if (written) {
    static_cast<void>(kept.reached(Step::Written));
    kept.file_is_whole();
    writing.outcome(told_outcome(path, "o arquivo foi gravado inteiro antes de o programa parar."));
    return true;
  }
  const KeepErrno keep;
  // Told so where the program is stopped meanwhile: the file may hold a
  // beginning of the old content, its copy the whole.
  static_cast<void>(kept.reached(Step::PuttingBack));
  if (kept.put_back(file.get(), old_size)) {
    writing.outcome(told_outcome(path, "a gravação falhou; o conteúdo anterior do arquivo foi reposto."));
    return false;
  }
  // A beginning of the old content would pass for the whole of it: the
  // file is left empty, its old content whole in the copy named.
  if (::ftruncate(file.get(), 0) != 0) {
    // Nothing more can be done to it: the message names the copy.
  }
  // The copy named is that of the last whole content: where this save
  // found the file cut by an earlier one, its own holds a beginning only.
  failure.kept_copy = kept.whole_copy();
  failure.kept_record = kept.record_path();
  // Told so at the next start until the failure's message was shown.
  static_cast<void>(kept.reached(Step::Emptied));
  writing.outcome(told_outcome(path, "a gravação falhou e o arquivo ficou vazio; o conteúdo anterior dele está em " +
                                         kept.whole_copy().string() + "."));
  kept.leave();
  return false;
}

}  // namespace file_parts

void set_save_wait(SaveWait* wait) { file_parts::g_save_wait.store(wait); }

}  // namespace pelorn
