// Looks at files that may never answer (a share whose server is out of
// reach, a disk that hangs), bounded in time (file_parts.h): each look runs
// in a child process of its own, all at once, and the program waits for
// their answers up to one limit. A child that has not answered by then is
// killed and left to end on its own: the program never waits on it.
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "file_parts.h"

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
// How long the killed children are given to end before they are left to
// the next look (a child stuck in the kernel ends once its wait ends).
constexpr std::chrono::milliseconds kEndWait{100};

std::mutex g_unreaped_mutex;
std::vector<pid_t> g_unreaped;

// Reaps those of pids that ended, without waiting; answers the others.
void reap_ended(std::vector<pid_t>& pids) {
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    return got == pid || (got < 0 && errno == ECHILD);
  });
}

// In the child: tells when the look reached its file, then answers what
// it answered, and ends. The program's own handlers of the stop signals
// are not the child's, and the child ends with the program.
[[noreturn]] void answer(int into, pid_t program, const BoundedLook& look) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal_number, SIG_DFL);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != program) ::_exit(1);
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
  {
    const std::lock_guard lock(g_unreaped_mutex);
    reap_ended(g_unreaped);
  }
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
  const Clock::time_point given_up = Clock::now() + kEndWait;
  for (reap_ended(pids); !pids.empty() && Clock::now() < given_up; reap_ended(pids)) {
    const timespec pause{0, 1'000'000};
    ::nanosleep(&pause, nullptr);
  }
  if (!pids.empty()) {
    const std::lock_guard lock(g_unreaped_mutex);
    g_unreaped.insert(g_unreaped.end(), pids.begin(), pids.end());
  }
  return answers;
}

}  // namespace pelorn::file_parts
