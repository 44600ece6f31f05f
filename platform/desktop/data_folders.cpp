#include "platform/desktop/data_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <vector>

namespace pelorn {
namespace {


// The owner told is the item's, or, for a folder that could not be made,
// that of the folder it was to be made in.
FolderFault fault(FolderFault::Kind kind, const QString& item, int error) {
  FolderFault f;
  f.kind = kind;
  f.item = item;
  f.error = error;
  const QString owned = kind == FolderFault::Kind::NotCreated ? QFileInfo(item).path() : item;
  struct stat st {};
  if (::stat(QFile::encodeName(owned).constData(), &st) == 0) f.owner = other_owner(st.st_uid);
  return f;
}

// Walks the folder's path from its root: each folder of it must be one
// (a link to a folder is), reachable, and, with `create`, is made where
// missing; the folder itself must then take new files.
FolderFault check(const QString& folder, bool create) {
  using Kind = FolderFault::Kind;
  const QString whole = QDir::cleanPath(QDir(folder).absolutePath());
  const QStringList parts = whole.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString path;
  QString above = QStringLiteral("/");
  for (const QString& part : parts) {
    path += QLatin1Char('/') + part;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return fault(Kind::NotAFolder, path, ENOTDIR);
      above = path;
      continue;
    }
    const int error = errno;
    if (error == EACCES) return fault(Kind::NotWritable, above, EACCES);  // the folder above cannot be searched
    // A link that leads nowhere, or into a loop, stands where the folder must be.
    struct stat link {};
    if (::lstat(name.constData(), &link) == 0) return fault(Kind::NotAFolder, path, error);
    if (error != ENOENT) return fault(Kind::NotCreated, path, error);
    if (!create) return {};
    if (::mkdir(name.constData(), 0777) != 0 && errno != EEXIST) return fault(Kind::NotCreated, path, errno);
    if (::stat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return fault(Kind::NotAFolder, path, ENOTDIR);
    above = path;
  }
  if (create && ::access(QFile::encodeName(whole).constData(), W_OK | X_OK) != 0) {
    const int error = errno;
    return fault(Kind::NotWritable, whole, error);
  }
  return {};
}

}  // namespace

QString other_owner(uid_t owner) {
  if (owner == ::geteuid()) return {};
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(owner);
}

QString program_folder() {
  QString f = QCoreApplication::applicationDirPath();
  while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
  return f;
}

QString user_data_root() {
  QString f = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  while (f.size() > 1 && f.endsWith(QLatin1Char('/'))) f.chop(1);
  return f;
}

bool ensure_folder(const QString& folder) { return QDir().mkpath(folder); }

FolderFault make_folder(const QString& folder) { return check(folder, true); }

FolderFault folder_in_the_way(const QString& folder) { return check(folder, false); }

}  // namespace pelorn
