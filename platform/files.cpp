#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace pelorn {
namespace fs = std::filesystem;

namespace {

// Flushes a file or a folder to disk.
bool flush_to_disk(const fs::path& path, bool folder) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Removes the temporary file unless it was renamed into place.
struct Temporary {
  fs::path path;
  bool kept = false;
  ~Temporary() {
    if (kept || path.empty()) return;
    std::error_code ec;
    fs::remove(path, ec);
  }
};

// The temporary copy of a replacement is "<target>.partial-" followed by
// the six letters or digits that mkstemp puts in place of its X. No other
// name is ever taken for one: files beside the target are the user's.
constexpr std::string_view kTemporaryMark = ".partial-";
constexpr std::size_t kTemporarySuffix = 6;

// Whether name is a temporary copy of a replacement of target, alone or
// followed by the suffix of one of the engine's files.
bool is_leftover(std::string_view name, std::string_view target) {
  if (!name.starts_with(target)) return false;
  name.remove_prefix(target.size());
  if (!name.starts_with(kTemporaryMark)) return false;
  name.remove_prefix(kTemporaryMark.size());
  if (name.size() < kTemporarySuffix ||
      !std::all_of(name.begin(), name.begin() + kTemporarySuffix,
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
    return false;
  name.remove_prefix(kTemporarySuffix);
  for (std::string_view engine_file : {"", "-journal", "-wal", "-shm"})
    if (name == engine_file) return true;
  return false;
}

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinksFollowed = 40;

// The permissions the file of a replacement gets: those of the file it
// replaces with its group, or those of a new file.
struct Ownership {
  fs::perms permissions;
  std::optional<gid_t> group;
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

// The set-user and set-group bits are not carried over: the system itself
// clears them when a file's content is written.
Ownership ownership_for(const fs::path& target) {
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    return {static_cast<fs::perms>(st.st_mode) & fs::perms::all, st.st_gid};
  return {new_file_permissions(), std::nullopt};
}

// Gives the temporary file the permissions and group it keeps (the group
// only where the user may give it) and flushes it, content and all, to disk.
bool finish_temporary(const fs::path& temporary, const Ownership& ownership) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  if (ownership.group && ::fstat(fd, &st) == 0 && st.st_gid != *ownership.group)
    static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), *ownership.group));
  // A file system without permissions (a memory card) refuses them; the
  // content is what matters there.
  static_cast<void>(::fchmod(fd, static_cast<mode_t>(ownership.permissions)));
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool replace(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill,
             fs::perms added_permissions) {
  const fs::path file = final_target(target);
  if (file.empty()) {
    errno = ELOOP;
    return false;
  }
  // A pipe, a device or a socket is not a file to put another in its place:
  // the rename would turn /dev/null, or a pipe a script reads, into a
  // regular file.
  if (struct stat st{}; ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    errno = ENODEV;
    return false;
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  Ownership ownership = ownership_for(file);
  ownership.permissions |= added_permissions;
  std::string pattern = (folder / (file.filename().string() + std::string(kTemporaryMark) + "XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return false;
  ::close(fd);
  Temporary temporary{pattern};

  if (!fill(temporary.path)) return false;
  if (!finish_temporary(temporary.path, ownership)) return false;
  std::error_code ec;
  fs::rename(temporary.path, file, ec);
  if (ec) return false;
  temporary.kept = true;
  // The rename is done; a folder that cannot be flushed (some file systems
  // refuse it) leaves it to the system to write the entry later.
  flush_to_disk(folder, true);
  return true;
}

}  // namespace

fs::path final_target(const fs::path& path) {
  fs::path file = path;
  for (int followed = 0;; ++followed) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
    if (followed == kMaxLinksFollowed) return {};
    const fs::path named = fs::read_symlink(file, ec);
    if (ec) return {};
    file = named.is_absolute() ? named : file.parent_path() / named;
  }
}

fs::perms new_file_permissions() {
  return static_cast<fs::perms>(0666 & ~current_umask()) & fs::perms::all;
}

bool replace_file(const fs::path& target, const std::function<bool(const fs::path& temporary)>& fill) {
  return replace(target, fill, fs::perms::none);
}

int remove_leftover_temporaries(const fs::path& link_or_target) {
  const fs::path resolved = final_target(link_or_target);
  const fs::path& target = resolved.empty() ? link_or_target : resolved;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec) || it->is_symlink(type_ec)) continue;
    if (!is_leftover(it->path().filename().string(), name)) continue;
    std::error_code remove_ec;
    if (fs::remove(it->path(), remove_ec)) ++removed;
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
        if (ec) return false;
        fs::permissions(temporary, kOwnersAlways, fs::perm_options::add, ec);
        if (ec) return false;
        return !adjust || adjust(temporary);
      },
      kOwnersAlways);
}

}  // namespace pelorn
