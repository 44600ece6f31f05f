// One download from a web service, held within bounds: HTTPS with the
// system's certificate checks (never switched off), the proxy settings of
// the program (use_system_proxy), a time limit for the whole transfer, a
// cap on the size of the answer, and at most a few redirects, followed
// only within the address's own service (same scheme, host and port). A
// download can be cancelled while it runs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

class QAbstractSocket;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace pelorn {

struct DownloadResult {
  enum class Outcome {
    Ok,          // the body is the service's answer (HTTP 2xx)
    HttpError,   // the service answered with an error status (http_status)
    NoNetwork,    // no connection could be made: no network, host unknown, refused
    Interrupted,  // the connection ended before the answer was whole
    ProxyFailed,  // the proxy could not be reached or refused the request (proxy: which)
    TlsError,     // the secure connection failed: the service's certificate was not trusted
    NotHttp,      // the server at the address answers something that is not HTTP: other words than HTTP's,
                  // or, for HTTPS, no secure connection at all (a handshake that fails with no certificate
                  // to blame) or one with other words than HTTP's inside
    Redirected,   // a redirect not followed (http_status; detail: the host, or the scheme, host and port
                  // when only those changed; the service's own host for one redirect too many)
    TimedOut,     // the time limit passed (answer_started: while the answer was arriving)
    TooLarge,    // the answer passed the size cap
    Cancelled,   // cancel() was called
    Unreadable,  // the answer came but could not be read: its compression broken, the protocol's rules not kept
    Unsupported,  // the address's scheme is not HTTP or HTTPS, or the request is one the service cannot take
    Other,       // anything else (network_error: the network layer's code; detail: its words, in English)
  };
  Outcome outcome = Outcome::Other;
  int http_status = 0;
  QByteArray body;  // the answer, also of an HTTP error (within the cap)
  QString detail;
  QString proxy;              // "host:port" of the proxy in use, if any
  int network_error = 0;      // the network layer's code of a failure (QNetworkReply::NetworkError)
  bool answer_started = false;  // some of the answer had arrived
};

// Makes every later download use the system's proxy settings; called once
// at the program's start.
void use_system_proxy();

class Download : public QObject {
  Q_OBJECT
 public:
  // Nothing happens until start().
  Download(const QUrl& url, int time_limit_ms, qint64 max_bytes, QObject* parent = nullptr);
  ~Download() override;

  void start();
  // Ends a running download with Outcome::Cancelled; nothing when none runs.
  void cancel();
  bool running() const { return reply_ != nullptr || look_ != nullptr; }

 signals:
  // Once per start(), whatever the outcome.
  void finished(const pelorn::DownloadResult& result);

 private:
  void ends_with(DownloadResult::Outcome outcome, const QString& detail = {});
  void request(const QUrl& url);
  void on_ready_read();
  void on_finished();
  void look_at_server(const DownloadResult& result);
  void end_look(bool not_http);
  void emit_finished(DownloadResult result);
  QString proxy_in_use() const;

  QUrl url_;
  int time_limit_ms_;
  qint64 max_bytes_;
  QNetworkAccessManager* manager_;
  QTimer* timer_;
  QNetworkReply* reply_ = nullptr;  // while a download runs
  QByteArray body_;
  int redirects_ = 0;
  bool answer_started_ = false;
  bool certificate_refused_ = false;
  // While the server is looked at (look_at_server): the connection, what it
  // answered so far, and the result to give when it speaks HTTP after all.
  QAbstractSocket* look_ = nullptr;
  QByteArray look_answer_;
  DownloadResult look_result_;
  // Why the download was stopped from here, when it was.
  bool stopped_ = false;
  DownloadResult::Outcome stop_outcome_ = DownloadResult::Outcome::Other;
  QString stop_detail_;
};

// Runs a download to its end in a local event loop (for callers without a
// window, such as the command line).
DownloadResult download_and_wait(const QUrl& url, int time_limit_ms, qint64 max_bytes);

}  // namespace pelorn
