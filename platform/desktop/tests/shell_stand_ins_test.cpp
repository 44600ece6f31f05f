// Desktop stand-ins of the program shell: install manifest, single
// instance, short-date format, help topics, web pages and calculator.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QThread>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <functional>
#include <optional>

#include "platform/desktop/calculator.h"
#include "platform/desktop/data_folders.h"
#include "platform/desktop/help_viewer.h"
#include "platform/desktop/install_manifest.h"
#include "platform/desktop/short_date_format.h"
#include "platform/desktop/single_instance.h"
#include "platform/desktop/web_pages.h"

extern char** environ;

namespace pelorn {
namespace {

void write_file(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(InstallManifest, ReadsValuesBySectionAndName) {
  QTemporaryDir dir;
  const QString file = dir.filePath(kInstallManifestName);
  write_file(file,
             "# written by the installation\n"
             "[SOFTWARE/Programas TZV/Pelorn Vesto Dabril]\n"
             "Install_Dir=/opt/Pelorn Vesto Dabril\n"
             "[Uninstall/Pelorn Vesto Dabril]\n"
             "DisplayVersion=5.70\n");
  EXPECT_EQ(read_install_value(file, "SOFTWARE/Programas TZV/Pelorn Vesto Dabril", "Install_Dir"),
            QString("/opt/Pelorn Vesto Dabril"));
  EXPECT_EQ(read_install_value(file, "Uninstall/Pelorn Vesto Dabril", "DisplayVersion"), QString("5.70"));
  EXPECT_FALSE(read_install_value(file, "Uninstall/Pelorn Vesto Dabril", "Install_Dir"));  // other section
  EXPECT_FALSE(read_install_value(file, "uninstall/pelorn vesto dabril", "DisplayVersion"));  // exact names
  EXPECT_FALSE(read_install_value(dir.filePath("missing"), "x", "y"));
}

// Starts a program that runs on by itself; answers its process id.
pid_t spawn(const char* program, const char* argument) {
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
  pid_t pid = -1;
  return ::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

void end_process(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
  using Outcome = SingleInstance::Outcome;
  QTemporaryDir dir;
  const QString lock = dir.filePath("sub/PelornVD.lock");
  auto first = std::make_unique<SingleInstance>(lock);
  ASSERT_EQ(first->acquire(), Outcome::Held);
  EXPECT_EQ(first->acquire(), Outcome::Held);  // asking again keeps it
  SingleInstance second(lock);
  EXPECT_EQ(second.acquire(), Outcome::OtherCopy);
  // A program started meanwhile (the calculator, say) outlives the first
  // copy without keeping its lock.
  const pid_t started = spawn("/bin/sleep", "30");
  ASSERT_GT(started, 0);
  first.reset();
  EXPECT_EQ(second.acquire(), Outcome::Held);
  end_process(started);
}

// What a lock file left behind holds, however old, decides nothing: only
// a running copy that holds the lock keeps the next one from starting.
TEST(SingleInstance, LockFileThatNobodyHoldsIsTakenOver) {
  using Outcome = SingleInstance::Outcome;
  const QByteArray host = QSysInfo::machineHostName().toUtf8();
  const struct {
    const char* name;
    QByteArray content;
  } files[] = {
      {"empty", ""},
      {"random bytes", QByteArray("\x93\x00\xfe\x11garbage\n\x7f\x01\x02", 15)},
      {"another machine's process", "4242\nPelornVD\nanother-host\n"},
      {"a live process of this machine", QByteArray::number(::getpid()) + "\nPelornVD\n" + host + "\n"},
      {"a process that is gone", "999999999\nPelornVD\n" + host + "\n"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    QTemporaryDir dir;
    const QString lock = dir.filePath("PelornVD.lock");
    write_file(lock, f.content);
    const QDateTime two_days_ago = QDateTime::currentDateTime().addDays(-2);
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(two_days_ago, QFileDevice::FileModificationTime);
    file.close();
    SingleInstance instance(lock);
    EXPECT_EQ(instance.acquire(), Outcome::Held);
    SingleInstance second(lock);
    EXPECT_EQ(second.acquire(), Outcome::OtherCopy);
  }
}

// A copy killed without a chance to clean up leaves its lock file; the
// system let go of the lock with the process.
TEST(SingleInstance, CopyKilledOutrightDoesNotBlockTheNextStart) {
  using Outcome = SingleInstance::Outcome;
  QTemporaryDir dir;
  const QString lock = dir.filePath("PelornVD.lock");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t copy = ::fork();
  ASSERT_GE(copy, 0);
  if (copy == 0) {
    ::close(ready[0]);
    SingleInstance held(lock);
    const char answer = held.acquire() == Outcome::Held ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(answer, 'y');
  SingleInstance next(lock);
  EXPECT_EQ(next.acquire(), Outcome::OtherCopy);
  end_process(copy);
  EXPECT_TRUE(QFile::exists(lock));
  EXPECT_EQ(next.acquire(), Outcome::Held);
}

// A lock that cannot be taken for want of a folder or of a lock file is no
// other copy.
TEST(SingleInstance, FolderOrLockFileThatCannotBeMadeIsNoOtherCopy) {
  using Outcome = SingleInstance::Outcome;
  QTemporaryDir dir;
  write_file(dir.filePath("file"), "a file where the folder should be");
  SingleInstance no_folder(dir.filePath("file/PelornVD.lock"));
  EXPECT_EQ(no_folder.acquire(), Outcome::NotWritable);
  EXPECT_EQ(no_folder.folder(), dir.filePath("file"));
  QDir().mkpath(dir.filePath("folder.lock"));
  EXPECT_EQ(SingleInstance(dir.filePath("folder.lock")).acquire(), Outcome::NotWritable);

  // A folder where nothing can be written (a file system mounted read-only,
  // say): without a lock file there is none to take; a lock file left
  // there, read-only, still takes the lock.
  if (::geteuid() != 0) {
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(SingleInstance(dir.filePath("none.lock")).acquire(), Outcome::NotWritable);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  write_file(dir.filePath("read-only.lock"), "");
  QFile::setPermissions(dir.filePath("read-only.lock"), QFile::ReadOwner);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
  SingleInstance read_only(dir.filePath("read-only.lock"));
  EXPECT_EQ(read_only.acquire(), Outcome::Held);
  EXPECT_EQ(SingleInstance(dir.filePath("read-only.lock")).acquire(), Outcome::OtherCopy);
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray read_file(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

struct Attempt {
  SingleInstance::Outcome outcome;
  LockFileProblem problem;
};

// Takes the lock as this process does, or as a user other than root
// ("nobody"), in a process of its own, where root would read any file.
// Nothing when the other user cannot be taken on.
std::optional<Attempt> attempt(const QString& lock, bool as_other_user) {
  if (!as_other_user) {
    SingleInstance instance(lock);
    const auto outcome = instance.acquire();
    return Attempt{outcome, instance.lock_file_problem()};
  }
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    ::alarm(10);  // an open that waits ends the attempt instead of the test run
    SingleInstance instance(lock);
    const char bytes[2] = {static_cast<char>(instance.acquire()), static_cast<char>(instance.lock_file_problem())};
    ::_exit(::write(answer[1], bytes, 2) == 2 ? 0 : 1);
  }
  ::close(answer[1]);
  char bytes[2];
  const bool read = child > 0 && ::read(answer[0], bytes, 2) == 2;
  ::close(answer[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  if (!read) return std::nullopt;
  return Attempt{static_cast<SingleInstance::Outcome>(bytes[0]), static_cast<LockFileProblem>(bytes[1])};
}

// Only a plain file is ever the lock file. Anything else at its name is
// told for what it is, neither written through nor waited on: a link to a
// file of the user's (whose content stays), a named pipe that nobody
// reads, a folder. A file the user may not read is told so (root reads
// any file: those cases run as another user). A file with a second name
// still takes the lock, but is not written.
TEST(SingleInstance, AnythingButAPlainFileAtTheLockNameIsToldForWhatItIs) {
  using Outcome = SingleInstance::Outcome;
  const QByteArray user_data = "dados do usuário\n";
  const struct {
    const char* name;
    std::function<void(const QString& lock, const QString& user_file)> make;
    Outcome outcome;
    LockFileProblem problem;
    bool as_other_user;
  } cases[] = {
      {"link to a file of the user's",
       [](const QString& lock, const QString& user_file) { QFile::link(user_file, lock); }, Outcome::NotWritable,
       LockFileProblem::Link, false},
      {"link to nothing",
       [](const QString& lock, const QString& user_file) { QFile::link(user_file + ".none", lock); },
       Outcome::NotWritable, LockFileProblem::Link, false},
      {"named pipe that cannot be written",
       [](const QString& lock, const QString&) { ::mkfifo(QFile::encodeName(lock).constData(), 0400); },
       Outcome::NotWritable, LockFileProblem::NotAFile, false},
      // Opened for reading only, a pipe waits for a writer unless the open
      // does not wait; root, who may write it, never waits: as another user.
      {"named pipe anyone may read but nobody write",
       [](const QString& lock, const QString&) { ::mkfifo(QFile::encodeName(lock).constData(), 0444); },
       Outcome::NotWritable, LockFileProblem::NotAFile, ::geteuid() == 0},
      {"folder", [](const QString& lock, const QString&) { QDir().mkpath(lock); }, Outcome::NotWritable,
       LockFileProblem::Folder, false},
      {"file the user may neither read nor write",
       [](const QString& lock, const QString&) {
         write_file(lock, "");
         QFile::setPermissions(lock, {});
       },
       Outcome::NotWritable, LockFileProblem::Unreadable, ::geteuid() == 0},
      {"file anyone may write but nobody read",
       [](const QString& lock, const QString&) {
         write_file(lock, "");
         QFile::setPermissions(lock, QFile::WriteOwner | QFile::WriteOther);
       },
       Outcome::NotWritable, LockFileProblem::Unreadable, ::geteuid() == 0},
      {"second name of a file of the user's",
       [](const QString& lock, const QString& user_file) {
         ::link(QFile::encodeName(user_file).constData(), QFile::encodeName(lock).constData());
       },
       Outcome::Held, LockFileProblem::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther);
    const QString lock = dir.filePath("PelornVD.lock");
    const QString user_file = dir.filePath("planilha.txt");
    write_file(user_file, user_data);
    c.make(lock, user_file);
    const std::optional<Attempt> a = attempt(lock, c.as_other_user);
    if (!a) {
      ADD_FAILURE() << "could not take the lock as another user, or the attempt waited";
      continue;
    }
    EXPECT_EQ(a->outcome, c.outcome);
    EXPECT_EQ(a->problem, c.problem);
    EXPECT_EQ(read_file(user_file), user_data);
    EXPECT_FALSE(QFile::exists(user_file + ".none"));
  }
}

// A lock file the superuser left in a user's folder (0600: the user may
// not open it) is taken over where nothing holds it and the folder lets
// him; otherwise it is told with its owner, whether the user may remove
// it, and the process that holds it.
TEST(SingleInstance, AnotherUsersLeftoverIsTakenOverWhereThatIsSafe) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make another user's lock file";
  using Outcome = SingleInstance::Outcome;
  const struct {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner;
    bool held;  // by this (the superuser's) process
    Outcome outcome;
    bool removable;
  } cases[] = {
      {"left in the user's folder", 0755, 65534, false, Outcome::Held, true},
      {"held by the superuser's program", 0755, 65534, true, Outcome::NotWritable, true},
      {"left in a folder of the superuser's", 0755, 0, false, Outcome::NotWritable, false},
      {"left in a shared folder", 01777, 0, false, Outcome::NotWritable, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString folder = dir.filePath("Programas TZV");
    QDir().mkpath(folder);
    const QByteArray lock = QFile::encodeName(folder + "/PelornVD.lock");
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    if (c.held) {
      ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder_mode), 0);
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(answer[0]);
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
      ::alarm(10);
      SingleInstance instance(folder + "/PelornVD.lock");
      const Outcome outcome = instance.acquire();
      const QByteArray bytes = QByteArray::number(static_cast<int>(outcome)) + ' ' +
                               QByteArray::number(static_cast<int>(instance.lock_file_problem())) + ' ' +
                               QByteArray::number(instance.lock_file_removable()) + ' ' +
                               QByteArray::number(instance.lock_file_holder()) + ' ' +
                               instance.lock_file_owner().toUtf8();
      ::_exit(::write(answer[1], bytes.constData(), bytes.size()) == bytes.size() ? 0 : 1);
    }
    ::close(answer[1]);
    char buffer[256] = {};
    const ssize_t got = ::read(answer[0], buffer, sizeof buffer - 1);
    ::close(answer[0]);
    ::waitpid(child, nullptr, 0);
    ::close(fd);
    ASSERT_GT(got, 0);
    const QList<QByteArray> words = QByteArray(buffer, static_cast<int>(got)).split(' ');
    ASSERT_GE(words.size(), 4);
    EXPECT_EQ(static_cast<Outcome>(words[0].toInt()), c.outcome);
    struct stat st {};
    ASSERT_EQ(::stat(lock.constData(), &st), 0);
    if (c.outcome == Outcome::Held) {
      EXPECT_EQ(st.st_uid, 65534u);  // a file of the user's took its place
      EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);  // nothing else left
      continue;
    }
    EXPECT_EQ(st.st_uid, 0u);  // left as it was
    EXPECT_EQ(static_cast<LockFileProblem>(words[1].toInt()), LockFileProblem::Unreadable);
    EXPECT_EQ(words[2].toInt() != 0, c.removable);
    EXPECT_EQ(words[3].toLong(), c.held ? static_cast<long>(::getpid()) : 0L);
    ASSERT_EQ(words.size(), 5);
    EXPECT_EQ(words[4], "root");
  }
}

// Runs `work` as "nobody" in a process of its own (root makes any folder
// anywhere) and answers the fault it met; nothing when that user cannot be
// taken on.
std::optional<FolderFault> as_nobody(const std::function<FolderFault()>& work) {
  int answer[2];
  if (::pipe(answer) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    const FolderFault f = work();
    const QByteArray bytes = QByteArray::number(static_cast<int>(f.kind)) + '\n' + QByteArray::number(f.error) +
                             '\n' + f.item.toUtf8() + '\n' + f.owner.toUtf8();
    ::_exit(::write(answer[1], bytes.constData(), bytes.size()) == bytes.size() ? 0 : 1);
  }
  ::close(answer[1]);
  QByteArray bytes;
  char buffer[4096];
  for (ssize_t got; child > 0 && (got = ::read(answer[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
  ::close(answer[0]);
  if (child > 0) ::waitpid(child, nullptr, 0);
  const QList<QByteArray> lines = bytes.split('\n');
  if (lines.size() != 4) return std::nullopt;
  FolderFault f;
  f.kind = static_cast<FolderFault::Kind>(lines[0].toInt());
  f.error = lines[1].toInt();
  f.item = QString::fromUtf8(lines[2]);
  f.owner = QString::fromUtf8(lines[3]);
  return f;
}

// A data folder that cannot be made or written is told by the first item
// of its path at fault, never by a folder that does not exist: a file
// where a folder must be (also above it, and a link that leads nowhere),
// the folder that could not be made in a folder closed to the user (and
// whose that one is), a folder he may not write, one above it he may not
// enter. Those closed to the user run as another one.
TEST(DataFolders, TheFirstItemAtFaultIsNamedWithItsCause) {
  using Kind = FolderFault::Kind;
  const bool root = ::geteuid() == 0;
  const struct {
    const char* name;
    std::function<void(const QString& home)> make;
    const char* folder;  // below home
    Kind kind;
    const char* item;  // below home
    int error;
    bool as_other_user;  // the folders are root's: their owner is named
  } cases[] = {
      {"a file where the folder must be",
       [](const QString& h) {
         QDir().mkpath(h + "/a");
         write_file(h + "/a/b", "x");
       }, "a/b", Kind::NotAFolder,
       "a/b", ENOTDIR, false},
      {"a file above it", [](const QString& h) { write_file(h + "/a", "x"); }, "a/b/c", Kind::NotAFolder, "a",
       ENOTDIR, false},
      {"a link that leads nowhere", [](const QString& h) { QFile::link(h + "/none", h + "/a"); }, "a/b",
       Kind::NotAFolder, "a", ENOENT, false},
      {"a home the user may not write",
       [](const QString& h) { QFile::setPermissions(h, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther); },
       ".local/share/P", Kind::NotCreated, ".local", EACCES, root},
      {"a data folder the user may not write",
       [](const QString& h) {
         QDir().mkpath(h + "/a/b");
         QFile::setPermissions(h + "/a/b", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
       },
       "a/b", Kind::NotWritable, "a/b", EACCES, root},
      {"a folder above it the user may not enter",
       [](const QString& h) {
         QDir().mkpath(h + "/a/b");
         QFile::setPermissions(h + "/a", QFile::ReadOwner | QFile::WriteOwner);
       },
       "a/b/c", Kind::NotWritable, "a", EACCES, root},
      {"nothing at fault", [](const QString&) {}, "a/b", Kind::None, "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QDir().mkpath(home);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther);
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther);
    c.make(home);
    const QString folder = home + "/" + c.folder;
    const std::optional<FolderFault> f =
        c.as_other_user ? as_nobody([&] { return make_folder(folder); }) : std::optional(make_folder(folder));
    ASSERT_TRUE(f) << "could not work as another user";
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->item, c.kind == Kind::None ? QString() : home + "/" + c.item);
    EXPECT_EQ(f->error, c.error);
    EXPECT_EQ(f->owner, c.as_other_user ? QString("root") : QString());
    // Looking, without making anything, sees a file in the way.
    if (c.kind == Kind::NotAFolder) {
      EXPECT_EQ(folder_in_the_way(folder).item, f->item);
    }
    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(home + "/a", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}

TEST(ShortDateFormat, EnvironmentStandsInForTheSystem) {
  ::setenv("PELORN_SHORT_DATE_FORMAT", "d/M/y", 1);
  EXPECT_EQ(short_date_format(), QString("d/M/y"));
  ::unsetenv("PELORN_SHORT_DATE_FORMAT");
  EXPECT_FALSE(short_date_format().isEmpty());
}

TEST(HelpFiles, TopicsByNumberAndSearchByTitle) {
  QTemporaryDir dir;
  write_file(dir.filePath("index.html"), "<html><head><title>Conteúdo</title></head></html>");
  write_file(dir.filePath("56.html"), "<html><head><title>Consultas</title></head></html>");
  write_file(dir.filePath("41.html"), "<html><head><title>Calculadora</title></head></html>");
  write_file(dir.filePath("80.html"), "<html><head><title>Consulta de Municípios</title></head></html>");
  const HelpFiles files(dir.path());
  EXPECT_EQ(files.topic_file(56), dir.filePath("56.html"));
  EXPECT_TRUE(files.topic_file(99).isEmpty());
  const auto found = files.search("MUNICIPIOS");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].first, 80);
  EXPECT_EQ(files.search("").size(), 3u);  // index.html is no topic
  EXPECT_EQ(files.search("consult").front().first, 56);
}

TEST(WebPages, LoggedWhenTheEnvironmentAsks) {
  QTemporaryDir dir;
  const QString log = dir.filePath("urls.log");
  ::setenv("PELORN_OPEN_URL_LOG", log.toLocal8Bit().constData(), 1);
  EXPECT_TRUE(open_web_page("https://example.org/a?id=1"));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("https://example.org/a?id=1\n"));
  ::setenv("PELORN_OPEN_URL_LOG", dir.filePath("no/such/folder/urls.log").toLocal8Bit().constData(), 1);
  EXPECT_FALSE(open_web_page("https://example.org/"));
  ::unsetenv("PELORN_OPEN_URL_LOG");
}

// The state letter and the parent of a process, from /proc; empty when
// there is no such process.
std::pair<QString, qint64> process_state(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QString stat = QString::fromLatin1(f.readAll());
  const QStringList after_name = stat.mid(stat.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
  return {after_name.value(0), after_name.value(1).toLongLong()};
}

// A calculator that writes its process id to a file on each start, then
// runs for the given time.
QString calculator_script(const QTemporaryDir& dir, const char* seconds) {
  const QString script = dir.filePath(QStringLiteral("calc-%1.sh").arg(seconds));
  write_file(script, QByteArray("#!/bin/sh\necho $$ >> '") + dir.filePath("started").toLocal8Bit() + "'\nexec sleep " +
                         seconds + "\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return script;
}

// The process ids the calculators wrote, once the count is reached.
QList<qint64> started_ids(const QTemporaryDir& dir, int count) {
  QList<qint64> ids;
  for (int i = 0; i < 500 && ids.size() < count; ++i) {
    QThread::msleep(10);
    QFile f(dir.filePath("started"));
    ids.clear();
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.isEmpty()) ids << line.toLongLong();
  }
  return ids;
}

// Waits until the child has ended, leaving it to be waited for.
void wait_for_end(qint64 pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

TEST(Calculator, OnlyOneCopyStartedAndOnlyOurOwnChildClosed) {
  QTemporaryDir dir;
  const QString script = calculator_script(dir, "30");
  ::setenv("PELORN_CALCULATOR", script.toLocal8Bit().constData(), 1);
  EXPECT_EQ(find_calculator(), script);
  ASSERT_TRUE(start_calculator());
  EXPECT_TRUE(calculator_running());
  EXPECT_TRUE(start_calculator());  // still running: no second copy
  const QList<qint64> ids = started_ids(dir, 1);
  ASSERT_EQ(ids.size(), 1);
  EXPECT_EQ(process_state(ids[0]).second, ::getpid());  // the program's own child
  close_calculator();
  wait_for_end(ids[0]);
  EXPECT_FALSE(calculator_running());
  EXPECT_TRUE(process_state(ids[0]).first.isEmpty());  // ended and waited for
  EXPECT_EQ(started_ids(dir, 1).size(), 1);
  ::unsetenv("PELORN_CALCULATOR");
}

// The user closes the calculator. Until the program looks again, its
// process number stays the program's (no other process can be given it);
// the look lets it go without signalling anything, and the next command
// starts a new calculator.
TEST(Calculator, OneThatHasEndedIsNeverSignalled) {
  QTemporaryDir dir;
  ::setenv("PELORN_CALCULATOR", calculator_script(dir, "0.1").toLocal8Bit().constData(), 1);
  ASSERT_TRUE(start_calculator());
  const QList<qint64> first = started_ids(dir, 1);
  ASSERT_EQ(first.size(), 1);
  for (int i = 0; i < 500 && process_state(first[0]).first != QLatin1String("Z"); ++i) QThread::msleep(10);
  EXPECT_EQ(process_state(first[0]), (std::pair<QString, qint64>{"Z", ::getpid()}));
  close_calculator();
  EXPECT_TRUE(process_state(first[0]).first.isEmpty());
  EXPECT_FALSE(calculator_running());
  ASSERT_TRUE(start_calculator());
  EXPECT_EQ(started_ids(dir, 2).size(), 2);
  close_calculator();
  ::unsetenv("PELORN_CALCULATOR");
}

// A calculator that does not end when asked to close: it says that it
// heard the request, through a pipe, and ends only when the user (here a
// thread of the test, once told) closes it. Closing the screen does not
// wait for it: had the close waited, the calculator would have ended and
// been waited for before the close returned. Until the program looks
// again it stays the program's child, never another's; the look lets it go.
TEST(Calculator, ClosingNeverWaitsForACalculatorThatIgnoresTheRequest) {
  QTemporaryDir dir;
  const QByteArray heard = dir.filePath("heard").toLocal8Bit(), go = dir.filePath("go").toLocal8Bit();
  ASSERT_EQ(::mkfifo(heard.constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(go.constData(), 0600), 0);
  const QString script = dir.filePath("stubborn.sh");
  write_file(script, "#!/bin/sh\n"
                     "trap 'echo > \"" + heard + "\"; read line < \"" + go + "\"; exit 0' TERM\n"
                     "echo $$ >> '" + dir.filePath("started").toLocal8Bit() + "'\n"
                     "while :; do sleep 0.2 & wait $!; done\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ::setenv("PELORN_CALCULATOR", script.toLocal8Bit().constData(), 1);
  ASSERT_TRUE(start_calculator());
  const QList<qint64> ids = started_ids(dir, 1);
  ASSERT_EQ(ids.size(), 1);
  std::thread user([&] {
    char line[8];
    const int in = ::open(heard.constData(), O_RDONLY);
    const bool told = in >= 0 && ::read(in, line, sizeof line) > 0;
    if (in >= 0) ::close(in);
    const int out = ::open(go.constData(), O_WRONLY);
    if (out >= 0 && (!told || ::write(out, "\n", 1) != 1)) ADD_FAILURE() << "the calculator could not be closed";
    if (out >= 0) ::close(out);
  });
  close_calculator();
  EXPECT_EQ(process_state(ids[0]).second, ::getpid());  // not waited for
  user.join();
  wait_for_end(ids[0]);
  EXPECT_EQ(process_state(ids[0]).first, QStringLiteral("Z"));
  EXPECT_FALSE(calculator_running());
  EXPECT_TRUE(process_state(ids[0]).first.isEmpty());
  EXPECT_EQ(started_ids(dir, 1).size(), 1);
  ::unsetenv("PELORN_CALCULATOR");
}

}  // namespace
}  // namespace pelorn
