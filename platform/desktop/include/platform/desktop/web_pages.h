// Web pages opened in the user's browser. With PELORN_OPEN_URL_LOG=<file>
// set, each address is appended to that file instead (tests and outside
// checks); the call then fails only when the file cannot be written.
#pragma once

#include <QString>

namespace pelorn {

// False when the page could not be handed to the browser.
bool open_web_page(const QString& address);

}  // namespace pelorn
