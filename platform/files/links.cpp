// The links on the way to a file that a save follows.
#include "links.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <system_error>

#include "descriptors.h"

namespace pelorn {
namespace fs = std::filesystem;

namespace file_parts {

namespace {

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

}  // namespace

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

}  // namespace file_parts

fs::path final_target(const fs::path& path) { return file_parts::resolve(path); }

}  // namespace pelorn
