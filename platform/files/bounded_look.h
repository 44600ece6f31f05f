// Looks at files bounded in time (bounded_look.cpp).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelorn::file_parts {
namespace fs = std::filesystem;

// What one look answered: whether it reached its file (the file answered:
// it was opened and known) before it ended or the limit came, and its
// whole answer, nothing where it failed or did not end within the limit.
struct LookAnswer {
  bool reached = false;
  std::optional<std::string> text;
};
// A look: it calls reached once its file answered, before it compares it.
using BoundedLook = std::function<std::string(const std::function<void()>& reached)>;

// Runs each of looks in a child process of its own, all at once, and
// answers what each one answered, in their order: the program never waits
// on a file that does not answer (a share out of reach) longer than the
// limit. An answer of more than 1 MiB is no answer.
//
// A look only opens, reads and compares files: it runs in a copy of the
// program made by fork alone, from a program with threads. So it takes no
// lock (a mutex another thread held at the fork stays held in the child
// for good) and calls nothing that may take one: whatever it needs of the
// program (folders open, names, what a record says) is found before
// look_bounded, by the caller. The child holds nothing of the program's:
// every descriptor is closed in it but its answer's, the standard ones
// lead to /dev/null, so a child stuck on a share keeps neither a pipe the
// caller reads the program's output from nor the lock that keeps the
// program single; its own descriptors close with it. A child that has not
// answered within the limit is killed, and reaped when it ends (a thread
// of the program waits for it, for it alone: no handler of SIGCHLD).
std::vector<LookAnswer> look_bounded(const std::vector<BoundedLook>& looks);

// The limit of one look_bounded (3 s; for tests; below zero: the default).
void set_look_limit(std::chrono::milliseconds limit);

}  // namespace pelorn::file_parts
