#include "platform/desktop/download.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace pelorn {
namespace {

constexpr int kMaxRedirects = 5;

int port_of(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// Scheme, host and port: a redirect may move within the service, never to
// another one, nor from HTTPS down to HTTP.
bool same_service(const QUrl& a, const QUrl& b) {
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port_of(a) == port_of(b);
}

DownloadResult::Outcome outcome_of(QNetworkReply::NetworkError error, bool answer_started) {
  using E = QNetworkReply::NetworkError;
  using O = DownloadResult::Outcome;
  switch (error) {
    case E::RemoteHostClosedError:
      return O::Interrupted;
    case E::ConnectionRefusedError:
    case E::HostNotFoundError:
    case E::TimeoutError:
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
    case E::UnknownNetworkError:
      return answer_started ? O::Interrupted : O::NoNetwork;
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
      return O::ProxyFailed;
    case E::SslHandshakeFailedError:
      return O::TlsError;
    case E::TooManyRedirectsError:
    case E::InsecureRedirectError:
      return O::Redirected;
    // An answer of a status that is no error (those that are come as
    // HttpError) whose content could not be read: compressed wrongly
    // ("Decompression failed"), or against the protocol's rules.
    case E::UnknownContentError:
    case E::ProtocolFailure:
      return O::Unreadable;
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
      return O::Unsupported;
    default:
      return O::Other;
  }
}

// Whether the first bytes of an answer are other than an HTTP status line's.
bool contradicts_http(const QByteArray& answer) {
  return !answer.isEmpty() && !QByteArrayLiteral("HTTP/").startsWith(answer.left(5));
}

}  // namespace

Download::Download(const QUrl& url, int time_limit_ms, qint64 max_bytes, QObject* parent)
    : QObject(parent),
      url_(url),
      time_limit_ms_(time_limit_ms),
      max_bytes_(max_bytes),
      manager_(new QNetworkAccessManager(this)),
      timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] {
    // Out of time while the server is looked at: what the download found stands.
    if (look_) end_look(false);
    else ends_with(DownloadResult::Outcome::TimedOut);
  });
}

Download::~Download() {
  if (look_) {
    look_->disconnect(this);
    look_->abort();
  }
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
}

void Download::start() {
  if (reply_) return;
  body_.clear();
  stopped_ = false;
  redirects_ = 0;
  answer_started_ = false;
  certificate_refused_ = false;
  request(url_);
  timer_->start(time_limit_ms_);
}

void Download::request(const QUrl& url) {
  QNetworkRequest request(url);
  // Redirects are looked at here, one by one: each within the service, and
  // a few at most.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setRawHeader("Accept", "application/json, text/csv, */*");
  reply_ = manager_->get(request);
  connect(reply_, &QNetworkReply::readyRead, this, &Download::on_ready_read);
  connect(reply_, &QNetworkReply::finished, this, &Download::on_finished);
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300 && status < 400) return;  // a redirect's own answer is not the answer
    answer_started_ = true;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > max_bytes_) ends_with(DownloadResult::Outcome::TooLarge);
  });
  connect(reply_, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
    // Never ignored: the handshake fails. Only the words are kept.
    if (errors.isEmpty()) return;
    certificate_refused_ = true;
    stop_detail_ = errors.first().errorString();
  });
}

QString Download::proxy_in_use() const {
  // The loopback is never reached through a proxy.
  if (QHostAddress(url_.host()).isLoopback() || url_.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return {};
  QNetworkProxy proxy = manager_->proxy();
  if (proxy.type() == QNetworkProxy::DefaultProxy) {
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url_));
    proxy = proxies.isEmpty() ? QNetworkProxy::applicationProxy() : proxies.first();
  }
  if (proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy || proxy.hostName().isEmpty())
    return {};
  return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}

void Download::cancel() {
  if (look_) {
    look_result_ = {};
    look_result_.outcome = DownloadResult::Outcome::Cancelled;
    end_look(false);
    return;
  }
  ends_with(DownloadResult::Outcome::Cancelled);
}

void Download::ends_with(DownloadResult::Outcome outcome, const QString& detail) {
  if (!reply_ || stopped_) return;
  stopped_ = true;
  stop_outcome_ = outcome;
  if (!detail.isEmpty()) stop_detail_ = detail;
  reply_->abort();  // finished() follows
}

void Download::on_ready_read() {
  if (!reply_ || stopped_) return;
  const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 && status < 400) return;
  answer_started_ = true;
  body_ += reply_->readAll();
  if (body_.size() > max_bytes_) ends_with(DownloadResult::Outcome::TooLarge);
}

void Download::on_finished() {
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  DownloadResult r;
  r.http_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  r.answer_started = answer_started_;
  if (!stopped_ && r.http_status >= 300 && r.http_status < 400) {
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    const QUrl target = location.isValid() ? reply->url().resolved(location.toUrl()) : QUrl();
    if (target.isValid() && same_service(url_, target) && redirects_ < kMaxRedirects) {
      ++redirects_;
      body_.clear();
      request(target);
      return;
    }
    stopped_ = true;
    stop_outcome_ = DownloadResult::Outcome::Redirected;
    // Where to: the host; on the same host another scheme or port, whole.
    const bool same_host = target.host().compare(url_.host(), Qt::CaseInsensitive) == 0;
    stop_detail_ = target.host().isEmpty() || (same_host && !same_service(url_, target))
                       ? target.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                       : target.host();
  }
  if (stopped_) {
    r.outcome = stop_outcome_;
    r.detail = stop_detail_;
  } else {
    body_ += reply->readAll();
    if (body_.size() > max_bytes_) {
      r.outcome = DownloadResult::Outcome::TooLarge;
    } else if (r.http_status >= 300) {
      r.outcome = DownloadResult::Outcome::HttpError;
      r.body = body_;
    } else if (reply->error() != QNetworkReply::NoError) {
      r.outcome = outcome_of(reply->error(), answer_started_);
      r.network_error = static_cast<int>(reply->error());
      r.detail = stop_detail_.isEmpty() || r.outcome != DownloadResult::Outcome::TlsError ? reply->errorString()
                                                                                         : stop_detail_;
    } else if (r.http_status >= 200 || r.http_status == 0) {
      r.outcome = DownloadResult::Outcome::Ok;
      r.body = body_;
    }
  }
  // Through a proxy, a connection that cannot be made is the proxy's.
  if (r.outcome == DownloadResult::Outcome::NoNetwork || r.outcome == DownloadResult::Outcome::ProxyFailed) {
    r.proxy = proxy_in_use();
    if (!r.proxy.isEmpty()) r.outcome = DownloadResult::Outcome::ProxyFailed;
  }
  // A handshake that fails with no certificate to blame: what answers there
  // speaks no TLS (or none the program takes), whatever it is.
  if (r.outcome == DownloadResult::Outcome::TlsError && !certificate_refused_) r.outcome = DownloadResult::Outcome::NotHttp;
  // The network layer closes the connection on an answer that is not HTTP
  // and tells only the close, as of a server that closed without a word:
  // what the server answers is looked at to tell them apart (on a direct
  // connection only: through a proxy it is the proxy that answers).
  if (r.outcome == DownloadResult::Outcome::Interrupted && !r.answer_started &&
      r.network_error == QNetworkReply::RemoteHostClosedError && proxy_in_use().isEmpty()) {
    look_at_server(r);
    return;
  }
  emit_finished(r);
}

void Download::emit_finished(DownloadResult result) {
  timer_->stop();
  body_.clear();
  stop_detail_.clear();
  emit finished(result);
}

// Asks the server the same, on a connection of its own, and reads the first
// bytes of its answer: the download ends as NotHttp where they are not the
// start of an HTTP answer, else with result, within the download's time
// limit.
void Download::look_at_server(const DownloadResult& result) {
  look_result_ = result;
  look_answer_.clear();
  const bool secure = url_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  QSslSocket* secure_socket = secure ? new QSslSocket(this) : nullptr;
  look_ = secure_socket ? static_cast<QAbstractSocket*>(secure_socket) : new QTcpSocket(this);
  look_->setProxy(QNetworkProxy::NoProxy);
  QByteArray target = url_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (!target.startsWith('/')) target.prepend('/');
  const QByteArray ask = "GET " + target + " HTTP/1.1\r\nHost: " +
                         url_.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() +
                         "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  const auto send = [this, ask] { look_->write(ask); };
  connect(look_, &QAbstractSocket::readyRead, this, [this] {
    look_answer_ += look_->readAll();
    if (contradicts_http(look_answer_)) end_look(true);
    else if (look_answer_.size() >= 5) end_look(false);
  });
  connect(look_, &QAbstractSocket::disconnected, this, [this] { end_look(contradicts_http(look_answer_)); });
  connect(look_, &QAbstractSocket::errorOccurred, this, [this] { end_look(contradicts_http(look_answer_)); });
  if (secure_socket) {
    // The certificate is checked as the download checks it: never ignored.
    connect(secure_socket, &QSslSocket::encrypted, this, send);
    secure_socket->connectToHostEncrypted(url_.host(), static_cast<quint16>(port_of(url_)));
  } else {
    connect(look_, &QAbstractSocket::connected, this, send);
    look_->connectToHost(url_.host(), static_cast<quint16>(port_of(url_)));
  }
}

void Download::end_look(bool not_http) {
  if (!look_) return;
  QAbstractSocket* socket = look_;
  look_ = nullptr;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
  DownloadResult r = look_result_;
  if (not_http) r.outcome = DownloadResult::Outcome::NotHttp;
  emit_finished(r);
}

DownloadResult download_and_wait(const QUrl& url, int time_limit_ms, qint64 max_bytes) {
  Download download(url, time_limit_ms, max_bytes);
  DownloadResult result;
  bool done = false;
  QEventLoop loop;
  QObject::connect(&download, &Download::finished, &loop, [&](const DownloadResult& r) {
    result = r;
    done = true;
    loop.quit();
  });
  download.start();
  if (!done) loop.exec();
  return result;
}

}  // namespace pelorn

namespace pelorn {

void use_system_proxy() { QNetworkProxyFactory::setUseSystemConfiguration(true); }

}  // namespace pelorn
