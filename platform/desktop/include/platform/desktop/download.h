// One download from a web service, held within bounds: HTTPS with the
// system's certificate checks (never switched off), the system's proxy
// settings, a time limit for the whole transfer, a cap on the size of the
// answer, and redirects followed only within the address's own service
// (same scheme, host and port). A download can be cancelled while it runs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace pelorn {

struct DownloadResult {
  enum class Outcome {
    Ok,          // the body is the service's answer (HTTP 2xx)
    HttpError,   // the service answered with an error status (http_status)
    NoNetwork,   // no connection could be made: no network, host unknown, refused, proxy
    TlsError,    // the secure connection failed (certificate not trusted, handshake)
    Redirected,  // the service sent the request elsewhere (detail: where)
    TimedOut,    // the time limit passed
    TooLarge,    // the answer passed the size cap
    Cancelled,   // cancel() was called
    Other,       // anything else (detail: the network layer's words)
  };
  Outcome outcome = Outcome::Other;
  int http_status = 0;
  QByteArray body;
  QString detail;
};

class Download : public QObject {
  Q_OBJECT
 public:
  // Nothing happens until start().
  Download(const QUrl& url, int time_limit_ms, qint64 max_bytes, QObject* parent = nullptr);
  ~Download() override;

  void start();
  // Ends a running download with Outcome::Cancelled; nothing when none runs.
  void cancel();
  bool running() const { return reply_ != nullptr; }

 signals:
  // Once per start(), whatever the outcome.
  void finished(const pelorn::DownloadResult& result);

 private:
  void ends_with(DownloadResult::Outcome outcome, const QString& detail = {});
  void on_ready_read();
  void on_finished();

  QUrl url_;
  int time_limit_ms_;
  qint64 max_bytes_;
  QNetworkAccessManager* manager_;
  QTimer* timer_;
  QNetworkReply* reply_ = nullptr;  // while a download runs
  QByteArray body_;
  // Why the download was stopped from here, when it was.
  bool stopped_ = false;
  DownloadResult::Outcome stop_outcome_ = DownloadResult::Outcome::Other;
  QString stop_detail_;
};

// Runs a download to its end in a local event loop (for callers without a
// window, such as the command line).
DownloadResult download_and_wait(const QUrl& url, int time_limit_ms, qint64 max_bytes);

}  // namespace pelorn
