// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A kernel IR receiver played by a pipe, for RcReceiver's opener: each open
// makes a new pipe whose read end the receiver reads as the device (of the
// kind given) and whose write end the test writes the kernel's records into.
// Unplugging closes the write end (the receiver reads the end of the
// stream, as it reads ENODEV from a device that is gone); while `present`
// is false an open is refused as the missing device it is.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "rc_device.h"
#include "rc_receiver.h"

namespace irlpt::test {

class PipeRc {
 public:
  explicit PipeRc(RcKind kind = RcKind::LircScancode) : kind_(kind) {}
  ~PipeRc() { unplug(); }
  PipeRc(const PipeRc&) = delete;
  PipeRc& operator=(const PipeRc&) = delete;

  RcReceiver::Opener opener() {
    return [this](const std::string& path) {
      ++opens;
      lastPath = path;
      RcOpened opened;
      if (!present) {
        opened.refusal = refusal;
        opened.error = ENOENT;
        return opened;
      }
      int fds[2];
      if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        opened.refusal = RcRefusal::Other;
        opened.error = errno;
        return opened;
      }
      unplug();
      writeEnd_ = fds[1];
      opened.fd = fds[0];
      opened.kind = kind_;
      opened.rcDir = rcDir;
      opened.noProtocols = noProtocols;
      return opened;
    };
  }

  void write(const std::string& bytes) const {
    if (writeEnd_ >= 0) (void)!::write(writeEnd_, bytes.data(), bytes.size());
  }
  void unplug() {
    if (writeEnd_ >= 0) ::close(writeEnd_);
    writeEnd_ = -1;
  }

  bool present = true;
  RcRefusal refusal = RcRefusal::Missing;  // given while not present
  int opens = 0;
  // What the opener says of the receiver's protocols.
  std::string rcDir;
  bool noProtocols = false;
  std::string lastPath;

 private:
  RcKind kind_;
  int writeEnd_ = -1;
};

}  // namespace irlpt::test
