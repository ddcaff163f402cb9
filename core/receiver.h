// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine needs of a receiver: something that can be opened and
// closed, into which bytes (or, for a decoding daemon such as lircd, whole
// keys) arrive, and which says so. The real receivers are MSComm (a serial
// receiver, devices/ms_comm.h), LircReceiver (lircd's keys,
// devices/lirc_receiver.h) and RcReceiver (the kernel's decoding,
// devices/rc_receiver.h); tests use fakes (tests/support/fakes.h). The
// capture window reads its receiver through the serial control's API, an
// adapter over this one (serial_control.h).
//
// Its states, for whoever follows the receiver's health (each change of
// receiving() is one receivingChanged):
// - closed: as made, after close(), after an open() that failed (its
//   message() says why), and after a device that vanished (lost());
// - open: isOpen() after an open() that worked; receiving() once it can
//   deliver, which for a receiver fed by a daemon (lircd) is while it is
//   connected to it (it stays open, and tries again, while the daemon is
//   away);
// - lost: it stopped receiving by itself, not asked to (the device vanished
//   or stopped answering and is closed now, or the daemon went away and
//   receiving() is false until it is back). In this order: message(),
//   receivingChanged(false), lost().

#include <QObject>
#include <QString>

#include "advice.h"
#include "channel_table.h"

namespace irlpt {

class Receiver : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Opening an open receiver, or closing a closed one, changes nothing.
  virtual void open() = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Open and able to deliver (see above).
  virtual bool receiving() const { return isOpen(); }
  // What waits to be taken: bytes, or whole keys (deliversWholeKeys()).
  virtual int waiting() const = 0;
  // Takes what waits: every waiting byte (at least one while any wait),
  // byte for byte; or exactly one whole key.
  virtual Code take() = 0;
  // Whether the receiver frames the codes itself (a decoding daemon such as
  // lircd): then waiting() counts whole keys and each take() is exactly one
  // of them, to be matched on its own rather than collected. A serial
  // receiver delivers bytes.
  virtual bool deliversWholeKeys() const { return false; }
  // Whether a daemon (lircd) decodes for it, whose connection is the
  // devices' health too; the kernel's decoding (--rc) delivers whole keys
  // without one.
  virtual bool fedByDaemon() const { return deliversWholeKeys(); }
  // Whole keys: how often the key last taken was repeated so far by a held
  // button (0: a new press; lircd's repeat count). A receiver that cannot
  // tell says 0.
  virtual unsigned takenRepeat() const { return 0; }
  // Whether a held key's repeats are presses of their own (lircd with
  // --lirc-repeats); else reception matches a repeat with nothing.
  virtual bool repeatsArePresses() const { return false; }
  // Long presses are looked for (hold.h): a receiver that drops a held key's
  // repeats hands them over too, each with its takenRepeat().
  virtual void setRepeatsWanted(bool) {}

  // The sentences of this face for the receiver's messages (how a closed
  // receiver is opened again); the Engine gives it before it is opened.
  void setAdvice(const Advice& advice) { advice_ = advice; }
  const Advice& advice() const { return advice_; }

 signals:
  // Something arrived and waits to be taken (or may: a handler takes what
  // waits and finds maybe nothing). Never raised again while a handler of
  // it runs, unless asked (receive_dispatch.h): what arrives meanwhile
  // raises one more once the handler has returned.
  void arrived();
  // A fault the user must hear of (device missing, forbidden, busy, gone;
  // lircd away and back).
  void message(const QString& text);
  // It stopped receiving by itself (see above). After message() and
  // receivingChanged(false).
  void lost();
  // receiving() is `receiving` now, and was not before: opened (or lircd
  // connected), closed (asked, or lost). Once per change.
  void receivingChanged(bool receiving);

 protected:
  // A receiver calls it after whatever may change receiving(): it emits
  // receivingChanged if the answer differs from the last one told.
  void noteReceiving() {
    if (receiving() == toldReceiving_) return;
    toldReceiving_ = !toldReceiving_;
    emit receivingChanged(toldReceiving_);
  }

 private:
  Advice advice_;
  bool toldReceiving_ = false;
};

}  // namespace irlpt
