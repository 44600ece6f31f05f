// The parts of replacing a file (platform/files.h) that its files share:
// descriptors, the temporary files' names and their mark, the access a
// file keeps, the write in place and the user's own folders of the saves.
#pragma once

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"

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

// ---- Temporary files ------------------------------------------------------------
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

bool is_temporary_name(std::string_view name);
std::string random_temporary_name();

// Whether a database engine's file of the temporary file name is there
// already (the engine would take it for its own).
bool engine_file_exists(int folder, const std::string& name);

// ---- Leftovers of saves cut short (leftovers.cpp) -------------------------------

// The extended attribute that marks a save's temporary file.
constexpr const char* kMarkName = "user.pelorn.partial";

// Holds the temporary file open as fd for its save and marks it as a
// temporary file of a save of target. False where the file system has no
// extended attributes: it is left unmarked.
bool hold_and_mark(int fd, const std::string& target);

// A record of a named temporary file that carries no mark (a file system
// without extended attributes), in a folder of the user's own, so that
// the next save in its folder knows it for its own leftover if its save
// is killed: the folder, the name, the file's device and inode, and the
// save's process. Kept locked while the save runs; removed when it ends.
class SaveRecord {
 public:
  SaveRecord() = default;
  ~SaveRecord() { end(); }
  SaveRecord(const SaveRecord&) = delete;
  SaveRecord& operator=(const SaveRecord&) = delete;
  // Before the file of that name is made in folder. False where no record
  // can be written (the file then stays a leftover if its save is killed).
  bool begin(int folder, const std::string& name);
  // Once the file is made: the file open as fd.
  void file_is(int fd);
  void end();

 private:
  Fd records_, record_;
  std::string record_name_;
};

// Removes the leftovers of saves cut short in folder (see files.h).
int remove_leftovers(int folder);

// The system's name of this machine, the identity of its current start,
// and when process (a plain decimal number) began: empty when no such
// process runs or process is no process's number. The first two are at
// most as long as these.
constexpr std::size_t kMostHostName = 255;
constexpr std::size_t kMostBootId = 4096;
std::string this_host();
std::string this_boot();
std::string start_of(const std::string& process);

// Whether the save that wrote a record open as fd still runs: asked of the
// record's lock, which the save holds, else of its process (one of another
// system is taken to run; one whose start was not known, as
// runs_without_start says).
bool record_save_runs(int fd, const std::string& host, const std::string& boot, const std::string& process,
                      const std::string& start, bool runs_without_start);

// Reads the file open as fd from where it stands, at most limit bytes and
// one more: what it read, which is longer than limit where the file is;
// nothing where a read fails.
std::optional<std::string> read_up_to(int fd, std::size_t limit);

// Writes the whole of text to fd from where it stands. False, with errno,
// where it cannot.
bool write_all(int fd, std::string_view text);

// Whether text is a plain decimal number, of at most most_digits digits.
bool is_number(std::string_view text, std::size_t most_digits);

// While it lives, a stop signal waits for the write in place to end
// (files.cpp); then what was written, as outcome last said, is told on the
// standard error before the signal does what it does.
class WritingInPlace {
 public:
  WritingInPlace();
  ~WritingInPlace();
  void outcome(std::string text) { outcome_ = std::move(text); }
  WritingInPlace(const WritingInPlace&) = delete;
  WritingInPlace& operator=(const WritingInPlace&) = delete;

 private:
  std::string outcome_;
};

// The user's data folder (platform/files.h), and a folder in it of the
// user's own (0700 when made), opened; with errno where it cannot be, and
// made_in, when given, naming the folder that a missing one could not be
// made in.
fs::path user_data_folder();
Fd open_own_folder(const fs::path& folder, fs::path* made_in = nullptr);

// Copies size bytes of from, from its start, to the start of into; to a
// new file by its own position.
bool copy_content(int from, int into, off_t size, bool new_file = false);

// ---- Contents and identities (digest.cpp, kept_copies.cpp) ----------------------

// SHA-256 of what is added, for comparing contents by their digests.
class Digest {
 public:
  Digest();
  void add(const void* data, std::size_t size);
  // The digest of all that was added, in 64 lowercase hexadecimal digits.
  std::string hex();

 private:
  void block(const unsigned char* data);
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> pending_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

// A file's content as the kept copies' records compare it: its size and
// digest (a size below zero where it is not known); and, where asked for,
// the digests of its pieces of piece bytes (the first 16 hexadecimal
// digits of each, the last piece shorter), which tell whether a file cut
// short as it was written from its start holds a beginning of it.
struct Content {
  long long size = -1;
  std::string digest;
  long long piece = 0;
  std::vector<std::string> pieces;
  bool known() const { return size >= 0; }
  bool operator==(const Content& other) const { return size == other.size && digest == other.digest; }
};

// The pieces of a content that the records of an earlier form tell by
// their digests: whole pages, at most kMostPieces of them.
constexpr long long kPage = 4096;
constexpr long long kMostPieces = 256;

// The content of the file open as fd, read from its start to its end,
// with the digests of its pieces where piece is given; unknown where a
// read fails.
Content content_of(int fd, long long piece = 0);

// Whether part is a beginning of whole as the digests of their pieces
// prove it: part is of whole pieces (or empty), each the same as whole's.
bool begins_as(const Content& part, const Content& whole);

// Which file a path leads to: its file system, device and inode, and its
// time of birth where the file system keeps one (-1 where not), so that
// another disk mounted at the same place, or a file made anew under the
// name, is another file. A file system through FUSE may number a file
// anew as it likes: its inode is given as 0, and the kept copies' records
// know such a file by its disk and real path.
struct FileIdentity {
  unsigned long long fsid = 0, device = 0, inode = 0;
  long long birth_seconds = -1, birth_nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
// Of the file open as fd; of the file name in the folder open as folder
// (not followed where it is a link). False where it cannot be read.
bool identity_of(int fd, FileIdentity& identity);
bool identity_at(int folder, const std::string& name, FileIdentity& identity);

// The path that leads to name in the folder open as folder, through no
// link and no "." or "..": the folder's own path as the system knows it.
fs::path real_path_at(int folder, const fs::path& folder_path, const std::string& name);

// ---- Looks bounded in time (bounded_look.cpp) -----------------------------------

// What one look answered: whether it reached its file (the file answered:
// it was opened and known) before it ended or the limit came, and its
// whole answer, nothing where it failed or did not end within the limit.
struct LookAnswer {
  bool reached = false;
  std::optional<std::string> text;
};
// A look: it calls reached once its file answered, before it compares it.
using BoundedLook = std::function<std::string(const std::function<void()>& reached)>;

// Runs each of looks in a child process of its own, all at once, and
// answers what each one answered, in their order: the program never waits
// on a file that does not answer (a share out of reach) longer than the
// limit. An answer of more than 1 MiB is no answer.
//
// A look only opens, reads and compares files: it runs in a copy of the
// program made by fork alone, from a program with threads. So it takes no
// lock (a mutex another thread held at the fork stays held in the child
// for good) and calls nothing that may take one: whatever it needs of the
// program (folders open, names, what a record says) is found before
// look_bounded, by the caller. The child holds nothing of the program's:
// every descriptor is closed in it but its answer's, the standard ones
// lead to /dev/null, so a child stuck on a share keeps neither a pipe the
// caller reads the program's output from nor the lock that keeps the
// program single; its own descriptors close with it. A child that has not
// answered within the limit is killed, and reaped when it ends (a thread
// of the program waits for it, for it alone: no handler of SIGCHLD).
std::vector<LookAnswer> look_bounded(const std::vector<BoundedLook>& looks);

// The limit of one look_bounded (3 s; for tests; below zero: the default).
void set_look_limit(std::chrono::milliseconds limit);

// ---- Kept copies (kept_copies.cpp) ----------------------------------------------

// The steps of a save in place that its record tells.
enum class Step {
  Copying,  // the old content is being kept: the file is untouched, the copy not whole yet
  Kept,     // the old content is kept whole; the file is untouched
  Cut,      // the file is being written: it may hold a beginning only
  Written,  // the new content is flushed whole
  PuttingBack,  // the write failed and the old content is being put back: the file may hold a beginning of it
  Emptied,  // the write failed and the old content could not be put back: the file was left empty
};

// The old content of a file, kept whole in the kept copies' folder while
// the file is written in place, and the new content beside it, with the
// record that names the file (its real path and identity), the step
// reached and the contents it compares: the kept one, the new one, and
// what the file held when it was first seen cut. The record is locked
// while its save runs; the copies and their record go with it, unless
// left for the user.
class KeptCopy {
 public:
  KeptCopy() = default;
  ~KeptCopy() { forget(); }
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  // Keeps the first size bytes of the file open as from, whose real path
  // is file, before the content of the file open as next (whole) is
  // written over it, and that content beside it. False, with errno, when
  // either copy cannot be made whole: nothing of them stays (made_in()
  // names the folder a missing one could not be made in).
  bool keep(int from, off_t size, const fs::path& file, int next);
  // Records the step reached, flushed. False, with errno, where it cannot.
  bool reached(Step step);
  // Puts the kept content back in the file open as into, whole.
  bool put_back(int into, off_t size) const;
  // Leaves the copy and its record for the user: the file could not be
  // given its old content back.
  void leave();
  // The file was written whole: this copy and those of its earlier saves
  // cut short go, but for copies this process named to the user.
  void file_is_whole();
  // The copy that holds the file's last whole content: this one, or, where
  // this save found the file cut already by an earlier one, that save's.
  fs::path whole_copy() const;
  fs::path record_path() const;
  // The room the copies take on the disk of the file open as fd: none where
  // they lie on another.
  unsigned long long room_on_disk_of(int fd) const;
  const fs::path& made_in() const { return made_in_; }

 private:
  bool forget();

  fs::path folder_path_, made_in_;
  Fd folder_, copy_, new_copy_, record_;
  std::string name_, previous_;
  FileIdentity identity_;
  fs::path file_;
  bool named_ = false, new_named_ = false, recorded_ = false;
  // Whether the file saved is the one its earlier records name: always
  // where the disk keeps times of birth (another file made under the name
  // is another identity), else where they know what it held.
  bool replaces_recorded_ = true;
  // The files that stood at its path before it (deleted and put back: other
  // identities) whose records know what it held: their records are its own.
  std::vector<FileIdentity> earlier_files_;
};

// A save by rename wrote file (its real path) whole over the file of
// identity replaced (null where there was none), still open as replaced_fd
// where it could be opened: the kept copies of that file's earlier saves
// are no longer needed (but for copies this process named to the user).
// Where the disk keeps no time of birth, only where what the file held
// proves it the one they name.
void forget_kept_copies_of(const fs::path& file, const FileIdentity* replaced, int replaced_fd = -1);

// ---- The write in place (write_in_place.cpp) ------------------------------------

// Writes the content of fd over the file name in folder (folder_path), as
// files.h tells: locked, its old content kept meanwhile and put back on a
// failure. False, with errno and save_failure() set.
bool write_in_place(int folder, const fs::path& folder_path, const std::string& name, int fd);

// Where this thread's last save failed (last_save_failure()).
SaveFailure& save_failure();

// How long a write in place waits for another's to end (30 s; for tests).
void set_in_place_lock_wait(std::chrono::milliseconds wait);

// Locks the file open as fd, that of path, against writes in place by
// others: waits for another save's lock (telling the program's SaveWait)
// up to the wait's limit. False, with errno EWOULDBLOCK when it was held
// all that time (save_failure() Busy), ECANCELED when the wait was stopped
// (Cancelled).
bool lock_for_writing(int fd, const fs::path& path);

}  // namespace pelorn::file_parts
