// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the event-stream row: the fan-out in plain C on poll(), no
// Qt. GET /events keeps the connection as a stream; POST /switch/d<k>/toggle
// toggles line k, appends the trace line, writes the same state event to
// every stream and answers 200. Requests are taken whole at their blank line
// (the driver sends no bodies).
//
//   bare_fanout PORT TRACE_FILE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int trace = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 256))
    return 1;
  struct Conn {
    int fd;
    std::string in;
    bool stream = false;
  };
  std::vector<Conn> conns;
  bool on[8] = {};
  std::vector<pollfd> fds;
  for (;;) {
    fds.assign(1, {listener, POLLIN, 0});
    for (const Conn& c : conns) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        conns.push_back({fd, {}});
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Conn& c = conns[i - 1];
      char buf[4096];
      const ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      if (c.stream) continue;
      c.in.append(buf, static_cast<std::size_t>(n));
      for (std::size_t end; (end = c.in.find("\r\n\r\n")) != std::string::npos;) {
        const std::string head = c.in.substr(0, end);
        c.in.erase(0, end + 4);
        if (head.rfind("GET /events", 0) == 0) {
          static const char kHead[] = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n";
          (void)!::write(c.fd, kHead, sizeof kHead - 1);
          c.stream = true;
          break;
        }
        const std::size_t d = head.find("/switch/d");
        if (d != std::string::npos && head.rfind("POST", 0) == 0) {
          const int k = head[d + 9] - '0';
          on[k] = !on[k];
          char line[32], event[160];
          const int ln = std::snprintf(line, sizeof line, "%s 888 %d\n",
                                       on[k] ? "SetPortBit" : "ClrPortBit", k);
          (void)!::write(trace, line, static_cast<std::size_t>(ln));
          const int en = std::snprintf(
              event, sizeof event,
              "event: state\ndata: {\"id\":\"switch-d%d\",\"value\":%s,\"state\":\"%s\"}\n\n", k,
              on[k] ? "true" : "false", on[k] ? "ON" : "OFF");
          for (const Conn& s : conns)
            if (s.stream && s.fd >= 0) (void)!::send(s.fd, event, en, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        static const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        (void)!::send(c.fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
      }
    }
    std::erase_if(conns, [](const Conn& c) { return c.fd < 0; });
  }
}
