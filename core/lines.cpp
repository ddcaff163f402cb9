// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines.h"

#include "message_log.h"

namespace irlpt {

Lines::Lines(ChannelTable& table, ParallelPort& port, MessageLog& log, QObject* parent)
    : QObject(parent), table_(table), port_(port), log_(log) {
  for (int k = 0; k < kChannels; ++k) {
    pulse_[k].setSingleShot(true);
    pulse_[k].setTimerType(Qt::PreciseTimer);  // a coarse timer may end it 5 % early
    connect(&pulse_[k], &QTimer::timeout, this, [this, k] {
      if (isOn(k)) switchLine(k, false);
    });
  }
}

QString Lines::name(int k) const {
  return named(k) ? QString::fromStdString(settings_[k].name) : QStringLiteral("D%1").arg(k);
}

void Lines::clearAll() { port_.PortOut(kAddress, 0); }

void Lines::setSettings(const ChannelSettings& settings) {
  settings_ = settings;
  index_.build(settings_);
  indexStale_ = false;
}

const CodeIndex& Lines::codeIndex() const {
  if (indexStale_) {
    index_.build(settings_);
    indexStale_ = false;
  }
  return index_;
}

void Lines::switchLine(int k, bool on) {
  const auto bit = static_cast<std::uint8_t>(k);
  // A pulse line switched on from anywhere (a match, start-up, a request)
  // ends as a pulse: its relay is never left held. A match during the pulse
  // has started its time already; switched off, its pulse is over.
  if (settings_[k].mode == LineMode::Pulse) {
    if (!on)
      pulse_[k].stop();
    else if (!pulse_[k].isActive())
      pulse_[k].start(settings_[k].pulseMs);
  }
  if (on) {
    port_.SetPortBit(kAddress, bit);
    table_.outputOn[k] = true;
  } else {
    port_.ClrPortBit(kAddress, bit);
    table_.outputOn[k] = false;
  }
  emit changed(k, on);
}

bool Lines::request(int k, Request what) {
  if (k < 0 || k >= kChannels) return false;
  const bool on = what == Request::Toggle ? !isOn(k) : what == Request::On;
  if (on != isOn(k)) switchLine(k, on);
  return true;
}

void Lines::match(int k, bool ownCode) {
  const bool on = isOn(k);
  // The line's own codes do what its mode says; an off code only switches
  // it off (a remote's separate "off" button for a line whose mode is on).
  if (!ownCode) {
    if (on) switchLine(k, false);
    return;
  }
  switch (settings_[k].mode) {
    case LineMode::Toggle:
      switchLine(k, !on);
      break;
    case LineMode::On:
      if (!on) switchLine(k, true);
      break;
    case LineMode::Off:
      if (on) switchLine(k, false);
      break;
    case LineMode::Pulse:
      // Timed from before the port call, so the pulse is pulse_ms long; a
      // match during a pulse only starts its time again.
      pulse_[k].start(settings_[k].pulseMs);
      if (!on) switchLine(k, true);
      break;
  }
}

void Lines::end() {
  for (int k = 0; k < kChannels; ++k)
    if (pulse_[k].isActive() && isOn(k)) switchLine(k, false);
  if (stateFile_) stateFile_->Flush();
}

void Lines::restoreStartStates(const std::filesystem::path& codeFile) {
  bool keepStates = false;
  for (const ChannelSetting& s : settings_) keepStates = keepStates || s.start == StartState::Last;
  // Without a `last` line no state file is read or written.
  LineStates last{};
  if (keepStates) {
    stateFile_.emplace(LineStateFile::Beside(codeFile));
    std::string text;
    if (stateFile_->Read(last, &text) == LineStateFile::ReadStatus::Damaged) log_.post(text);
  }
  for (int k = 0; k < kChannels; ++k) {
    const StartState start = settings_[k].start;
    if (start != StartState::On && !(start == StartState::Last && last[k])) continue;
    // A pulse line switched on here ends as any pulse does: a gate's relay
    // is never left held after a crash in mid-pulse.
    switchLine(k, true);
  }
  if (!keepStates) return;
  // The file now says what the lines are (those not kept were cleared), and
  // follows every change from here on, a little after it and at the end.
  connect(&*stateFile_, &LineStateKeeper::message, &log_,
          qOverload<const QString&>(&MessageLog::post));
  stateFile_->Keep(states());
  stateFile_->Flush();
  connect(this, &Lines::changed, &*stateFile_, [this] { stateFile_->Keep(states()); });
}

LineStates Lines::states() const {
  LineStates states{};
  for (int k = 0; k < kChannels; ++k) states[k] = isOn(k);
  return states;
}

}  // namespace irlpt
