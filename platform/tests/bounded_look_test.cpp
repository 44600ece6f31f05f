// Looks bounded in time: each runs in a child process of its own, and the
// program takes from it only what it answered within the limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../file_parts.h"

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
  std::vector<file_parts::BoundedLook> looks;
  for (const Case& c : cases) looks.push_back(c.look);
  // No look waits: the limit plays no part.
  file_parts::set_look_limit(std::chrono::minutes(10));
  const std::vector<LookAnswer> answers = file_parts::look_bounded(looks);
  ASSERT_EQ(answers.size(), cases.size());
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

}  // namespace
}  // namespace pelorn
