// The bounded download, against a server on the loopback interface: each
// way it can end, from the answer that arrives whole to the service that
// never answers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/desktop/download.h"
#include "platform/testing/canned_http_server.h"

namespace pelorn {
namespace {

using testing::CannedAnswer;
using testing::CannedHttpServer;
using Outcome = DownloadResult::Outcome;

class QtCore : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "desktop_network_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
};
const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtCore);

constexpr int kLimitMs = 300;  // short: only the silent server waits for it
// For a server that answers at once: room for a loaded machine or the sanitizers.
constexpr int kAmpleLimitMs = 20000;
constexpr qint64 kMaxBytes = 1000;

TEST(Download, EndsInOneOutcomeEachWay) {
  // A second server stands for another service on the same machine.
  CannedHttpServer elsewhere([](const QByteArray&) { return CannedAnswer::json("[]"); });
  const QByteArray other_host = "http://localhost:" + elsewhere.base().mid(elsewhere.base().lastIndexOf(':') + 1);
  CannedHttpServer server([&](const QByteArray& target) {
    if (target == "/ok") return CannedAnswer::json(R"([{"data":"01/10/2026","valor":"1.07"}])");
    if (target == "/moved") return CannedAnswer::redirect_to("/ok");
    if (target == "/elsewhere") return CannedAnswer::redirect_to(other_host + "/ok");
    if (target == "/error") return CannedAnswer::with_status(500, "falhou");
    if (target == "/missing") return CannedAnswer::with_status(404, "{}");
    if (target == "/large") return CannedAnswer::json(QByteArray(kMaxBytes + 1, ' '));
    if (target == "/large-in-chunks") return CannedAnswer::in_chunks(QByteArray(kMaxBytes * 3, ' '));
    if (target == "/cut-short") return CannedAnswer::interrupted("[{\"data\"");
    if (target == "/trickle") return CannedAnswer::stalled("[{\"data\"");
    if (target == "/other-port") return CannedAnswer::redirect_to(elsewhere.base() + "/ok");
    if (target.startsWith("/loop")) return CannedAnswer::redirect_to("/loop" + target.mid(5) + "x");
    if (target == "/refused") return CannedAnswer::with_status(400, R"({"erro":{"detail":"inválido"}})");
    if (target == "/bad-gzip") {
      CannedAnswer a = CannedAnswer::json("not gzip at all");
      a.extra_headers += "Content-Encoding: gzip\r\n";
      return a;
    }
    return CannedAnswer::hang();
  });
  const struct {
    const char* path;
    Outcome outcome;
    int status;
    QByteArray detail;
    QByteArray body;
    bool answer_started;
  } cases[] = {
      {"/ok", Outcome::Ok, 200, {}, R"([{"data":"01/10/2026","valor":"1.07"}])", true},
      {"/moved", Outcome::Ok, 200, {}, R"([{"data":"01/10/2026","valor":"1.07"}])", true},  // within the service
      {"/elsewhere", Outcome::Redirected, 302, "localhost", {}, false},
      {"/loop", Outcome::Redirected, 302, "127.0.0.1", {}, false},  // five followed, the sixth not
      {"/other-port", Outcome::Redirected, 302, "http://127.0.0.1:" + other_host.mid(other_host.lastIndexOf(':') + 1), {},
       false},
      {"/error", Outcome::HttpError, 500, {}, "falhou", true},
      {"/missing", Outcome::HttpError, 404, {}, "{}", true},
      {"/refused", Outcome::HttpError, 400, {}, R"({"erro":{"detail":"inválido"}})", true},
      {"/large", Outcome::TooLarge, 200, {}, {}, true},
      // No length to refuse it by: counted as it arrives.
      {"/large-in-chunks", Outcome::TooLarge, 200, {}, {}, true},
      {"/cut-short", Outcome::Interrupted, 200, {}, {}, true},
      {"/bad-gzip", Outcome::Unreadable, 200, {}, {}, true},  // the toolkit's "Decompression failed"

      {"/trickle", Outcome::TimedOut, 200, {}, {}, true},
      {"/silent", Outcome::TimedOut, 0, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const DownloadResult r = download_and_wait(QUrl(QString::fromLatin1(server.base() + c.path)), kLimitMs, kMaxBytes);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.http_status, c.status);
    if (!c.detail.isEmpty()) {
      EXPECT_EQ(r.detail, QString::fromLatin1(c.detail));
    }
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.answer_started, c.answer_started);
  }
  EXPECT_TRUE(elsewhere.requests().isEmpty());  // the redirect was never followed
  EXPECT_EQ(server.requests().count("/loopxxxxx"), 1);
  EXPECT_EQ(server.requests().count("/loopxxxxxx"), 0);
}

TEST(Download, NoServiceListeningIsNoNetwork) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  const DownloadResult r =
      download_and_wait(QUrl(QStringLiteral("http://127.0.0.1:%1/dados").arg(port)), kLimitMs, kMaxBytes);
  EXPECT_EQ(r.outcome, Outcome::NoNetwork);
}

// A proxy that cannot be reached is told apart from the service, and named.
TEST(Download, AProxyThatFailsIsNamed) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  // The loopback never goes through a proxy: a name the proxy would look up.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), port));
  const DownloadResult r =
      download_and_wait(QUrl(QStringLiteral("http://servico.invalid/dados")), kLimitMs, kMaxBytes);
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  EXPECT_EQ(r.outcome, Outcome::ProxyFailed) << r.detail.toStdString();
  EXPECT_EQ(r.proxy, QStringLiteral("127.0.0.1:%1").arg(port));
}

// HTTPS to something that speaks no TLS: the handshake fails, nothing falls
// back to plain text, and no certificate is to blame.
TEST(Download, FailedHandshakeIsNoHttps) {
  QTcpServer plain;
  ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
  QObject::connect(&plain, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = plain.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, [s] {
      s->readAll();
      s->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
      s->disconnectFromHost();
    });
  });
  const DownloadResult r = download_and_wait(QUrl(QStringLiteral("https://127.0.0.1:%1/dados").arg(plain.serverPort())),
                                             kAmpleLimitMs, kMaxBytes);
  EXPECT_EQ(r.outcome, Outcome::NotHttp) << r.detail.toStdString();
  EXPECT_TRUE(r.body.isEmpty());
}
// What a server says as the connection opens, what it answers a request
// with, and whether it then closes the connection.
struct Talk {
  QByteArray greeting;
  QByteArray answer;
  bool closes = true;
};

void talks(QTcpSocket* s, const Talk& t) {
  if (!t.greeting.isEmpty()) s->write(t.greeting);
  QObject::connect(s, &QTcpSocket::readyRead, s, [s, t] {
    s->readAll();
    if (!t.answer.isEmpty()) s->write(t.answer);
    if (t.closes) s->disconnectFromHost();
  });
}

// A server that answers something that is not HTTP is told as such, not as
// a connection cut short; one that closes without a word still is that.
TEST(Download, AServerThatDoesNotSpeakHttpIsToldAsSuch) {
  const struct {
    const char* name;
    Talk talk;
    Outcome outcome;
  } cases[] = {
      {"mail server", {{}, "220 mail.example ESMTP\r\n"}, Outcome::NotHttp},
      {"stays open", {{}, "garbage\r\n\r\n", false}, Outcome::NotHttp},
      {"greets first", {"SSH-2.0-OpenSSH_9.2\r\n", {}, false}, Outcome::NotHttp},
      {"closes without a word", {}, Outcome::Interrupted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [&] { talks(server.nextPendingConnection(), c.talk); });
    const DownloadResult r = download_and_wait(
        QUrl(QStringLiteral("http://127.0.0.1:%1/dados").arg(server.serverPort())), kAmpleLimitMs, kMaxBytes);
    EXPECT_EQ(r.outcome, c.outcome) << r.detail.toStdString();
    EXPECT_TRUE(r.body.isEmpty());
  }
}

// A certificate for 127.0.0.1 (valid 2000 to 2100), trusted by the test alone.
constexpr char kKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgHaxFB34EvM0A/b4L\n"
    "Fr0wjhMABYkJCsM5TKxpVSFFka2hRANCAAQJ/O/vpcP0jzpstbDnPQlpanPos4iF\n"
    "CNaXx1tXXJJ177Tg1BKkRJK7PzF0jKsyybMn7zb56ql5f8ufZ1hnL2wf\n"
    "-----END PRIVATE KEY-----\n";
constexpr char kCertificate[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w\n"
    "LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEwMDAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM\n"
    "CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABAn87++lw/SPOmy1\n"
    "sOc9CWlqc+iziIUI1pfHW1dcknXvtODUEqREkrs/MXSMqzLJsyfvNvnqqXl/y59n\n"
    "WGcvbB+jQzBBMA8GA1UdEQQIMAaHBH8AAAEwDwYDVR0TAQH/BAUwAwEB/zAdBgNV\n"
    "HQ4EFgQUp9WMd03tDScPtZhJMqhtDNj1kQUwCgYIKoZIzj0EAwIDSAAwRQIhAJ0q\n"
    "3cXb8WtODw8OvB62l9H/zT1Tku447tkHoy8BlAd7AiBrRg1ajnmOHqRWWmjaH/Ts\n"
    "EA2dfoyWYhjSZ6vUrhsQOg==\n"
    "-----END CERTIFICATE-----\n";

// HTTPS whose secure connection holds, with other words than HTTP's inside;
// the same server with a certificate the program does not trust.
TEST(Download, ASecureServerThatDoesNotSpeakHttpIsToldAsSuch) {
  const QSslCertificate certificate{QByteArray(kCertificate)};
  QSslConfiguration served = QSslConfiguration::defaultConfiguration();
  served.setLocalCertificate(certificate);
  served.setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec));
  const QSslConfiguration system = QSslConfiguration::defaultConfiguration();
  for (const bool trusted : {true, false}) {
    SCOPED_TRACE(trusted ? "trusted" : "not trusted");
    QSslConfiguration client = system;
    if (trusted) client.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(client);
    QSslServer server;
    server.setSslConfiguration(served);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&] {
      talks(server.nextPendingConnection(), {{}, "220 mail.example ESMTP\r\n"});
    });
    const DownloadResult r = download_and_wait(
        QUrl(QStringLiteral("https://127.0.0.1:%1/dados").arg(server.serverPort())), kAmpleLimitMs, kMaxBytes);
    QSslConfiguration::setDefaultConfiguration(system);
    EXPECT_EQ(r.outcome, trusted ? Outcome::NotHttp : Outcome::TlsError) << r.detail.toStdString();
  }
}


TEST(Download, CancelEndsARunningDownload) {
  CannedHttpServer server([](const QByteArray&) { return CannedAnswer::hang(); });
  Download d(QUrl(QString::fromLatin1(server.base() + "/dados")), 60000, kMaxBytes);
  std::optional<DownloadResult> result;
  QObject::connect(&d, &Download::finished, [&](const DownloadResult& r) { result = r; });
  d.start();
  ASSERT_TRUE(d.running());
  // Cancelled once the request has reached the server.
  while (server.requests().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  d.cancel();
  while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_EQ(result->outcome, Outcome::Cancelled);
  EXPECT_FALSE(d.running());
}

}  // namespace
}  // namespace pelorn
