// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a serial port looks like from outside a program: whether the program
// has it open, Qt SerialPort's lock file for it, and the terminal's
// exclusive mode (TIOCEXCL), which makes the next open fail for any user
// but root.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <string>

namespace irlpt::test {

// Whether process `pid` holds `path` open (readable for root or the same user).
inline bool HoldsOpen(qint64 pid, const std::string& path) {
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot))
    if (QFile::symLinkTarget(fds + '/' + fd) == QString::fromStdString(path)) return true;
  return false;
}

// Qt SerialPort's lock file for a device below /dev.
inline QString LockFileOf(const std::string& device) {
  QString name = QString::fromStdString(device).mid(5);  // without "/dev/"
  name.replace('/', '_');
  return QStringLiteral("/var/lock/LCK..") + name;
}

// Whether the terminal at `path` is in exclusive mode.
inline bool Exclusive(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;  // EBUSY: exclusive, and we are not root
  int exclusive = 0;
  const bool got = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
  ::close(fd);
  return !got || exclusive != 0;
}

}  // namespace irlpt::test
