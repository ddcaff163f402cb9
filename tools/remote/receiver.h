// SPDX-License-Identifier: GPL-3.0-or-later
// The IR receiver played on a pseudo-terminal.
//
// VirtualReceiver creates a pty pair.  The program under test opens the
// slave (slavePath()) as if it were the receiver's serial port; we write the
// codes into the master, one character every 10/2400 s, from a dedicated
// sender thread with absolute deadlines, so press() never blocks the caller.
//
// How the pty is handled (measured on Linux 6.x):
//  * Bytes written to the master while nobody has the slave open are kept
//    in the slave's input queue and handed to whoever opens it next, even
//    minutes later; tcflush() on the master does not reach them.
//  * Once the last slave fd closes, the master polls POLLHUP for ever and
//    read() returns EIO, so a plain poll loop on the master would spin.
//  * A reader that set TIOCEXCL (QSerialPort does) and dies without
//    TIOCNXCL leaves the slave locked: every later open() by a normal user
//    fails with EBUSY for as long as the master lives.
// So we keep a slave fd of our own, opened before anyone else can.  With it
// the master never hangs up, and through it we can flush stale input, clear
// a leftover exclusive lock and restore raw termios whenever the last reader
// goes.  Who else has the slave open is followed with inotify (IN_OPEN /
// IN_CLOSE on the device node).  Codes pressed while nobody reads are
// dropped, as a real receiver's would be.  Whatever the reader writes to
// the port is read from the master and discarded, so it never blocks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace irlpt::remote {

// One character of 8N1 (start + 8 data + stop bit) at 2400 baud.
inline constexpr std::chrono::nanoseconds kCharTime{10'000'000'000LL / 2400};
// A code starts no sooner than this after the previous one started; an IR
// frame takes about that long, so a real receiver cannot go any faster.
inline constexpr std::chrono::milliseconds kMinCodeInterval{70};
// Held buttons repeat their code at this interval (and after this delay).
inline constexpr std::chrono::milliseconds kRepeatInterval{110};

class VirtualReceiver {
 public:
  struct Stats {
    std::uint64_t codesSent = 0;     // codes written completely
    std::uint64_t codesDropped = 0;  // no reader, queue full or port full
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesDrained = 0;  // written by the reader, discarded
  };

  // Called from the sender thread; keep them short (e.g. post to the GUI).
  struct Listener {
    std::function<void(bool present)> readerChanged;
    std::function<void(std::string_view code)> codeSent;
  };

  // Throws std::system_error if the pty cannot be set up.
  VirtualReceiver();
  ~VirtualReceiver();
  VirtualReceiver(const VirtualReceiver&) = delete;
  VirtualReceiver& operator=(const VirtualReceiver&) = delete;

  // e.g. "/dev/pts/3"
  const std::string& slavePath() const { return slavePath_; }

  // Queues one transmission of `code`. Returns false if the queue is full.
  bool press(std::string_view code);

  // True while some other process has the slave open.
  bool readerPresent() const { return present_.load(); }

  Stats stats() const;

  // Replaces the listener; once this returns the old one is never called.
  void setListener(Listener listener);

 private:
  void run();
  bool transmit(const std::string& code);
  // Waits until something happens or `deadline` (CLOCK_MONOTONIC ns,
  // negative = no deadline) passes, then handles it.
  void waitAndHandle(std::int64_t deadline);
  void handleInotify();
  void drainMaster();
  void readerGone();
  void notifyReader(bool present);

  std::string slavePath_;
  int master_ = -1;
  int slave_ = -1;  // our own, see above
  int inotify_ = -1;
  int wake_ = -1;  // eventfd

  mutable std::mutex mutex_;
  std::deque<std::string> queue_;

  std::mutex listenerMutex_;
  Listener listener_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> present_{false};
  int openers_ = 0;  // sender thread only
  std::atomic<std::uint64_t> codesSent_{0}, codesDropped_{0}, bytesSent_{0}, bytesDrained_{0};

  std::thread thread_;
};

}  // namespace irlpt::remote
