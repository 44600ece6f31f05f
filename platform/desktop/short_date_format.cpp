#include "platform/desktop/short_date_format.h"

#include <QLocale>
#include <cstdlib>

namespace pelorn {

QString short_date_format() {
  if (const char* env = std::getenv("PELORN_SHORT_DATE_FORMAT"); env && *env) return QString::fromUtf8(env);
  return QLocale::system().dateFormat(QLocale::ShortFormat);
}

}  // namespace pelorn
