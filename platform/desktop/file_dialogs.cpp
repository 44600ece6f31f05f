#include "platform/desktop/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pelorn {
namespace {

bool is_folder(const QString& folder) { return !folder.isEmpty() && QFileInfo(folder).isDir(); }

}  // namespace

QString dialog_start_folder(const QString& last) {
  if (is_folder(last)) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (is_folder(documents)) return documents;
  return QDir::homePath();
}

}  // namespace pelorn
