// SPDX-License-Identifier: GPL-3.0-or-later
// The reference for the latency benchmark: the least a program can do for the
// same job. Polls the serial device, collects what arrives, empties the
// collection every 300 ms, compares it with eight codes and appends the port
// call to the trace, as irlpt's --parallel-trace does. No Qt, no window.
//
//   bare_receiver DEVICE TRACE_FILE CODE0 ... CODE7
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 11) {
    std::fprintf(stderr, "usage: %s DEVICE TRACE_FILE CODE0 ... CODE7\n", argv[0]);
    return 2;
  }
  const int trace = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (trace < 0 || fd < 0) {
    std::perror("open");
    return 1;
  }
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::cfsetispeed(&t, B2400);
  ::cfsetospeed(&t, B2400);
  ::tcsetattr(fd, TCSANOW, &t);

  std::string codes[8];
  for (int k = 0; k < 8; ++k) codes[k] = argv[3 + k];
  bool on[8] = {};
  auto line = [&](const std::string& s) { (void)!::write(trace, s.data(), s.size()); };
  line("PortOut 888 0\n");

  using Clock = std::chrono::steady_clock;
  auto nextTick = Clock::now() + std::chrono::milliseconds(300);
  std::string text;
  char buf[1024];
  for (;;) {
    const auto now = Clock::now();
    if (now >= nextTick) {
      text.clear();
      nextTick += std::chrono::milliseconds(300);
      continue;
    }
    pollfd p{fd, POLLIN, 0};
    const int wait =
        static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now).count());
    if (::poll(&p, 1, wait) <= 0) continue;
    if (p.revents & (POLLHUP | POLLERR)) return 0;
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > 4096) continue;
    for (int k = 0; k < 8; ++k) {
      if (codes[k] != text) continue;
      on[k] = !on[k];
      line(std::string(on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " + std::to_string(k) + "\n");
    }
  }
}
