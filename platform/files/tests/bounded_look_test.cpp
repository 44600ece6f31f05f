// Looks bounded in time: each runs in a child process of its own, and the
// program takes from it only what it answered within the limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../bounded_look.h"
#include "../descriptors.h"
#include "../plain_io.h"

namespace pelorn {
namespace {

namespace fs = std::filesystem;
using file_parts::LookAnswer;
using Reached = const std::function<void()>&;

// A folder of the test's own, removed with it, and the limit of the looks
// set back to the program's.
class LookBounded : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("pelorn-look-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directory(folder_);
  }
  void TearDown() override {
    file_parts::set_look_limit(std::chrono::milliseconds(-1));
    fs::remove_all(folder_);
  }
  // A pipe with a name: opening it waits until another end is opened, as
  // a file on a share out of reach waits for its server.
  fs::path fifo(const std::string& name) {
    const fs::path path = folder_ / name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
  }

  // The answers to the looks of cases, each case's look in its order, with
  // a limit that no look reaches unless it waits.
  template <typename Case>
  std::vector<LookAnswer> answers_to(const std::vector<Case>& cases) {
    std::vector<file_parts::BoundedLook> looks;
    for (const Case& c : cases) looks.push_back(c.look);
    file_parts::set_look_limit(std::chrono::minutes(10));
    std::vector<LookAnswer> answers = file_parts::look_bounded(looks);
    EXPECT_EQ(answers.size(), cases.size());
    answers.resize(cases.size());
    return answers;
  }

  fs::path folder_;
};

// Whether every child the test process started was reaped: waits until
// none is left, the ended ones reaped by whoever started them (a while at
// most, long enough for any load; a child left is an error, not slowness).
bool every_child_reaped() {
  const auto given_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno == ECHILD) return true;
    if (std::chrono::steady_clock::now() > given_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Whether the look reached its file is told apart from its answer, also
// where it gave none; no text passes for a message of the look's own.
TEST_F(LookBounded, TellsWhetherTheFileWasReachedApartFromTheAnswer) {
  const fs::path meeting = fifo("meeting");
  const std::string like_messages = std::string("R\0A\x02\0\0\0\0\0\0\0okR", 14);
  struct Case {
    const char* name;
    file_parts::BoundedLook look;
    bool reached;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"reached and answered", [](Reached r) { r(); return std::string("found"); }, true, "found"},
      {"answered without reaching", [](Reached) { return std::string("gone"); }, false, "gone"},
      {"reached, then ended", [](Reached r) -> std::string { r(); ::_exit(3); }, true, std::nullopt},
      {"ended before reaching", [](Reached) -> std::string { ::_exit(3); }, false, std::nullopt},
      {"reached, then failed", [](Reached r) -> std::string { r(); throw std::runtime_error("x"); }, true,
       std::nullopt},
      {"reached twice, an empty answer", [](Reached r) { r(); r(); return std::string(); }, true, ""},
      {"an answer like messages", [&](Reached r) { r(); return like_messages; }, true, like_messages},
      // Two looks that answer only where they run at the same time.
      {"one end of a pipe", [&](Reached) { return std::string(::open(meeting.c_str(), O_WRONLY) >= 0 ? "met" : ""); },
       false, "met"},
      {"the other end", [&](Reached) { return std::string(::open(meeting.c_str(), O_RDONLY) >= 0 ? "met" : ""); },
       false, "met"},
  };
  // No look waits: the limit plays no part.
  const std::vector<LookAnswer> answers = answers_to(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(answers[i].reached, cases[i].reached);
    EXPECT_EQ(answers[i].text, cases[i].text);
  }
}

// A look that does not answer (here a pipe no one opens, as a file on a
// share out of reach) is ended by the limit: it answers nothing, and its
// child is reaped.
TEST_F(LookBounded, TheLimitEndsTheLooksThatDoNotAnswer) {
  const fs::path never = fifo("never");
  const file_parts::BoundedLook waits = [&](Reached r) {
    const int fd = ::open(never.c_str(), O_RDONLY);
    r();
    return std::string(fd >= 0 ? "opened" : "failed");
  };
  file_parts::set_look_limit(std::chrono::milliseconds(100));
  const std::vector<LookAnswer> answers = file_parts::look_bounded({waits, waits});
  ASSERT_EQ(answers.size(), 2u);
  for (const LookAnswer& a : answers) {
    EXPECT_FALSE(a.reached);
    EXPECT_EQ(a.text, std::nullopt);
  }
  EXPECT_TRUE(every_child_reaped());
}

// A child that ends long after it was killed (stuck in the kernel, as on a
// share whose server is gone) is reaped when it ends, with no later look.
// Here another process traces the child: its end is the tracer's to take
// first, and reaches the program only when the tracer lets it go.
TEST_F(LookBounded, AChildThatEndsLateIsReapedWhenItEnds) {
  const fs::path child_pid = fifo("pid"), traced = fifo("traced");
  int let_go[2];
  ASSERT_EQ(::pipe(let_go), 0);
  std::fflush(nullptr);
  const pid_t tracer = ::fork();
  if (tracer == 0) {
    pid_t pid = 0;
    const int from = ::open(child_pid.c_str(), O_RDONLY), into = ::open(traced.c_str(), O_WRONLY);
    if (from < 0 || into < 0 || ::read(from, &pid, sizeof pid) != sizeof pid) ::_exit(1);
    const char told = ::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) == 0 ? 'y' : 'n';
    char x;
    if (::write(into, &told, 1) != 1 || ::read(let_go[0], &x, 1) != 1) ::_exit(1);
    ::waitpid(pid, nullptr, __WALL);
    ::_exit(0);
  }
  ::close(let_go[0]);
  // The look tells whether it is traced by reaching its file, and waits.
  const file_parts::BoundedLook look = [&](Reached r) -> std::string {
    const pid_t pid = ::getpid();
    const int into = ::open(child_pid.c_str(), O_WRONLY), from = ::open(traced.c_str(), O_RDONLY);
    char told = 'n';
    if (into < 0 || from < 0 || ::write(into, &pid, sizeof pid) != sizeof pid || ::read(from, &told, 1) != 1)
      ::_exit(1);
    if (told == 'y') r();
    ::pause();
    ::_exit(1);
  };
  file_parts::set_look_limit(std::chrono::seconds(2));
  const std::vector<LookAnswer> answers = file_parts::look_bounded({look});
  ASSERT_EQ(answers.size(), 1u);
  // Killed, the child waits for its tracer.
  EXPECT_EQ(::write(let_go[1], "x", 1), 1);
  ::close(let_go[1]);
  int status = 0;
  EXPECT_EQ(::waitpid(tracer, &status, 0), tracer);
  if (!answers[0].reached) GTEST_SKIP() << "no process may trace another here";
  EXPECT_TRUE(every_child_reaped());
}

// A child holds nothing of the program's while its look waits: not the
// pipe a caller reads the program's output from (the caller sees its end
// once the program closed its own), not a file the program locked (the
// lock that keeps it single); its standard descriptors lead to /dev/null.
TEST_F(LookBounded, AChildHoldsNothingOfTheProgram) {
  int output[2];
  ASSERT_EQ(::pipe(output), 0);
  const fs::path lock_file = folder_ / "lock";
  const int locked = ::open(lock_file.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(locked, 0);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);
  const fs::path started = fifo("started"), go_on = fifo("go-on");
  const file_parts::BoundedLook look = [&](Reached) {
    // What it holds: each descriptor, by what it leads to.
    std::string held;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code failed;
      const std::string to = fs::read_symlink(entry.path(), failed).string();
      if (to.starts_with("/proc/")) continue;  // the listing's own
      // Its pipe, wherever it lies.
      held += to.starts_with("pipe:") ? "pipe\n" : entry.path().filename().string() + " " + to + "\n";
    }
    // Tells the test it waits, and waits for it.
    if (::open(started.c_str(), O_WRONLY) < 0 || ::open(go_on.c_str(), O_RDONLY) < 0) return std::string("failed");
    return held;
  };
  file_parts::set_look_limit(std::chrono::minutes(10));
  std::vector<LookAnswer> answers;
  std::thread looking([&] { answers = file_parts::look_bounded({look}); });
  const int waits = ::open(started.c_str(), O_RDONLY);
  ASSERT_GE(waits, 0);
  ::close(output[1]);
  pollfd ended{output[0], POLLIN, 0};
  EXPECT_EQ(::poll(&ended, 1, 0), 1);
  EXPECT_NE(ended.revents & POLLHUP, 0);
  ::close(locked);
  const int other = ::open(lock_file.c_str(), O_RDWR);
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // All along, the child was waiting: it holds its end of started.
  pollfd child{waits, POLLIN, 0};
  EXPECT_EQ(::poll(&child, 1, 0), 0);
  const int lets_go = ::open(go_on.c_str(), O_WRONLY);
  looking.join();
  for (const int fd : {output[0], other, waits, lets_go}) ::close(fd);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text, "0 /dev/null\n1 /dev/null\n2 /dev/null\npipe\n");
}

// A signal that stops the wait (a handler set without SA_RESTART) does
// not end it, nor loses what the children wrote.
TEST_F(LookBounded, ASignalDoesNotEndTheWait) {
  static std::atomic<int> signals{0};
  struct sigaction counts{}, before{};
  counts.sa_handler = [](int) { signals.fetch_add(1); };
  ::sigemptyset(&counts.sa_mask);
  ASSERT_EQ(::sigaction(SIGALRM, &counts, &before), 0);
  // A signal each millisecond, to this thread, the one that waits.
  sigevent to_this{};
  to_this.sigev_notify = SIGEV_THREAD_ID;
  to_this.sigev_signo = SIGALRM;
  to_this._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
  timer_t timer{};
  ASSERT_EQ(::timer_create(CLOCK_MONOTONIC, &to_this, &timer), 0);
  const itimerspec often{{0, 1'000'000}, {0, 1'000'000}};
  ASSERT_EQ(::timer_settime(timer, 0, &often, nullptr), 0);
  // The look answers once the wait was stopped many times.
  const fs::path later = fifo("later");
  std::thread lets_go([&] {
    while (signals.load() < 50) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(::open(later.c_str(), O_WRONLY));
  });
  file_parts::set_look_limit(std::chrono::minutes(10));
  const std::vector<LookAnswer> answers = file_parts::look_bounded({
      [&](Reached r) {
        r();
        return std::string(::open(later.c_str(), O_RDONLY) >= 0 ? "found" : "failed");
      },
      [](Reached) { return std::string(1 << 20, 'x'); },
  });
  lets_go.join();
  ::timer_delete(timer);
  ::sigaction(SIGALRM, &before, nullptr);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_TRUE(answers[0].reached);
  EXPECT_EQ(answers[0].text, "found");
  EXPECT_EQ(answers[1].text, std::string(1 << 20, 'x'));
}

// An answer of more than 1 MiB is no answer, however the child writes it:
// whole or in pieces, ending then or waiting on (refused at once, not at
// the limit). Here some looks write on their pipe themselves.
TEST_F(LookBounded, AnAnswerLargerThanTheMostIsRefused) {
  constexpr std::size_t most = 1 << 20;
  // The child's pipe: the one descriptor it holds above the standard ones.
  const auto writes = [](std::size_t size, std::string body, bool waits_on) -> file_parts::BoundedLook {
    return [=](Reached) -> std::string {
      std::string message(1, 'A');
      for (int i = 0; i < 8; ++i) message += static_cast<char>((size >> (8 * i)) & 0xFF);
      message += body;
      int fd = 3;
      while (::fcntl(fd, F_GETFD) < 0) ++fd;
      for (std::size_t at = 0; at < message.size(); at += 4000) {
        if (::write(fd, message.data() + at, std::min<std::size_t>(4000, message.size() - at)) < 0) ::_exit(1);
        ::sched_yield();
      }
      if (waits_on) ::pause();
      ::_exit(0);
    };
  };
  struct Case {
    const char* name;
    file_parts::BoundedLook look;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"the most, answered", [](Reached) { return std::string(most, 'x'); }, std::string(most, 'x')},
      {"one byte more, answered", [](Reached) { return std::string(most + 1, 'x'); }, std::nullopt},
      {"the most, in pieces", writes(most, std::string(most, 'y'), false), std::string(most, 'y')},
      {"one byte more, in pieces", writes(most + 1, std::string(most + 1, 'y'), false), std::nullopt},
      {"more than said", writes(4, "abcdefgh", false), std::nullopt},
      {"one byte more, then waiting", writes(most + 1, std::string(10000, 'y'), true), std::nullopt},
      {"far more, then waiting", writes(std::size_t{1} << 40, "", true), std::nullopt},
  };
  const std::vector<LookAnswer> answers = answers_to(cases);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(answers[i].text, cases[i].text);
  }
  EXPECT_TRUE(every_child_reaped());
}

}  // namespace
}  // namespace pelorn
