// For tests: a database file locked by another process (the helper program
// pelorn_lock_holder), so that the engine's own locks between processes are
// what a test meets, not the bookkeeping of one process.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>

namespace pelorn::testing {

class LockHeldElsewhere {
 public:
  // Returns once the other process holds the file's exclusive lock. It lets
  // go by itself after `hold`; without a time it holds the lock until this
  // object goes away. Throws std::runtime_error when the lock is not taken.
  explicit LockHeldElsewhere(const std::filesystem::path& database,
                             std::optional<std::chrono::milliseconds> hold = std::nullopt);
  // Lets go (when still holding) and waits for the process to end.
  ~LockHeldElsewhere();
  LockHeldElsewhere(const LockHeldElsewhere&) = delete;
  LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

 private:
  pid_t pid_ = -1;
  int to_holder_ = -1;  // the holder's standard input: closing it lets go
};

}  // namespace pelorn::testing
