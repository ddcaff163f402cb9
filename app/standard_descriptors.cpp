// SPDX-License-Identifier: GPL-3.0-or-later
#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace irlpt {

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, the lower ones being open already.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened < 0) return;  // no /dev/null: nothing better can be done
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace irlpt
