// What a stop signal does to the saves running as it comes: their named
// temporary files go, and a write in place ends first.
#include "stop_signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string_view>

#include "descriptors.h"
#include "platform/files.h"
#include "temporary_names.h"

namespace pelorn {
namespace file_parts {

namespace {

// The named temporary files of the saves running now, for the handler of a
// stop signal: fixed slots that it reads without taking a lock or
// allocating. An unnamed one goes with the process by itself.
struct RunningSave {
  std::atomic<int> state{0};  // kFree, kFilling (being written by its save), kListed
  int folder = -1;
  char name[kTemporaryNameSize + 1] = {};
};
constexpr int kFree = 0, kFilling = 1, kListed = 2;
RunningSave g_running[16];

// Saves that write a file in place now, and a stop signal that came
// meanwhile: it ends the process once the file is whole, not half written.
std::atomic<int> g_writing_in_place{0};
std::atomic<int> g_deferred_signal{0};

void install_stop_handler(int signal_number);

// Removes the temporary files of the running saves, then lets the signal
// do what it does by default (the handler was installed to reset itself);
// during a write in place, only once that write is done.
extern "C" void remove_running_temporaries(int signal_number) {
  const int saved = errno;
  if (g_writing_in_place.load() > 0) {
    g_deferred_signal.store(signal_number);
    install_stop_handler(signal_number);
    errno = saved;
    return;
  }
  for (RunningSave& r : g_running) {
    if (r.state.load() != kListed) continue;
    ::unlinkat(r.folder, r.name, 0);
    char engine_file[kTemporaryNameSize + 16];
    for (std::string_view suffix : kEngineSuffixes) {
      std::memcpy(engine_file, r.name, kTemporaryNameSize);
      std::memcpy(engine_file + kTemporaryNameSize, suffix.data(), suffix.size());
      engine_file[kTemporaryNameSize + suffix.size()] = '\0';
      ::unlinkat(r.folder, engine_file, 0);
    }
  }
  errno = saved;
  ::raise(signal_number);  // delivered, with its default action, once the handler returns
}

void install_stop_handler(int signal_number) {
  struct sigaction action{};
  action.sa_handler = remove_running_temporaries;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

int list_running(int folder, const std::string& name) {
  if (name.size() != kTemporaryNameSize) return -1;
  for (int i = 0; i < static_cast<int>(std::size(g_running)); ++i) {
    int expected = kFree;
    if (!g_running[i].state.compare_exchange_strong(expected, kFilling)) continue;
    g_running[i].folder = folder;
    std::memcpy(g_running[i].name, name.c_str(), name.size() + 1);
    g_running[i].state.store(kListed);
    return i;
  }
  // More saves at once than slots: a stop signal leaves this one's file,
  // and a later save removes it.
  return -1;
}

void unlist_running(int slot) {
  if (slot >= 0) g_running[slot].state.store(kFree);
}

WritingInPlace::WritingInPlace() { ++g_writing_in_place; }

WritingInPlace::~WritingInPlace() {
  // A stop signal waited for this write: what became of the file is told
  // before the signal ends the process.
  if (g_deferred_signal.load() != 0 && !outcome_.empty()) {
    const KeepErrno keep;
    for (std::size_t done = 0; done < outcome_.size();) {
      const ssize_t put = ::write(STDERR_FILENO, outcome_.data() + done, outcome_.size() - done);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) break;
      done += static_cast<std::size_t>(put);
    }
  }
  if (--g_writing_in_place == 0)
    if (const int deferred = g_deferred_signal.exchange(0)) remove_running_temporaries(deferred);
}

}  // namespace file_parts

void remove_temporaries_on_stop_signals() {
  using file_parts::install_stop_handler;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current{};
    // A signal that the caller ignores or handles stays so.
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    install_stop_handler(signal_number);
  }
}

}  // namespace pelorn
