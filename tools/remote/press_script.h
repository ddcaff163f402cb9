// SPDX-License-Identifier: GPL-3.0-or-later
// --press: presses a list of keys for scripts.
//
// Presses start once a reader has had the port open for kPressSettle (so a
// program that has just opened it has time to set it up) and follow each
// other every kPressGap. Whenever no reader is there, the script waits for
// one instead of pressing into the void.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

namespace irlpt::remote {

class Keypad;

inline constexpr std::chrono::milliseconds kPressSettle{300};
inline constexpr std::chrono::milliseconds kPressGap{500};

class PressScript : public QObject {
  Q_OBJECT
 public:
  PressScript(Keypad& keypad, std::vector<std::string> keys, QObject* parent = nullptr);
  void start();
  std::size_t pressed() const { return next_; }

 signals:
  void finished();

 private:
  void step();
  void readerChanged(bool present);

  Keypad& keypad_;
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  QElapsedTimer readerSince_;
  QTimer timer_;
};

}  // namespace irlpt::remote
