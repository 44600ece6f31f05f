// Why a download of the SELIC series failed, in the words the dialog and
// the command line show: what happened (no connection, an answer cut
// short, the proxy, the time limit, the service's own error, a redirect not
// followed) and, where the user can do something, what.
#pragma once

#include <QUrl>
#include <cstdint>
#include <string>

namespace pelorn {
struct DownloadResult;
}

namespace pelorn::shell::selic {

// `desde`: the first month asked for (a service that finds none of them
// answers HTTP 404).
std::string texto_falha_download(const DownloadResult& r, const QUrl& endereco, int limite_ms, std::int32_t desde);

}  // namespace pelorn::shell::selic
