// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the HTTP benchmark: the least a program on the same Qt event
// loop can do for the same job. One QTcpServer; a request is taken as whole
// at its blank line (the driver sends no bodies), POST /switch/d<k>/toggle
// toggles line k, appends the same trace line irlpt writes and answers 200;
// GET /events keeps the connection and gets "event: state" on each change.
// No Qt HttpServer, no JSON, no checks: a floor, not a server.
//
//   bare_http_switch PORT TRACE_FILE
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <vector>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  const int trace = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool on[8] = {};
  std::vector<QTcpSocket*> streams;
  std::map<QTcpSocket*, QByteArray> pending;  // what each client sent, not yet answered
  QTcpServer server;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      QObject::connect(s, &QTcpSocket::disconnected, s, [&, s] {
        std::erase(streams, s);
        pending.erase(s);
        s->deleteLater();
      });
      QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
        QByteArray& in = pending[s];
        in += s->readAll();
        qsizetype end;
        while ((end = in.indexOf("\r\n\r\n")) >= 0) {
          const QByteArray head = in.left(end);
          in.remove(0, end + 4);
          if (head.startsWith("GET /events")) {
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n");
            streams.push_back(s);
            continue;
          }
          const qsizetype d = head.indexOf("/switch/d");
          if (d >= 0 && head.startsWith("POST")) {
            const int k = head[d + 9] - '0';
            on[k] = !on[k];
            const QByteArray line = QByteArray(on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " +
                                    QByteArray::number(k) + "\n";
            (void)!::write(trace, line.data(), line.size());
            const QByteArray event = "event: state\ndata: {\"line\":" + QByteArray::number(k) +
                                     ",\"state\":\"" + (on[k] ? "ON" : "OFF") + "\"}\n\n";
            for (QTcpSocket* stream : streams) stream->write(event);
          }
          s->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
        }
      });
    }
  });
  if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(atoi(argv[1])))) return 1;
  return app.exec();
}
