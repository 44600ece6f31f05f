// The system's short-date format, in the letters d, M and y (other
// characters are separators). PELORN_SHORT_DATE_FORMAT=<format> stands in
// for the system's format (tests, and users who want another one).
#pragma once

#include <QString>

namespace pelorn {

QString short_date_format();

}  // namespace pelorn
