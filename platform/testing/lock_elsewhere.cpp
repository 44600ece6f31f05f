#include "platform/testing/lock_elsewhere.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

namespace pelorn::testing {
namespace {

void close_fd(int& fd) noexcept {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

LockHeldElsewhere::LockHeldElsewhere(const std::filesystem::path& database,
                                     std::optional<std::chrono::milliseconds> hold) {
  // Both pipes close on exec: only the holder's two standard streams reach
  // it, and no other program started meanwhile keeps the holder waiting.
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string program = PELORN_LOCK_HOLDER;
  const std::string file = database.string();
  const std::string ms = std::to_string(hold ? hold->count() : 0);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()), const_cast<char*>(ms.c_str()),
                  nullptr};
  const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  to_holder_ = in[1];
  int from_holder = out[0];
  if (rc != 0) {
    pid_ = -1;
    close_fd(to_holder_);
    close_fd(from_holder);
    throw std::runtime_error("cannot start " + program);
  }
  // "locked\n" once the lock is held; end of file when it could not be.
  std::string line;
  char c;
  while (line.size() < 16 && ::read(from_holder, &c, 1) == 1 && c != '\n') line += c;
  close_fd(from_holder);
  if (line != "locked") {
    close_fd(to_holder_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("the other process could not lock " + file);
  }
}

LockHeldElsewhere::~LockHeldElsewhere() {
  close_fd(to_holder_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

}  // namespace pelorn::testing
