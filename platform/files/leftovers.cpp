// The leftovers of saves cut short: the mark that a save puts on its named
// temporary file, read back as untrusted input, and the clean-up that
// removes only what carries it (platform/files.h).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <climits>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "leftovers.h"
#include "descriptors.h"
#include "plain_io.h"
#include "save_owners.h"
#include "temporary_names.h"
#include "user_folders.h"

namespace pelorn::file_parts {

// How a running save holds its temporary file, so that a clean-up by

namespace {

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
struct Mark {
  Hold hold = Hold::None;
  std::string host, boot, process, start, target;
};

std::string mark_text(Hold h, const std::string& target) {
  const std::string self = std::to_string(::getpid());
  return "1\n" + std::string(kHoldWords[static_cast<std::size_t>(h)]) + "\n" + this_host() + "\n" + this_boot() +
         "\n" + self + "\n" + start_of(self) + "\n" + target;
}

// The mark of the file open as fd, read as what anyone could have written:
// each field bounded, the process and its start plain decimal numbers.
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
  if (lines[2].size() > 255 || lines[3].size() > 64 || !is_number(lines[4], 10) ||
      (!lines[5].empty() && !is_number(lines[5], 20)) || rest.size() > NAME_MAX)
    return std::nullopt;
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

}  // namespace

bool hold_and_mark(int fd, const std::string& target) {
  const std::string text = mark_text(hold(fd), target);
  return ::fsetxattr(fd, kMarkName, text.data(), text.size(), 0) == 0;
}

// ---- Records of unmarked temporary files -------------------------------------------
//
// A disk without extended attributes (FAT: a memory stick, a card) gives
// its files new device and inode numbers each time it is mounted: after it
// is unplugged and plugged in again, or after a power cut, a record no
// longer knows its file by them. Its folder's numbers tell as little: a
// new mount may give them anew (a new number each time), or give the same
// ones again (FAT's root folder has the same inode at every mount, and a
// stick plugged in again usually the same device; some file systems count
// their numbers from the same start at each mount), so that they are
// also the numbers of another disk's folder. A record therefore holds too
// what a new mount keeps: the folder's path (the same where the disk is
// mounted at the same place, as the desktop mounts it by its label) and
// when the record was made. In the folder at the recorded path, a file
// that is not the recorded one by its numbers is known by the record's
// exact name (six random letters or digits, which no file of the user's
// has by chance), as a regular file of the user's own (the owner that
// such a mount gives all its files), last written not before the record
// was made. A record goes only with its leftover, or where the folder
// that is surely its own holds no file of its name or one that cannot be
// it: while the leftover cannot be looked up or removed, or the folder may
// be another disk's, it stays for the next save.

namespace {

constexpr const char* kRecordsFolder = "Salvamentos em curso";
// Records of the first form know the folder and the file by their device
// and inode only.
constexpr std::string_view kFirstRecordHeading = "pelorn-salvamento 1";
constexpr std::string_view kRecordHeading = "pelorn-salvamento 2";
constexpr std::string_view kRecordSuffix = ".registro";
constexpr std::size_t kMostRecordSize = 1024 + PATH_MAX;

// How much earlier than the record the last write of its file may seem
// after a new mount: FAT keeps the time in steps of two seconds, in local
// time, which a mount under another time zone (summer time, a journey)
// reads up to the widest difference of two zones (26 hours) off.
constexpr std::time_t kTimeSlack = 26 * 60 * 60 + 2;

std::string identity(const struct stat& st) {
  return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
}

// Whether text is an identity as identity() writes it.
bool is_identity(std::string_view text) {
  const std::size_t space = text.find(' ');
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 20 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return space != std::string_view::npos && digits(text.substr(0, space)) && digits(text.substr(space + 1));
}

// The path of the folder open as folder (st its status), as the system
// resolves it; empty where it cannot be told, where the folder was
// removed, or where the path holds a line break (a record's fields are
// lines).
std::string path_of_folder(int folder, const struct stat& st) {
  if (st.st_nlink == 0) return {};
  std::array<char, PATH_MAX> path{};
  const ssize_t size = ::readlink(path_of(folder).c_str(), path.data(), path.size());
  if (size <= 0 || static_cast<std::size_t>(size) >= path.size() || path[0] != '/') return {};
  const std::string_view text(path.data(), static_cast<std::size_t>(size));
  if (text.find('\n') != std::string_view::npos) return {};
  return std::string(text);
}

bool is_own_regular(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// Removes the database engine's files of the temporary file name in
// folder that are regular files of the user's own; answers how many.
int remove_engine_files(int folder, const std::string& name) {
  int removed = 0;
  for (std::string_view suffix : kEngineSuffixes) {
    const std::string engine_file = name + std::string(suffix);
    struct stat st{};
    if (::fstatat(folder, engine_file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && is_own_regular(st) &&
        ::unlinkat(folder, engine_file.c_str(), 0) == 0)
      ++removed;
  }
  return removed;
}

// A record: the save's process, its folder's identity, the name, the
// file's identity once the file is made, and (not in records of the first
// form) the folder's path where it could be told and when it was made.
struct Recorded {
  std::string host, boot, process, start, folder, name, file;
  std::string path = {};
  std::time_t made = 0;
};

// A record read as untrusted: bounded, each field checked.
std::optional<Recorded> read_recorded(int fd) {
  const std::optional<std::string> text = read_up_to(fd, kMostRecordSize);
  if (!text || text->empty() || text->size() > kMostRecordSize) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const bool first_form = !lines.empty() && lines[0] == kFirstRecordHeading;
  if (!first_form && (lines.empty() || lines[0] != kRecordHeading)) return std::nullopt;
  const std::size_t fields = first_form ? 7 : 9;
  if (lines.size() < fields || lines.size() > fields + 1 || !is_number(lines[3], 10) ||
      (!lines[4].empty() && !is_number(lines[4], 20)) || !is_identity(lines[5]) || !is_temporary_name(lines[6]) ||
      (lines.size() > fields && !is_identity(lines[fields])))
    return std::nullopt;
  Recorded r{lines[1], lines[2], lines[3], lines[4], lines[5], lines[6], lines.size() > fields ? lines[fields] : ""};
  if (!first_form) {
    const std::string& path = lines[7];
    const std::string& made = lines[8];
    long long seconds = 0;
    if ((!path.empty() && (path.front() != '/' || path.find('\0') != std::string::npos)) || !is_number(made, 19) ||
        std::from_chars(made.data(), made.data() + made.size(), seconds).ec != std::errc())
      return std::nullopt;
    r.path = path;
    r.made = static_cast<std::time_t>(seconds);
  }
  return r;
}

bool save_runs(int fd, const Recorded& r) {
  return record_save_runs(fd, r.host, r.boot, r.process, r.start, /*runs_without_start=*/true);
}

// Removes the recorded temporary files of saves killed in folder: only a
// file that a record of this folder names, whose save no longer runs, and
// that is still the regular file of ours it recorded (name, device and
// inode), or, in the folder at the recorded path, the regular file of
// ours of that name last written since the record was made. A record goes
// with its file, or where the folder at its path (the folder of its
// numbers, for a record of the first form) holds no file of its name or
// one that cannot be it.
int remove_recorded_leftovers(int folder) {
  struct stat here{};
  if (::fstat(folder, &here) != 0) return 0;
  const std::string here_path = path_of_folder(folder, here);
  const fs::path records_path = user_data_folder() / kRecordsFolder;
  const Fd records(::open(records_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!records) return 0;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(records_path, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kRecordSuffix)) names.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : names) {
    struct stat st{};
    if (::fstatat(records.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    const Fd record(::openat(records.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!record) continue;
    const std::optional<Recorded> r = read_recorded(record.get());
    if (!r) continue;
    const bool same_numbers = r->folder == identity(here);
    const bool same_path = !r->path.empty() && r->path == here_path;
    if ((!same_numbers && !same_path) || save_runs(record.get(), *r)) continue;
    // The folder that is surely the record's: numbers alone may be
    // another disk's.
    const bool own_folder = same_path || (same_numbers && r->path.empty());
    struct stat left{};
    if (::fstatat(folder, r->name.c_str(), &left, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && own_folder) ::unlinkat(records.get(), name.c_str(), 0);
      continue;
    }
    // Not yet known for the file it recorded: left alone.
    if (r->file.empty()) continue;
    // Its numbers alone may be another file's that took them again (a new
    // mount gives them anew): a leftover was written since its record.
    const bool written_since = left.st_mtime >= r->made - kTimeSlack;
    const bool recorded_file = written_since && ((same_numbers && identity(left) == r->file) || same_path);
    if (is_own_regular(left) && recorded_file) {
      if (::unlinkat(folder, r->name.c_str(), 0) != 0) continue;
      removed += 1 + remove_engine_files(folder, r->name);
    } else if (!own_folder || (S_ISREG(left.st_mode) && left.st_uid != ::geteuid())) {
      // Perhaps the leftover still: in another disk's folder, or under the
      // owner that another mount gives its files.
      continue;
    }
    // The leftover gone, or another file in its place, which the record
    // must not take for it once written again.
    ::unlinkat(records.get(), name.c_str(), 0);
  }
  return removed;
}

}  // namespace

bool SaveRecord::begin(int folder, const std::string& name) {
  end();
  struct stat here{};
  if (::fstat(folder, &here) != 0) return false;
  const Fd records = open_own_folder(user_data_folder() / kRecordsFolder);
  if (!records) return false;
  const std::string self = std::to_string(::getpid());
  const std::string text = std::string(kRecordHeading) + "\n" + this_host() + "\n" + this_boot() + "\n" + self +
                           "\n" + start_of(self) + "\n" + identity(here) + "\n" + name + "\n" +
                           path_of_folder(folder, here) + "\n" + std::to_string(std::time(nullptr)) + "\n";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string record_name = random_temporary_name().substr(kTemporaryPrefix.size()) + std::string(kRecordSuffix);
    Fd record(::openat(records.get(), record_name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!record) {
      if (errno == EEXIST) continue;
      return false;
    }
    ::flock(record.get(), LOCK_SH | LOCK_NB);
    records_ = Fd(::dup(records.get()));
    record_ = std::move(record);
    record_name_ = record_name;
    if (!write_all(record_.get(), text)) {
      end();
      return false;
    }
    return true;
  }
  return false;
}

void SaveRecord::file_is(int fd) {
  struct stat st{};
  if (record_ && ::fstat(fd, &st) == 0) static_cast<void>(write_all(record_.get(), identity(st) + "\n"));
}

void SaveRecord::end() {
  const KeepErrno keep;
  if (!record_) return;
  ::unlinkat(records_.get(), record_name_.c_str(), 0);
  record_ = Fd();
  records_ = Fd();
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
    // A file of another user (the superuser's included) is not a save's of
    // ours: nothing of it is read beyond its owner.
    struct stat held{}, named{};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
      continue;
    const Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode) || held.st_uid != ::geteuid()) continue;
    const std::optional<Mark> mark = read_mark(fd.get());
    if (!mark || mark->target == name || !is_free(fd.get(), *mark)) continue;
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != held.st_ino ||
        named.st_dev != held.st_dev || ::unlinkat(folder, name.c_str(), 0) != 0)
      continue;
    removed += 1 + remove_engine_files(folder, name);
  }
  return removed + remove_recorded_leftovers(folder);
}

}  // namespace pelorn::file_parts
