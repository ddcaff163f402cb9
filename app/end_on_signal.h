// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ending a program cleanly from outside: a signal (SIGTERM, SIGINT, SIGQUIT,
// SIGUSR1, SIGUSR2, SIGALRM, and SIGHUP where it does not reload) or the
// process being ended through exit() without returning from main, as
// Qt's X11 connection does when the display goes away. Either way the serial
// ports must be let go: Qt SerialPort removes its lock file in /run/lock and
// clears the terminal's exclusive mode (TIOCEXCL) only when a port is closed.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace irlpt {

// The handler only writes the signal's number into a pipe (all it may safely
// do); a socket notifier on the pipe's other end calls `end` from the event
// loop, where closing windows and ports is safe. Each ending signal is caught
// once: a second one of the same kind ends the process the ordinary way, so
// a program stuck while ending can still be stopped.
//
// Every signal whose default would end the process without a word and that
// a user or a service manager sends on purpose ends it cleanly here: the
// USR and ALRM signals mean nothing to the program, and a state change
// younger than 0.1 s must still reach stanje.dat (SIGQUIT dumps no core).
class EndOnSignal : public QObject {
  Q_OBJECT
 public:
  // Needs a QCoreApplication; only one may exist at a time. Without
  // `reload`, SIGHUP ends the program too; with it, each SIGHUP calls
  // `reload` (several that come together, once) and the program goes on.
  explicit EndOnSignal(std::function<void()> end, QObject* parent = nullptr)
      : EndOnSignal(std::move(end), nullptr, parent) {}
  EndOnSignal(std::function<void()> end, std::function<void()> reload, QObject* parent = nullptr);
  ~EndOnSignal() override;

  // The last signal that asked to end, 0 if none.
  int lastSignal() const { return last_; }

 private:
  void readPipe();

  std::function<void()> end_;
  std::function<void()> reload_;
  QSocketNotifier* notifier_ = nullptr;
  int last_ = 0;
};

// A file-size limit must make a write fail, not kill the program; so must a
// pipe whose reader has gone (stderr into "| head -1", a journal restarted).
// Call first thing, before the first message is written.
void IgnoreSignalsOfFailedWrites();

// Runs `release` if the process ends through exit() while this object lives,
// on the thread that made it (from any other thread it does nothing: the
// kernel still closes the devices, only a lock file may stay). Only one may
// exist at a time. Make it after the objects `release` touches, so that it
// goes before them.
class ReleaseAtExit {
 public:
  explicit ReleaseAtExit(std::function<void()> release);
  ~ReleaseAtExit();
  ReleaseAtExit(const ReleaseAtExit&) = delete;
  ReleaseAtExit& operator=(const ReleaseAtExit&) = delete;
};

}  // namespace irlpt
