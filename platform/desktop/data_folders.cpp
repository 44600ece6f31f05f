#include "platform/desktop/data_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace pelorn {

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

}  // namespace pelorn
