// The kept copies named to the user by this process.
#include "told_copies.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>
#include <set>
#include <string>

namespace pelorn::file_parts {
namespace {

// The copies named to the user by this process: no whole save of this
// process removes them (a save run again once its notice was shown would
// remove the copies the notice just named). Each is known by its name and
// by the file under it (its inode and its time of birth, else of its last
// change), so that another copy made under the name later is not.
std::mutex g_told_mutex;
std::set<std::string> g_told_copies;

std::string told_key(int folder, const std::string& name) {
  struct statx sx{};
  if (::statx(folder, name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_CTIME | STATX_BTIME, &sx) != 0) return {};
  const struct statx_timestamp& t = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime : sx.stx_ctime;
  return name + "/" + std::to_string(sx.stx_ino) + "/" + std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
}

}  // namespace

void remember_told(int folder, const std::vector<fs::path>& copies) {
  const std::lock_guard lock(g_told_mutex);
  for (const fs::path& copy : copies)
    if (const std::string key = copy.empty() ? std::string() : told_key(folder, copy.filename().string()); !key.empty())
      g_told_copies.insert(key);
}

bool told_here(int folder, const std::string& copy) {
  const std::string key = told_key(folder, copy);
  const std::lock_guard lock(g_told_mutex);
  return !key.empty() && g_told_copies.contains(key);
}

}  // namespace pelorn::file_parts
