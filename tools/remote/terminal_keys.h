// SPDX-License-Identifier: GPL-3.0-or-later
// --no-window: the remote's keys typed on the terminal.
//
// A character that names a key of kKeys (the digits 0-9) presses that key,
// through the same Keypad as the window's buttons; q or Ctrl+C asks to end.
// The terminal is put in a raw mode for it (no echo, no line editing,
// Ctrl+C a character like any other; output stays as it was, so the lines
// of other programs on it still look right) and is given back as it was on
// every way out: the object's end, restore(), and a crash (SIGSEGV, SIGABRT
// and the like, from a handler that only resets the terminal).
//
// A held key: the terminal sends its character again and again once its own
// auto-repeat starts (often 30 a second). Those are not each a press: while
// they keep coming (no gap over kHeldGap) the key counts as held down, and
// its code repeats every kRepeatInterval, as a held button of the window does.
//
// The input is read through a QSocketNotifier, only when poll() says it is
// there, so nothing blocks the event loop. One at a time in a process (the
// crash handlers are the process's). Input that is no terminal (a
// pipe, a file) is read the same way, without the raw mode; at its end the
// keys stop and the program runs on. A job in the background of its
// terminal (started with &) leaves the terminal alone instead of being
// stopped by it.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

#include <termios.h>

class QSocketNotifier;

namespace irlpt::remote {

class Keypad;

// The longest gap between a held key's repeated characters.
inline constexpr std::chrono::milliseconds kHeldGap{200};

class TerminalKeys : public QObject {
  Q_OBJECT
 public:
  explicit TerminalKeys(Keypad& keypad, int fd, QObject* parent = nullptr);
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // Whether `fd` is a terminal (put in raw mode until restore()).
  bool isTerminal() const { return saved_.has_value(); }
  // Whether `fd` is the terminal of a job in the background: then it is
  // neither changed nor read, and no key comes.
  bool inBackground() const { return background_; }
  // Gives the terminal its settings back; the keys are still read.
  void restore();

 signals:
  void endAsked();  // q or Ctrl+C

 private:
  void readInput();
  void typed(char c);
  void release();

  Keypad& keypad_;
  int fd_;
  std::optional<termios> saved_;
  bool background_ = false;
  QSocketNotifier* notifier_ = nullptr;
  char held_ = 0;   // the key held down, 0: none
  QTimer heldGap_;  // runs out when the held key's characters stop
  QTimer repeat_;   // the held key's code, every kRepeatInterval
};

}  // namespace irlpt::remote
