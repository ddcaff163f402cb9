// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps stanje.dat following the lines without a write for every change: a
// flood of commands (hundreds of changes a second over MQTT) would otherwise
// spend the event loop on writes and flushes, and a remote's press would
// wait behind them. A change is written within kDelayMs together with all
// that follow it meanwhile, and what is pending is written when the program
// ends. Each write is still the atomic replace of LineStateFile, so a power
// cut leaves an old or a new state, never a broken one.

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

#include "line_state_file.h"

namespace irlpt {

class LineStateKeeper : public QObject {
  Q_OBJECT
 public:
  // How long a change may wait for the write that takes it to disk (the
  // write itself comes on top: a few milliseconds for its flush).
  static constexpr int kDelayMs = 100;

  explicit LineStateKeeper(std::filesystem::path path, QObject* parent = nullptr);
  // Writes what is pending.
  ~LineStateKeeper() override;

  // The states kept by the last run; what LineStateFile::Read says goes to
  // `message`.
  LineStateFile::ReadStatus Read(LineStates& states, std::string* message);

  // The lines are now `states`: written within kDelayMs.
  void Keep(const LineStates& states);
  // Writes what is pending at once (at start, and when the program ends).
  void Flush();

 signals:
  void message(const QString& text);

 private:
  LineStateFile file_;
  QTimer timer_;
  LineStates pending_{};
  std::optional<LineStates> written_;  // what the file holds, once written
  bool dirty_ = false;
};

}  // namespace irlpt
