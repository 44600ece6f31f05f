// Which process of which system a save belongs to.
#include "save_owners.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <sstream>

#include "descriptors.h"
#include "plain_io.h"

namespace pelorn::file_parts {

namespace {

// The first line of a small file of the system's (/proc), read without
// following a link, without waiting on it and no further than limit.
std::string first_line(const char* path, std::size_t limit = 4096) {
  const Fd file(::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st{};
  if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::string text = read_up_to(file.get(), limit).value_or("");
  return text.substr(0, std::min(text.find('\n'), limit));
}

}  // namespace

std::string this_host() {
  std::array<char, kMostHostName + 1> name{};
  ::gethostname(name.data(), name.size() - 1);
  return name.data();
}

std::string this_boot() { return first_line("/proc/sys/kernel/random/boot_id", kMostBootId); }

// When process (a plain decimal number) began, in clock ticks after the
// system's start: with its id, it tells that process from a later one
// that got the same id. Empty when no such process runs, or process is
// not a process's number.
std::string start_of(const std::string& process) {
  if (!is_number(process, 10)) return {};
  const std::string stat = first_line(("/proc/" + process + "/stat").c_str());
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return {};
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  for (int i = 0; i < 20; ++i)  // the 22nd field of the line, the 20th after the name
    if (!(fields >> field)) return {};
  return is_number(field, 20) ? field : std::string();
}

bool record_save_runs(int fd, const std::string& host, const std::string& boot, const std::string& process,
                      const std::string& start, bool runs_without_start) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
  if (errno == EWOULDBLOCK) return true;
  if (host != this_host()) return true;
  if (boot != this_boot()) return false;
  return start.empty() ? runs_without_start : start_of(process) == start;
}

}  // namespace pelorn::file_parts
