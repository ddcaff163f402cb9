#pragma once
// SIGTERM and SIGINT end the event loop like closing the main window does:
// QCoreApplication::quit, then everything is torn down normally (the serial
// port and its lock file let go), the lines left as they are, exit code 0.
//
// The signals are blocked and read from a signalfd watched by the event
// loop, so nothing runs inside a signal handler. Blocking must come before
// any thread exists, so that every thread inherits it: call
// BlockEndingSignals() before the QApplication is made.

#include <QObject>

class QSocketNotifier;

namespace irlpt {

void BlockEndingSignals();

class EndOnSignal : public QObject {
  Q_OBJECT
 public:
  // Needs a QCoreApplication and BlockEndingSignals() before it.
  explicit EndOnSignal(QObject* parent = nullptr);
  ~EndOnSignal() override;

 private:
  void read();

  int fd_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace irlpt
