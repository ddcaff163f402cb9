// SPDX-License-Identifier: GPL-3.0-or-later
// A load generator for the throughput row: CONNECTIONS kept-alive
// connections, each sending the next POST as soon as its answer is in, until
// REQUESTS answers have come; prints the requests per second. One thread on
// poll(), so that the client is not what is measured.
//
//   http_load PORT REQUESTS CONNECTIONS PATH
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int port = std::atoi(argv[1]), total = std::atoi(argv[2]), count = std::atoi(argv[3]);
  const std::string request = std::string("POST ") + argv[4] +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + argv[1] +
                              "\r\nContent-Length: 0\r\n\r\n";
  struct Conn {
    int fd;
    std::string in;
  };
  std::vector<Conn> conns;
  std::vector<pollfd> fds;
  const int one = 1;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    conns.push_back({fd, {}});
    fds.push_back({fd, POLLIN, 0});
  }
  const auto start = std::chrono::steady_clock::now();
  int sent = 0, answered = 0, bad = 0;
  for (Conn& c : conns)
    if (sent < total) {
      (void)!::write(c.fd, request.data(), request.size());
      ++sent;
    }
  while (answered < total) {
    if (::poll(fds.data(), fds.size(), 5000) <= 0) break;
    for (std::size_t i = 0; i < conns.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      Conn& c = conns[i];
      char buf[16384];
      const ssize_t n = ::read(c.fd, buf, sizeof buf);
      if (n <= 0) return 1;
      c.in.append(buf, static_cast<std::size_t>(n));
      for (;;) {  // every whole answer in the buffer
        const std::size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) break;
        std::size_t length = 0;
        const std::size_t cl = c.in.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) length = std::strtoul(&c.in[cl + 16], nullptr, 10);
        if (c.in.size() < end + 4 + length) break;
        bad += c.in.compare(0, 12, "HTTP/1.1 200") != 0;
        c.in.erase(0, end + 4 + length);
        ++answered;
        if (sent < total) {
          (void)!::write(c.fd, request.data(), request.size());
          ++sent;
        }
      }
    }
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("RESULT requests=%d seconds=%.4f per_second=%.0f bad=%d\n", answered, s, answered / s,
              bad);
  return answered == total && bad == 0 ? 0 : 1;
}
