// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_pty.h"

#include <fcntl.h>
#include <pty.h>    // openpty
#include <stdio.h>  // rename
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace irlpt::test {

Pty::Pty() {
  char name[128];
  termios raw{};
  cfmakeraw(&raw);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  path_ = name;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Programs the tests start must not inherit either side: a pty whose
  // master a child still holds never hangs up when the test closes it.
  for (int fd : {master_, slave_}) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

Pty::~Pty() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void Pty::write(const std::string& bytes) {
  std::size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + off, bytes.size() - off);
    if (n > 0)
      off += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
      throw std::runtime_error("pty write");
    else
      ::usleep(200);
  }
}

void Pty::closeMaster() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

std::string Pty::drain() {
  std::string out;
  char buf[4096];
  ssize_t n;
  while (master_ >= 0 && (n = ::read(master_, buf, sizeof buf)) > 0) out.append(buf, n);
  return out;
}

bool Repoint(const std::string& link, const std::string& target) {
  const std::string tmp = link + ".new";
  ::unlink(tmp.c_str());
  return ::symlink(target.c_str(), tmp.c_str()) == 0 && ::rename(tmp.c_str(), link.c_str()) == 0;
}

}  // namespace irlpt::test
