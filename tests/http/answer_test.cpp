// SPDX-License-Identifier: GPL-3.0-or-later
// The status lines the web face writes itself (with the rest of an answer,
// in one piece) are Qt HttpServer's own, byte for byte: a server here writes
// Qt's line for each status and the face's after it, and a client compares
// the two. A status the face does not know is left to Qt.
#include <gtest/gtest.h>

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

#include "answer.h"
#include "test_pty.h"

namespace irlpt::http {
namespace {

// Answers GET /NNN with Qt's status line for NNN, and the face's as the body.
class StatusLines : public QAbstractHttpServer {
 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const auto status = static_cast<Status>(request.url().path().mid(1).toInt());
    QHttpServerResponder r = makeResponder(request, socket);
    const QByteArray own = StatusLine(status);
    r.writeStatusLine(status);
    r.writeHeader("Content-Length", QByteArray::number(own.size()));
    r.writeBody(own);
    return true;
  }
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}
};

TEST(AnswerStatusLine, IsQtHttpServersOwnForEveryStatusTheFaceAnswers) {
  StatusLines server;
  auto* listener = new QTcpServer(&server);
  ASSERT_TRUE(listener->listen(QHostAddress::LocalHost));
  server.bind(listener);
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, listener->serverPort());
  ASSERT_TRUE(client.waitForConnected(3000));
  const Status known[] = {Status::Ok,
                          Status::Accepted,
                          Status::NoContent,
                          Status::SeeOther,
                          Status::BadRequest,
                          Status::Unauthorized,
                          Status::Forbidden,
                          Status::NotFound,
                          Status::MethodNotAllowed,
                          Status::Conflict,
                          Status::PayloadTooLarge,
                          Status::UriTooLong,
                          Status::MisdirectedRequest,
                          Status::RequestHeaderFieldsTooLarge,
                          Status::ServiceUnavailable};
  for (const Status status : known) {
    const int code = static_cast<int>(status);
    client.write("GET /" + QByteArray::number(code) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    ASSERT_TRUE(test::WaitFor([&] {
      answer += client.readAll();
      return answer.count("HTTP/1.1 ") == 2;
    })) << code
        << ": " << answer.toStdString();
    const QByteArray qtLine = answer.left(answer.indexOf("\r\n") + 2);
    const QByteArray ownLine = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(ownLine.toStdString(), qtLine.toStdString()) << code;
  }
  EXPECT_TRUE(StatusLine(Status::ImATeapot).isEmpty());
}

}  // namespace
}  // namespace irlpt::http
