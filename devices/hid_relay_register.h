// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A USB HID relay board (16c0:05df, "USBRelayN") as the data register,
// through hidraw: bit k drives relay k+1; bits at or above the board's
// number of relays drive nothing (said once, as for the serial board).
//
// The board is found by the kernel's sysfs files (hid_relay_discovery.h):
// the one board there is, or the one with the serial asked for
// (--relay-board hid:ABCDE); once in use, its serial is the one looked for
// again. Every write sends a set feature report for each relay whose state
// differs from what the board last reported (one report for all when all
// change the same way), then reads the state back: a relay the board does
// not report as sent is said (the write fails, so the outputs' health shows
// it; the next write sends what still differs).
//
// Nothing blocks the event loop: the device is opened without blocking and
// the ioctls end within a USB control transfer (a board that lets one time
// out is not asked again until it is plugged in anew). Its descriptor is watched,
// so a board unplugged is noticed at once, not at the next write; from then
// on (and while no board was found at all) a timer looks for it again at
// growing intervals up to kMaxPollMs. Found again, it is said, and PortIo
// writes the lines' state to it (DataRegister::reportBack).

#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <set>
#include <string>

#include "hid_raw.h"
#include "hid_relay_discovery.h"
#include "port_io.h"

namespace irlpt {

class HidRelayRegister : public DataRegister {
 public:
  static constexpr int kFirstPollMs = 250;
  static constexpr int kMaxPollMs = 2000;

  // `serial`: the board to use; empty: the only board there is.
  explicit HidRelayRegister(std::string serial,
                            std::unique_ptr<HidRaw> raw = std::make_unique<KernelHidRaw>(),
                            HidRelayPlaces places = {});
  ~HidRelayRegister() override;

  // Looks for the board; never fails here, so that PortIo keeps writing:
  // a board that is not there yet makes the first write fail with why.
  bool Open(std::int16_t address, std::string* message) override;
  bool Write(std::uint8_t data, std::string* message) override;
  std::string Notice() const override;

  bool connected() const { return fd_ >= 0; }
  // The look-up timer's interval while it runs, 0 while it does not.
  int pollInterval() const { return poll_.isActive() ? poll_.interval() : 0; }
  // Runs the look-up now, as the timer does.
  void pollNow() { poll(); }

 private:
  bool connect();
  void poll();
  void startPolling();
  void lose(int err);  // closes the board and starts looking for it again
  bool apply(std::string* message);
  void onReadable();
  std::string label() const;
  std::string lostText(int err) const;
  std::string mismatchText(std::uint8_t reported) const;
  std::string whyNotFound(const HidDiscovery& found);  // sets absent_
  std::string deviceFault(const FoundHidBoard& board) const;

  std::string serial_;  // asked for, or the board's once it was used
  bool serialGiven_;
  std::unique_ptr<HidRaw> raw_;
  HidRelayPlaces places_;
  QTimer poll_;
  std::unique_ptr<QSocketNotifier> watch_;
  int fd_ = -1;
  FoundHidBoard board_;      // the board in use, or last used
  std::uint8_t wanted_ = 0;  // the latest byte written
  std::uint8_t known_ = 0;   // the relays' states as the board last reported them
  std::string reason_;       // why there is no board now
  std::string said_;         // the last reason said (by PortIo or here) while looking
  bool failing_ = false;     // the last write failed, or the board was lost since
  bool absent_ = true;       // reason_ is only that no such board is plugged in
  // HID devices that let an ioctl time out: not asked again (each ask would
  // hold the event loop for the kernel's USB timeout) until replugged, when
  // the kernel names the device anew.
  std::set<std::string> hung_;
};

}  // namespace irlpt
