#include "platform/desktop/download.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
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

}  // namespace

Download::Download(const QUrl& url, int time_limit_ms, qint64 max_bytes, QObject* parent)
    : QObject(parent),
      url_(url),
      time_limit_ms_(time_limit_ms),
      max_bytes_(max_bytes),
      manager_(new QNetworkAccessManager(this)),
      timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { ends_with(DownloadResult::Outcome::TimedOut); });
}

Download::~Download() {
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
    if (!errors.isEmpty()) stop_detail_ = errors.first().errorString();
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

void Download::cancel() { ends_with(DownloadResult::Outcome::Cancelled); }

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
  timer_->stop();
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
  body_.clear();
  stop_detail_.clear();
  emit finished(r);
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
