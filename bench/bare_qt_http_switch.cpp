// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the HTTP rows: bare Qt HttpServer doing the same job as the
// web face's POST /switch/d<k>/toggle, and no more: a route that toggles
// line k, appends the trace line irlpt writes and answers the line's state
// as JSON. No guard, no access check, no event stream.
//
//   bare_qt_http_switch PORT TRACE_FILE
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QHttpServer>
#include <QHttpServerResponse>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  const int trace = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  static bool on[8] = {};
  QHttpServer server;
  server.route("/switch/d<arg>/toggle", QHttpServerRequest::Method::Post, [trace](int k) {
    if (k < 0 || k > 7) return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
    on[k] = !on[k];
    const QByteArray line =
        QByteArray(on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " + QByteArray::number(k) + "\n";
    (void)!::write(trace, line.data(), static_cast<size_t>(line.size()));
    return QHttpServerResponse("application/json",
                               "{\"id\":\"switch-d" + QByteArray::number(k) +
                                   "\",\"value\":" + (on[k] ? "true" : "false") + ",\"state\":\"" +
                                   (on[k] ? "ON" : "OFF") + "\"}\n");
  });
  if (!server.listen(QHostAddress::LocalHost, static_cast<quint16>(atoi(argv[1])))) return 1;
  return app.exec();
}
