#include "platform/desktop/calculator.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace pelorn {
namespace {

// The calculator that this program started, while it is the program's own
// child that has not been waited for. A child that has ended stays a
// zombie until it is waited for, so its number is never another process's
// while it is kept here.
pid_t& started_pid() {
  static pid_t pid = 0;
  return pid;
}

// Waits for the calculator without blocking; forgets it once it has ended.
bool still_running() {
  pid_t& pid = started_pid();
  if (pid <= 0) return false;
  pid_t rc;
  while ((rc = ::waitpid(pid, nullptr, WNOHANG)) < 0 && errno == EINTR) {
  }
  if (rc == 0) return true;
  pid = 0;  // ended (and now waited for), or no child of ours at all
  return false;
}

}  // namespace

QString find_calculator() {
  QStringList candidates;
  if (const char* env = std::getenv("PELORN_CALCULATOR"); env && *env) candidates << QString::fromLocal8Bit(env);
  candidates << QStringLiteral("gnome-calculator") << QStringLiteral("kcalc") << QStringLiteral("galculator")
             << QStringLiteral("qalculate-gtk") << QStringLiteral("xcalc");
  for (const QString& c : candidates) {
    const QString found = QStandardPaths::findExecutable(c);
    if (!found.isEmpty()) return found;
  }
  return {};
}

bool calculator_running() { return still_running(); }

bool start_calculator() {
  if (still_running()) return true;
  const QString program = find_calculator();
  if (program.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(program);
  char* argv[] = {const_cast<char*>(path.constData()), nullptr};
  // A session of its own: a signal meant for the program's terminal does
  // not reach the calculator, and no signal mask of the program carries over.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.constData(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return false;
  started_pid() = pid;
  return true;
}

void close_calculator() {
  if (!still_running()) return;
  // Asked to close, as its window would be; the screen does not wait for
  // it. Until it has ended and been waited for at a later look it stays
  // this program's child, its number no other process's; one that ignores
  // the request runs on, still ours.
  ::kill(started_pid(), SIGTERM);
}

}  // namespace pelorn
