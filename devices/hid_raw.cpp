// SPDX-License-Identifier: GPL-3.0-or-later
#include "hid_raw.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace irlpt {

int KernelHidRaw::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  return fd >= 0 ? fd : -errno;
}

// Report number 0 (the board has no report IDs): the kernel leaves byte 0 and
// puts the board's 8 bytes after it.
int KernelHidRaw::getFeature(int fd, hid_relay::Report& report) {
  report.fill(0);
  if (::ioctl(fd, HIDIOCGFEATURE(report.size()), report.data()) < 0) return errno;
  return 0;
}

int KernelHidRaw::setFeature(int fd, const hid_relay::Report& report) {
  hid_relay::Report copy = report;  // (the ioctl's argument is not const)
  if (::ioctl(fd, HIDIOCSFEATURE(copy.size()), copy.data()) < 0) return errno;
  return 0;
}

int KernelHidRaw::drain(int fd) {
  char buffer[64];
  for (int n = 0; n < 16; ++n) {  // bounded: a device that floods still lets the loop run
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) continue;
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return got == 0 ? ENODEV : errno;
  }
  return 0;
}

void KernelHidRaw::close(int fd) { ::close(fd); }

}  // namespace irlpt
