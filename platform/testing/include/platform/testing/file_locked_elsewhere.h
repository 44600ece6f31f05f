// For tests: another program's write in place of a file, as a save meets
// it: a child process that holds the file's lock (flock) until this object
// goes, or for `hold` at most.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace pelorn::testing {

class FileLockedElsewhere {
 public:
  // Returns once the child holds the lock (held()), or failed to take it.
  explicit FileLockedElsewhere(const std::filesystem::path& file, std::chrono::seconds hold = std::chrono::seconds(5)) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
      ::sleep(static_cast<unsigned>(hold.count()));
      ::_exit(0);
    }
    ::close(ready[1]);
    char x;
    held_ = pid_ > 0 && ::read(ready[0], &x, 1) == 1;
    ::close(ready[0]);
  }
  ~FileLockedElsewhere() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  FileLockedElsewhere(const FileLockedElsewhere&) = delete;
  FileLockedElsewhere& operator=(const FileLockedElsewhere&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace pelorn::testing
