// For tests: a write cut short, as on a disk that fills up while a file is
// written. The work runs in a child process whose files cannot grow past a
// limit; the signal that would end it there is ignored, so that the write
// fails with EFBIG and the work sees the failure as it would see a full
// disk. The test's own process keeps no limit.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace pelorn::testing {

// What work answered in the child; nothing when the child ended otherwise
// (a crash, an abort).
inline std::optional<bool> with_file_size_limit(rlim_t limit, const std::function<bool()>& work) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limit;
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

}  // namespace pelorn::testing
