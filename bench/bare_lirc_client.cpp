// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for LIRC reception: a plain socket client of lircd (connect,
// read, split lines, toggle, write the trace line), no Qt.
//
//   bare_lirc_client SOCKET TRACE
//
// A key "KEY_<k>" (k 0-7) with repeat count 0 toggles line k.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SOCKET TRACE\n", argv[0]);
    return 2;
  }
  const int trace = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT, 0644);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, argv[1], sizeof a.sun_path - 1);
  if (trace < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 1;
  const char start[] = "PortOut 888 0\n";
  if (::write(trace, start, sizeof start - 1) < 0) return 1;
  bool on[8] = {};
  std::string pending;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      char code[32], repeat[16], button[64], remote[64];
      if (std::sscanf(pending.substr(0, nl).c_str(), "%31s %15s %63s %63s", code, repeat, button,
                      remote) != 4)
        continue;
      if (std::strcmp(repeat, "00") != 0 || std::strncmp(button, "KEY_", 4) != 0) continue;
      const int k = button[4] - '0';
      if (k < 0 || k > 7 || button[5] != '\0') continue;
      on[k] = !on[k];
      char line[32];
      const int len =
          std::snprintf(line, sizeof line, "%s 888 %d\n", on[k] ? "SetPortBit" : "ClrPortBit", k);
      if (::write(trace, line, static_cast<std::size_t>(len)) < 0) return 1;
    }
  }
  return 0;
}
