#include "platform/desktop/calculator.h"

#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <cstdlib>
#include <sys/types.h>
#include <sys/wait.h>

namespace pelorn {
namespace {

qint64& started_pid() {
  static qint64 pid = 0;
  return pid;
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

bool calculator_running() {
  const qint64 pid = started_pid();
  if (pid <= 0) return false;
  // A detached child is reparented; kill(pid, 0) tells whether it lives.
  return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool start_calculator() {
  if (calculator_running()) return true;
  const QString program = find_calculator();
  if (program.isEmpty()) return false;
  qint64 pid = 0;
  if (!QProcess::startDetached(program, {}, QString(), &pid)) return false;
  started_pid() = pid;
  return true;
}

void close_calculator() {
  if (calculator_running()) ::kill(static_cast<pid_t>(started_pid()), SIGTERM);
  started_pid() = 0;
}

}  // namespace pelorn
