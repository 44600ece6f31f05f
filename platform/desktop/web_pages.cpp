#include "platform/desktop/web_pages.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <cstdlib>

namespace pelorn {

bool open_web_page(const QString& address) {
  if (const char* log = std::getenv("PELORN_OPEN_URL_LOG"); log && *log) {
    QFile f(QString::fromLocal8Bit(log));
    if (!f.open(QIODevice::Append | QIODevice::Text)) return false;
    return f.write((address + QLatin1Char('\n')).toUtf8()) > 0;
  }
  return QDesktopServices::openUrl(QUrl(address));
}

}  // namespace pelorn
