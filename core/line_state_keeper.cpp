// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_state_keeper.h"

namespace irlpt {

LineStateKeeper::LineStateKeeper(std::filesystem::path path, QObject* parent)
    : QObject(parent), file_(std::move(path)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &LineStateKeeper::Flush);
}

LineStateKeeper::~LineStateKeeper() { Flush(); }

LineStateFile::ReadStatus LineStateKeeper::Read(LineStates& states, std::string* message) {
  return file_.Read(states, message);
}

void LineStateKeeper::Keep(const LineStates& states) {
  pending_ = states;
  dirty_ = true;
  // Timed from the first change not yet written: a steady flood still gets
  // its latest state on disk every kDelayMs.
  if (!timer_.isActive()) timer_.start(kDelayMs);
}

void LineStateKeeper::Flush() {
  timer_.stop();
  if (!dirty_) return;
  dirty_ = false;
  // A line switched on and off again before the write: the file already
  // holds it.
  if (written_ == pending_) return;
  std::string text;
  if (file_.Store(pending_, &text))
    written_ = pending_;
  else if (!text.empty())
    emit message(QString::fromStdString(text));
}

}  // namespace irlpt
