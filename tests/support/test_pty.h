// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal playing the receiver: tests write to the master, the
// program opens the slave by its path.

#include <string>

namespace irlpt::test {

class Pty {
 public:
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& path() const { return path_; }
  // The program's side, held by the test too (for tcgetattr); -1 once closed.
  int slave() const { return slave_; }
  void write(const std::string& bytes);
  void closeMaster();
  // Reads what the program wrote back, without blocking.
  std::string drain();

 private:
  int master_ = -1;
  int slave_ = -1;  // kept open so the pty stays while the program reopens it
  std::string path_;
};

// Points the symbolic link `link` at `target`, replacing what it pointed at,
// in one step (a device unplugged and another plugged in under that name).
bool Repoint(const std::string& link, const std::string& target);

// Runs the event loop until `done()` or `ms` milliseconds pass.
template <class F>
bool WaitFor(F done, int ms = 3000);
// The event loop runs for `ms`, as WaitFor runs it (every half millisecond:
// a timer of the program under test fires on time).
inline void RunLoop(int ms);

}  // namespace irlpt::test

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class F>
bool irlpt::test::WaitFor(F done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::usleep(500);
  }
  return true;
}

inline void irlpt::test::RunLoop(int ms) {
  QElapsedTimer t;
  t.start();
  WaitFor([&] { return t.elapsed() >= ms; }, ms + 1000);
}
