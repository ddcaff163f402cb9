// SPDX-License-Identifier: GPL-3.0-or-later
#include "receivers.h"

#include "lirc_receiver.h"
#include "ms_comm.h"
#include "rc_receiver.h"

namespace irlpt {

Receivers MakeReceivers(const Options& options) {
  Receivers r;
  if (!options.rc.empty()) {
    const QString device = QString::fromLocal8Bit(options.rc.c_str());
    auto main = std::make_unique<RcReceiver>(device, false);
    auto capture = std::make_unique<RcReceiver>(device, false);
    capture->shareReports(*main);
    r.main = std::move(main);
    r.capture = std::move(capture);
    return r;
  }
  if (options.lirc.empty()) {
    const QString device = QString::fromStdString(options.serial);
    r.main = std::make_unique<MSComm>(device);
    r.capture = std::make_unique<MSComm>(device);
    return r;
  }
  const QString socket = options.lirc == "default" ? LircReceiver::DefaultSocket()
                                                   : QString::fromLocal8Bit(options.lirc.c_str());
  auto main = std::make_unique<LircReceiver>(socket, options.lircRepeats);
  auto capture = std::make_unique<LircReceiver>(socket, options.lircRepeats);
  capture->shareReports(*main);
  r.main = std::move(main);
  r.capture = std::move(capture);
  return r;
}

}  // namespace irlpt
