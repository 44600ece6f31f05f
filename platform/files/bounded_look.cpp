// Looks at files that may never answer (a share whose server is out of
// reach, a disk that hangs), bounded in time (bounded_look.h): each look runs
// in a child process of its own, all at once, and the program waits for
// their answers up to one limit. A child that has not answered by then is
// killed and left to end on its own: the program never waits on it, and a
// thread of its own reaps it when it ends.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

#include "bounded_look.h"
#include "descriptors.h"
#include "plain_io.h"

namespace pelorn::file_parts {
namespace {

constexpr std::chrono::milliseconds kDefaultLookLimit{3000};
std::atomic<long long> g_look_limit_ms{kDefaultLookLimit.count()};
// The most an answer may hold: a child that writes more answers nothing.
constexpr std::size_t kMostAnswer = 1 << 20;
// What a child writes on its pipe: messages, each a tag byte, so that no
// answer's text can pass for one. Reached: the look reached its file.
// Answer: the look's answer, its size (8 bytes, lowest first), then its text.
constexpr char kReached = 'R';
constexpr char kAnswer = 'A';
constexpr std::size_t kSizeBytes = 8;
// Reaps each of pids, killed children, when it ends, all at once; on a
// thread of its own, which ends with the last. It waits for those pids
// only: a child the program starts elsewhere (a calculator, by the
// toolkit's process class) is not its to reap, and no handler of SIGCHLD
// is set.
void reap_when_ended(std::vector<pid_t> pids) {
  std::erase_if(pids, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
  if (pids.empty()) return;
  const auto reap = [](std::vector<pid_t> left) {
    // Each child's descriptor tells when it ended; where the system gives
    // none, the children are waited for in turn.
    std::vector<pollfd> ending;
    std::vector<pid_t> of;
    for (const pid_t pid : left) {
      const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
      if (fd < 0) continue;
      ending.push_back(pollfd{fd, POLLIN, 0});
      of.push_back(pid);
    }
    std::erase_if(left, [&](pid_t pid) { return std::find(of.begin(), of.end(), pid) != of.end(); });
    while (!ending.empty()) {
      if (::poll(ending.data(), ending.size(), -1) < 0 && errno != EINTR) break;
      for (std::size_t i = ending.size(); i-- > 0;)
        if (ending[i].revents != 0) {
          ::waitpid(of[i], nullptr, 0);
          ::close(ending[i].fd);
          ending.erase(ending.begin() + static_cast<std::ptrdiff_t>(i));
          of.erase(of.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < ending.size(); ++i) {
      ::close(ending[i].fd);
      left.push_back(of[i]);
    }
    for (const pid_t pid : left)
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
  };
  try {
    std::thread(reap, std::move(pids)).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the children stay unreaped until the program ends.
  }
}

// In the child: closes every descriptor but from, the child's end of its
// pipe, and opens the standard ones on /dev/null; answers the descriptor
// that stays (from, or a copy of it above the standard ones). Only calls a
// child of a program with threads may make: no lock, no allocation.
int keep_only(int from) {
  int kept = from;
  if (from <= STDERR_FILENO) kept = ::fcntl(from, F_DUPFD, STDERR_FILENO + 1);
  if (kept < 0) ::_exit(1);
  const int null = ::open("/dev/null", O_RDWR);
  for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard)
    if (null < 0 ? ::close(standard) != 0 && errno != EBADF : ::dup2(null, standard) != standard) ::_exit(1);
  const auto close_from = [](unsigned first, unsigned last) {
    if (first > last || ::close_range(first, last, 0) == 0) return;
    // A system without close_range: the descriptors the process has open,
    // as /proc lists them, or every number it may use.
    const int listed = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY);
    if (listed >= 0) {
      alignas(8) char entries[4096];
      for (;;) {
        const long got = ::syscall(SYS_getdents64, listed, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
          const char* entry = entries + at;
          unsigned short length = 0;
          std::memcpy(&length, entry + 16, sizeof length);
          const char* name = entry + 19;
          unsigned fd = 0;
          bool digits = *name != '\0';
          for (; *name != '\0'; ++name) {
            digits = digits && *name >= '0' && *name <= '9';
            fd = fd * 10 + static_cast<unsigned>(*name - '0');
          }
          if (digits && fd >= first && fd <= last && static_cast<int>(fd) != listed) ::close(static_cast<int>(fd));
          at += length;
        }
      }
      ::close(listed);
      return;
    }
    rlimit most{};
    const unsigned end = ::getrlimit(RLIMIT_NOFILE, &most) == 0 && most.rlim_cur < 65536 ? most.rlim_cur : 65536;
    for (unsigned fd = first; fd <= last && fd < end; ++fd) ::close(static_cast<int>(fd));
  };
  close_from(STDERR_FILENO + 1, static_cast<unsigned>(kept) - 1);
  close_from(static_cast<unsigned>(kept) + 1, ~0U);
  return kept;
}

// In the child: tells when the look reached its file, then answers what
// it answered, and ends. The program's own handlers of the stop signals
// are not the child's, nor are the signals the calling thread blocks, and
// the child ends with the program (with the thread that started it, which
// waits for it until it is killed). It holds nothing of the program's: a
// child stuck on a share keeps no pipe of the caller's, nor the lock that
// keeps the program single.
[[noreturn]] void answer(int from, pid_t program, const BoundedLook& look) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal_number, SIG_DFL);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) ::_exit(1);
  const int into = keep_only(from);
  bool told = false;
  const std::function<void()> reached = [&] {
    if (!told) told = write_all(into, std::string_view(&kReached, 1));
  };
  std::string text;
  try {
    text = look(reached);
  } catch (...) {
    ::_exit(1);
  }
  if (text.size() > kMostAnswer) ::_exit(1);
  std::string framed(1 + kSizeBytes, kAnswer);
  for (std::size_t i = 0; i < kSizeBytes; ++i) framed[1 + i] = static_cast<char>((text.size() >> (8 * i)) & 0xFF);
  framed += text;
  ::_exit(write_all(into, framed) ? 0 : 1);
}

struct Child {
  pid_t pid = -1;
  Fd from;
  std::string got;     // what it wrote that no message took yet
  bool reached = false;
  std::optional<std::string> text;
  bool ended = false;  // it answered, or it will give no answer
};

// Takes the messages whole in what the child wrote; a message of no kind,
// an answer larger than an answer may be, or anything after the answer,
// ends the child with no answer.
void take_messages(Child& child) {
  std::size_t at = 0;
  while (at < child.got.size() && !child.ended) {
    const char tag = child.got[at];
    if (tag == kReached) {
      child.reached = true;
      ++at;
      continue;
    }
    if (tag != kAnswer || child.text) {
      child.ended = true;
      break;
    }
    if (child.got.size() - at < 1 + kSizeBytes) break;
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < kSizeBytes; ++i)
      size |= static_cast<std::uint64_t>(static_cast<unsigned char>(child.got[at + 1 + i])) << (8 * i);
    if (size > kMostAnswer) {
      child.ended = true;
      break;
    }
    if (child.got.size() - at - 1 - kSizeBytes < size) break;
    child.text = child.got.substr(at + 1 + kSizeBytes, size);
    at += 1 + kSizeBytes + size;
    // Nothing may follow: the child ends once it answered.
    if (at != child.got.size()) child.text.reset();
    child.ended = true;
  }
  child.got.erase(0, at);
  if (child.ended) child.got.clear();
}

// Reads what the child wrote since (all there is, where drain); marks it
// ended at its end. A signal that stops a read loses nothing: the read is
// made again.
void read_from(Child& child, bool drain) {
  char buffer[1 << 16];
  while (!child.ended) {
    const ssize_t got = ::read(child.from.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      child.ended = true;
      return;
    }
    child.got.append(buffer, static_cast<std::size_t>(got));
    take_messages(child);
    if (!drain) return;
  }
}

}  // namespace

void set_look_limit(std::chrono::milliseconds limit) {
  g_look_limit_ms.store(limit.count() < 0 ? kDefaultLookLimit.count() : limit.count());
}

std::vector<LookAnswer> look_bounded(const std::vector<BoundedLook>& looks) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(g_look_limit_ms.load());
  const KeepErrno keep;
  const pid_t program = ::getpid();
  std::vector<Child> children(looks.size());
  for (std::size_t i = 0; i < looks.size(); ++i) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
      children[i].ended = true;
      continue;
    }
    Fd read_end(ends[0]), write_end(ends[1]);
    // The child writes as it goes, waiting where the pipe is full.
    if (::fcntl(write_end.get(), F_SETFL, 0) != 0) {
      children[i].ended = true;
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) answer(write_end.get(), program, looks[i]);
    if (pid < 0) {
      children[i].ended = true;
      continue;
    }
    children[i].pid = pid;
    children[i].from = std::move(read_end);
  }
  // Until every child answered or ended, or the limit came; a signal that
  // stops the wait does not end it.
  for (;;) {
    std::vector<pollfd> waiting;
    std::vector<Child*> of;
    for (Child& child : children)
      if (!child.ended) {
        waiting.push_back(pollfd{child.from.get(), POLLIN, 0});
        of.push_back(&child);
      }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (waiting.empty() || left <= 0) break;
    const int ready = ::poll(waiting.data(), waiting.size(), static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; ready > 0 && i < waiting.size(); ++i)
      if (waiting[i].revents != 0) read_from(*of[i], false);
  }
  std::vector<pid_t> pids;
  for (Child& child : children) {
    if (child.pid < 0) continue;
    // Also one that answered, which may not have ended yet, and one that
    // answered too much, which may wait to write the rest.
    ::kill(child.pid, SIGKILL);
    pids.push_back(child.pid);
  }
  // What the children wrote before they were stopped counts.
  std::vector<LookAnswer> answers;
  for (Child& child : children) {
    if (child.pid >= 0) read_from(child, true);
    LookAnswer answer;
    answer.reached = child.reached;
    answer.text = std::move(child.text);
    answers.push_back(std::move(answer));
  }
  reap_when_ended(std::move(pids));
  return answers;
}

}  // namespace pelorn::file_parts
