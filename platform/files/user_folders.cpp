// The user's data folder of the program and the folders of his own in it.
#include "user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/files.h"

namespace pelorn {
namespace fs = std::filesystem;

namespace file_parts {
namespace {

constexpr const char* kKeptCopiesFolder = "Conteúdo anterior";

std::mutex g_folder_mutex;
fs::path g_user_data_folder;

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
// the user's alone. Where one cannot be made, false with errno, and
// made_in names the folder it was to be made in.
bool make_folders(const fs::path& folder, fs::path& made_in) {
  struct stat st{};
  if (::stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  const fs::path parent = folder.parent_path();
  if (folder.has_parent_path() && parent != folder && !make_folders(parent, made_in)) return false;
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (made_in.empty()) made_in = parent;
  return false;
}

}  // namespace

Fd open_own_folder(const fs::path& folder, fs::path* made_in) {
  fs::path where;
  if (!make_folders(folder, where)) {
    if (made_in) *made_in = where;
    return Fd();
  }
  // A link the user made to a folder of his elsewhere is followed; one of
  // another user's is not.
  struct stat link{};
  if (::lstat(folder.c_str(), &link) != 0) return Fd();
  if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
    errno = EPERM;
    return Fd();
  }
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st{};
  if (!fd || ::fstat(fd.get(), &st) != 0) return Fd();
  if (st.st_uid != ::geteuid()) {
    errno = EPERM;
    return Fd();
  }
  // One the user closed to himself (made read-only) is left as he made
  // it: the save is refused, telling the folder and why.
  if ((st.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR)) {
    errno = EACCES;
    return Fd();
  }
  // A folder of the program's own is closed to others; one the user links
  // to is his to open as he likes (each copy and record is 0600).
  if ((st.st_mode & 077) != 0 && !S_ISLNK(link.st_mode) && ::fchmod(fd.get(), st.st_mode & 07700) != 0) return Fd();
  return fd;
}

fs::path user_data_folder() {
  const std::lock_guard lock(g_folder_mutex);
  return g_user_data_folder.empty() ? default_user_data_folder() : g_user_data_folder;
}

}  // namespace file_parts

void set_user_data_folder(const fs::path& folder) {
  const std::lock_guard lock(file_parts::g_folder_mutex);
  file_parts::g_user_data_folder = folder;
}

fs::path kept_copies_folder() { return file_parts::user_data_folder() / file_parts::kKeptCopiesFolder; }

}  // namespace pelorn
