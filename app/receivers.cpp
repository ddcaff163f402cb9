// SPDX-License-Identifier: GPL-3.0-or-later
#include "receivers.h"

#include "lirc_receiver.h"
#include "ms_comm.h"

namespace irlpt {

Receivers MakeReceivers(const Options& options) {
  Receivers r;
  if (options.lirc.empty()) {
    const QString device = QString::fromStdString(options.serial);
    r.MSComm1 = std::make_unique<MSComm>(device);
    r.MSComm2 = std::make_unique<MSComm>(device);
    return r;
  }
  const QString socket = options.lirc == "default" ? LircReceiver::DefaultSocket()
                                                   : QString::fromLocal8Bit(options.lirc.c_str());
  auto main = std::make_unique<LircReceiver>(socket, options.lircRepeats);
  auto capture = std::make_unique<LircReceiver>(socket, options.lircRepeats);
  capture->shareReports(*main);
  r.MSComm1 = std::move(main);
  r.MSComm2 = std::move(capture);
  return r;
}

}  // namespace irlpt
