// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys decoded by lircd, taken from its Unix socket, as a receiver:
// every receiver LIRC supports (USB, a Raspberry Pi's IR pin, TV cards)
// works through it.
//
// Why a plain Unix socket and lircd's line protocol rather than lirc_client's
// lirc_nextcode(): the socket is driven by the program's one event loop
// (a notifier, no blocking read, no thread), the client library's config
// file (~/.lircrc) plays no part, and a lost daemon is noticed as the end of
// the stream. A plain socket rather than QLocalSocket, so that a run without
// --mqtt maps no network library at all. Only the rule for "--lirc default"
// follows the client library: LIRC_SOCKET_PATH, else LIRC's own default path.
//
// open() connects, close() disconnects, so the
// hand-over between the windows keeps one connection. While open but not
// connected (no socket, nobody listening, lircd gone) it tries again every
// kRetryMs, telling the user once, and once more when keys work again.
//
// Each key is one whole code "<button> <remote>"; a held key's repeats are
// dropped unless asked for (--lirc-repeats: presses of their own; long
// presses looked for: handed over as repeats, takenRepeat()). `arrived` is never raised again while
// its handler runs (receive_dispatch.h): keys that arrive meanwhile wait, so each is matched on its
// own.

#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <memory>
#include <utility>

#include "lirc_lines.h"
#include "receive_dispatch.h"
#include "receiver.h"

namespace irlpt {

class LircReceiver : public Receiver {
  Q_OBJECT
 public:
  static constexpr int kRetryMs = 3000;
  static constexpr std::size_t kMaxWaiting = 64;   // keys; more in a flood are dropped
  static constexpr qint64 kReadChunk = 64 * 1024;  // bytes read per turn of the event loop

  // The socket "--lirc default" stands for.
  static QString DefaultSocket();

  LircReceiver(QString socketPath, bool passRepeats, QObject* parent = nullptr);
  ~LircReceiver() override;

  // The two windows' receivers tell the user of a missing lircd once between
  // them, not once each.
  void shareReports(LircReceiver& other);

  const QString& socketPath() const { return path_; }
  bool connected() const { return fd_ >= 0; }

  void open() override;
  void close() override;
  // Open as the window asked, also while lircd is away and it retries.
  bool isOpen() const override { return open_; }
  // Connected to lircd: keys can come.
  bool receiving() const override { return open_ && connected(); }
  // Keys waiting.
  int waiting() const override { return static_cast<int>(keys_.size()); }
  // Exactly one key while any wait.
  Code take() override;
  bool deliversWholeKeys() const override { return true; }
  unsigned takenRepeat() const override { return takenRepeat_; }
  bool repeatsArePresses() const override { return passRepeats_; }
  void setRepeatsWanted(bool wanted) override { repeatsWanted_ = wanted; }

 private:
  void connectNow();
  void onConnected();
  void onUnreachable(int error);
  void onDisconnected();
  void closeSocket();
  void read();
  void take(const std::vector<LircKey>& found);
  QString unreachableText(int error) const;

  QString path_;
  bool passRepeats_;
  int fd_ = -1;  // connected to lircd
  std::unique_ptr<QSocketNotifier> readable_;
  QTimer retry_;
  QTimer replyLimit_;  // a reply block that does not end is given up
  LircLineReader reader_;
  std::deque<std::pair<Code, unsigned>> keys_;  // each with its repeat count
  unsigned takenRepeat_ = 0;
  bool repeatsWanted_ = false;
  bool open_ = false;
  bool replyTold_ = false;  // this connection's unending reply was told
  // The user heard that keys do not come; tell when they do again.
  std::shared_ptr<bool> told_ = std::make_shared<bool>(false);
  ReceiveDispatch dispatch_;
};

}  // namespace irlpt
