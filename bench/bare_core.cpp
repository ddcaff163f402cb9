// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for a headless run: a trivial QtCore program that does what a
// receiver without windows must (a socket notifier on the serial pty, a
// 300 ms timer) and nothing else. Writes one line to TRACE once it is ready,
// as irlpt writes its first port-trace line.
//
//   bare_core PTY TRACE
#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PTY TRACE\n", argv[0]);
    return 2;
  }
  QCoreApplication app(argc, argv);
  const int fd = ::open(argv[1], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 1;
  QSocketNotifier notifier(fd, QSocketNotifier::Read);
  char buffer[1024];
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
  });
  QTimer collector;
  collector.start(300);
  if (FILE* trace = std::fopen(argv[2], "w")) {
    std::fputs("ready\n", trace);
    std::fclose(trace);
  }
  return QCoreApplication::exec();
}
