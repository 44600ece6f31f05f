// Test helper: an HTTP server on the loopback interface that answers each
// request with a canned answer chosen by its path and query. An answer may
// also be no answer at all (the connection stays open and silent, as a
// service that hangs), an answer sent in chunks without a length, or one
// cut short (the connection closes before the length it announced, or
// stays open and silent).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <utility>

namespace pelorn::testing {

struct CannedAnswer {
  int status = 200;
  QByteArray body;
  QByteArray extra_headers;  // "Name: value\r\n" lines
  bool silent = false;       // never answer
  bool chunked = false;      // "Transfer-Encoding: chunked", no Content-Length
  bool cut_short = false;    // announces twice the body's length, sends the body, closes
  bool stalls = false;       // as cut short, but the connection stays open and silent

  static CannedAnswer with_status(int status, QByteArray body) { return {status, std::move(body), {}}; }
  static CannedAnswer json(QByteArray body) { return {200, std::move(body), "Content-Type: application/json\r\n"}; }
  static CannedAnswer redirect_to(const QByteArray& location) { return {302, {}, "Location: " + location + "\r\n"}; }
  static CannedAnswer hang() { return {0, {}, {}, true}; }
  static CannedAnswer in_chunks(QByteArray body) {
    CannedAnswer a = json(std::move(body));
    a.chunked = true;
    return a;
  }
  static CannedAnswer stalled(QByteArray body) {
    CannedAnswer a = json(std::move(body));
    a.cut_short = a.stalls = true;
    return a;
  }
  static CannedAnswer interrupted(QByteArray body) {
    CannedAnswer a = json(std::move(body));
    a.cut_short = true;
    return a;
  }
};

class CannedHttpServer {
 public:
  using Answers = std::function<CannedAnswer(const QByteArray& target)>;

  explicit CannedHttpServer(Answers answers) : answers_(std::move(answers)) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        open_.append(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { reads(socket); });
      }
    });
  }
  ~CannedHttpServer() {
    for (const QPointer<QTcpSocket>& s : open_)
      if (s) s->abort();
  }
  CannedHttpServer(const CannedHttpServer&) = delete;
  CannedHttpServer& operator=(const CannedHttpServer&) = delete;

  // "http://127.0.0.1:<port>", without a trailing slash.
  QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(server_.serverPort()); }
  // The request targets (path and query) in the order they came.
  const QList<QByteArray>& requests() const { return requests_; }

 private:
  void reads(QTcpSocket* socket) {
    QByteArray& pending = pending_[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> first_line = pending.left(pending.indexOf("\r\n")).split(' ');
    const QByteArray target = first_line.size() > 1 ? first_line[1] : QByteArray();
    pending_.remove(socket);
    requests_.append(target);
    const CannedAnswer a = answers_(target);
    if (a.silent) return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(a.status) + " Canned\r\n" + a.extra_headers;
    if (a.chunked) {
      response += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
      for (qsizetype at = 0; at < a.body.size(); at += 4096) {
        const QByteArray chunk = a.body.mid(at, 4096);
        response += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
      }
      response += "0\r\n\r\n";
    } else {
      const qsizetype length = a.cut_short ? a.body.size() * 2 + 10 : a.body.size();
      response += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" + a.body;
    }
    socket->write(response);
    if (!a.stalls) socket->disconnectFromHost();
  }

  Answers answers_;
  QTcpServer server_;
  QList<QPointer<QTcpSocket>> open_;
  QHash<QTcpSocket*, QByteArray> pending_;
  QList<QByteArray> requests_;
};

}  // namespace pelorn::testing
