// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's own IR decoding (rc-core) as a receiver, for --rc DEVICE|auto:
// /dev/lircN in scancode mode or an IR receiver's /dev/input/eventN
// (rc_device.h opens and checks it; rc_decode.h turns its records into
// presses). No daemon and no remote's configuration: every button of a
// protocol the kernel decodes is one whole code, "nec:0x408" (rc_decode.h).
//
// The descriptor is read on the event loop (a notifier, non-blocking reads,
// at most kReadChunk bytes a turn), never blocking it. Like lircd's receiver
// (lirc_receiver.h) it delivers whole keys, drops a held key's repeats unless
// asked for, and stays open while the device is away: a device missing at
// the start, unplugged (a read fails with ENODEV, or the stream ends) or not
// yet permitted is said once, tried again every kRetryMs without a word, and
// said once more when presses come again. A path that is no IR receiver at
// all is said once and the receiver stays closed. "auto" is looked up in
// /sys/class/rc at each try, and the receiver it found is named.

#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "rc_decode.h"
#include "rc_device.h"
#include "receive_dispatch.h"
#include "receiver.h"

namespace irlpt {

class RcReceiver : public Receiver {
  Q_OBJECT
 public:
  static constexpr int kRetryMs = 3000;            // as lircd's receiver tries again
  static constexpr std::size_t kMaxWaiting = 64;   // keys; more in a flood are dropped
  static constexpr qint64 kReadChunk = 64 * 1024;  // bytes read per turn of the event loop

  // How a device is opened (OpenRcDevice; a test opens a pipe instead).
  using Opener = std::function<RcOpened(const std::string& path)>;

  // `device`: a device path, or "auto" for the first receiver in
  // `sysClassRc`.
  RcReceiver(QString device, bool passRepeats, QObject* parent = nullptr,
             Opener opener = OpenRcDevice, std::string sysClassRc = "/sys/class/rc");
  ~RcReceiver() override;

  // The two windows' receivers tell the user of a missing device once
  // between them, not once each.
  void shareReports(RcReceiver& other);

  // The device in use or last tried ("auto" resolved), empty before.
  const QString& devicePath() const { return path_; }
  bool deviceOpen() const { return device_.fd >= 0; }
  // The next try while the device is away (tests shorten it).
  QTimer& retryTimer() { return retry_; }

  void open() override;
  void close() override;
  // Open as asked, also while the device is away and it tries again.
  bool isOpen() const override { return open_; }
  bool receiving() const override { return open_ && deviceOpen(); }
  int waiting() const override { return static_cast<int>(keys_.size()); }
  // Exactly one key while any wait.
  Code take() override;
  bool deliversWholeKeys() const override { return true; }
  bool fedByDaemon() const override { return false; }
  // How often the key last taken was repeated so far (0: a new press), as
  // lircd's repeat count; whether repeats are presses of their own (as with
  // --lirc-repeats); and whether a held key's repeats are handed over (for a
  // long press) rather than dropped.
  unsigned takenRepeat() const override { return takenRepeat_; }
  bool repeatsArePresses() const override { return passRepeats_; }
  void setRepeatsWanted(bool wanted) override { repeatsWanted_ = wanted; }

 private:
  struct Reports {
    std::optional<RcRefusal> told;  // the trouble last said, until presses come again
    bool goneTold = false;
    QString named;  // the receiver "auto" was last said to find
    bool grabTold = false;
    bool protocolsTold = false;
  };

  void openNow();
  void refuse(const RcOpened& opened);
  void read();
  void gone();
  void closeDevice();
  void take(const std::vector<RcPress>& found);
  QString refusalText(const RcOpened& opened) const;

  QString spec_;  // as given: a path or "auto"
  QString path_;
  bool passRepeats_;
  Opener opener_;
  std::string sysClassRc_;
  bool open_ = false;
  RcOpened device_;
  std::unique_ptr<QSocketNotifier> readable_;
  QTimer retry_;
  LircScancodeDecoder lirc_;
  InputEventDecoder input_;
  std::deque<std::pair<Code, unsigned>> keys_;  // each with its repeat count
  unsigned takenRepeat_ = 0;
  bool repeatsWanted_ = false;
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
  ReceiveDispatch dispatch_;
};

}  // namespace irlpt
