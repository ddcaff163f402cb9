// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long presses: a code that keeps coming for at least hold_ms (kanali.ini's
// [general], default 600 ms) is a long press, decided at the first repeat
// that comes hold_ms or more after the press began (so within one repeat
// period of hold_ms); its release is the first gap of releaseMs without a
// repeat. A repeat is what the receiver says one is: lircd's repeat count,
// or, for a serial receiver, the same code matched again in the collection
// period after the one it was last seen in. A single burst is never long.
//
// Reception feeds it; what a long press does to the lines is Lines::hold.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "channel_table.h"

namespace irlpt {

class HoldTracker : public QObject {
  Q_OBJECT
 public:
  explicit HoldTracker(QObject* parent = nullptr);

  void setHoldMs(int ms) { holdMs_ = ms; }
  // How long without a repeat ends the press.
  void setReleaseMs(int ms) { release_.setInterval(ms); }

  // `code` arrived; `repeat`: as a repeat of a held button (a repeat of
  // another code than the one held begins a press of its own).
  void seen(const Code& code, bool repeat);
  // The code of the press under way, if any.
  bool pressing(const Code& code) const { return pressing_ && code == code_; }
  // `text` begins with the code of the press under way (a serial receiver's
  // collector holding its burst again, maybe more than once).
  bool continues(const Code& text) const { return pressing_ && text.starts_with(code_); }
  const Code& code() const { return code_; }
  // The press under way ends now (the receiver closed, settings changed).
  void end();

 signals:
  // `code` has been held for hold_ms.
  void longPress(const irlpt::Code& code);
  // Its repeats stopped (after a long press only).
  void longRelease(const irlpt::Code& code);

 private:
  int holdMs_ = 600;
  QTimer release_;
  QElapsedTimer since_;  // the press began
  Code code_;
  bool pressing_ = false;
  bool long_ = false;
};

}  // namespace irlpt
