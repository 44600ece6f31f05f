#include "platform/desktop/install_manifest.h"

#include <QFile>
#include <QTextStream>

namespace pelorn {

std::optional<QString> read_install_value(const QString& manifest_file, const QString& section,
                                          const QString& name) {
  QFile file(manifest_file);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  bool in_section = false;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';'))) continue;
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
      in_section = trimmed.mid(1, trimmed.size() - 2) == section;
      continue;
    }
    if (!in_section) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && line.left(eq).trimmed() == name) return line.mid(eq + 1);
  }
  return std::nullopt;
}

}  // namespace pelorn
