// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines.h"

#include <algorithm>
#include <limits>

#include "message_log.h"

namespace irlpt {

Lines::Lines(ChannelTable& table, ParallelPort& port, MessageLog& log, QObject* parent)
    : QObject(parent), table_(table), port_(port), log_(log) {
  for (int k = 0; k < kChannels; ++k) {
    pulse_[k].setSingleShot(true);
    pulse_[k].setTimerType(Qt::PreciseTimer);  // a coarse timer may end it 5 % early
    connect(&pulse_[k], &QTimer::timeout, this, [this, k] { want(k, false); });
    deferred_[k].setSingleShot(true);
    deferred_[k].setTimerType(Qt::PreciseTimer);
    // Looked at again when it runs out: a reload meanwhile may have changed
    // the group, and the others must still be off.
    connect(&deferred_[k], &QTimer::timeout, this, [this, k] { want(k, true); });
  }
  clock_.start();
  offAt_.fill(std::numeric_limits<qint64>::min() / 2);
}

QString Lines::name(int k) const {
  return named(k) ? QString::fromStdString(settings_[k].name)
                  : QStringLiteral("D") + QLatin1Char(LineDigit(k));
}

void Lines::clearAll() {
  port_.PortOut(kAddress, 0);
  // The lines may have been on until now (a run before this one): a line of
  // a group waits its dead time from here.
  offAt_.fill(clock_.nsecsElapsed());
}

void Lines::setSettings(const ChannelSettings& settings) {
  settings_ = settings;
  index_.build(settings_);
  interlocks_.build(settings_);
  indexStale_ = false;
  enforceGroups();
}

const CodeIndex& Lines::codeIndex() const {
  if (indexStale_) {
    index_.build(settings_);
    interlocks_.build(settings_);
    indexStale_ = false;
  }
  return index_;
}

const Interlocks& Lines::interlocks() const {
  codeIndex();  // built with it
  return interlocks_;
}

void Lines::enforceGroups() {
  for (const InterlockGroup& g : interlocks_.groups()) {
    std::uint8_t on = 0;
    for (int k = 0; k < kChannels; ++k)
      if (g.holds(k) && isOn(k)) on = static_cast<std::uint8_t>(on | 1u << k);
    if ((on & (on - 1)) == 0) continue;  // none or one
    for (int k = 0; k < kChannels; ++k)
      if (on >> k & 1u) want(k, false);
    log_.post(
        tr("Linije %1 sada su u skupini blokade \"%2\" (kanali.ini), a bile su "
           "uključene zajedno: sve su isključene. Uključite onu koju trebate.")
            .arg(QString::fromStdString(InterlockLineList(on)), QString::fromStdString(g.name)));
  }
}

void Lines::want(int k, bool on) {
  if (!on) {
    deferred_[k].stop();
    if (isOn(k)) switchLine(k, false);
    return;
  }
  const InterlockGroup* group = interlocks().groupOf(k);
  if (group == nullptr) {
    deferred_[k].stop();
    if (!isOn(k)) switchLine(k, true);
    return;
  }
  // The others off first (one waiting among them is replaced: the newest
  // request wins), then the dead time since the last of them went off.
  // A follower of `changed` that asks for a line on meanwhile asks later
  // than this request, which then gives way to it.
  const std::uint64_t turn = ++turns_;
  qint64 wait = 0;
  for (int j = 0; j < kChannels; ++j) {
    if (j == k || !group->holds(j)) continue;
    deferred_[j].stop();
    if (isOn(j)) switchLine(j, false);
    if (turn != turns_) return;
    wait = std::max(wait, offAt_[j] + group->deadMs * qint64{1000000} - clock_.nsecsElapsed());
  }
  if (isOn(k)) return;
  if (wait > 0) {
    // A pulse is timed from when its line goes on.
    pulse_[k].stop();
    deferred_[k].start(static_cast<int>((wait + 999999) / 1000000));
    return;
  }
  deferred_[k].stop();
  switchLine(k, true);
}

void Lines::switchLine(int k, bool on) {
  const auto bit = static_cast<std::uint8_t>(k);
  // A pulse line switched on from anywhere (a match, start-up, a request)
  // ends as a pulse: its relay is never left held. A match during the pulse
  // has started its time already; switched off, its pulse is over.
  if (settings_[k].mode == LineMode::Pulse || settings_[k].mode == LineMode::Hold) {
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
    offAt_[k] = clock_.nsecsElapsed();
  }
  emit changed(k, on);
}

bool Lines::request(int k, Request what) {
  if (k < 0 || k >= kChannels) return false;
  const bool on = what == Request::Toggle ? !wanted(k) : what == Request::On;
  want(k, on);
  return true;
}

void Lines::match(int k, bool ownCode) {
  const bool on = wanted(k);
  // The line's own codes do what its mode says; an off code only switches
  // it off (a remote's separate "off" button for a line whose mode is on).
  if (!ownCode) {
    want(k, false);
    return;
  }
  switch (settings_[k].mode) {
    case LineMode::Toggle:
      want(k, !on);
      break;
    case LineMode::On:
      want(k, true);
      break;
    case LineMode::Off:
      want(k, false);
      break;
    case LineMode::Pulse:
      // Timed from before the port call, so the pulse is pulse_ms long; a
      // match during a pulse only starts its time again.
      if (!waiting(k)) pulse_[k].start(settings_[k].pulseMs);
      want(k, true);
      break;
    case LineMode::Hold:
      break;  // only a long press moves it (hold)
  }
}

void Lines::hold(int k, bool held) {
  if (settings_[k].mode == LineMode::Hold) {
    want(k, held);
    return;
  }
  if (held) match(k, true);
}

std::uint8_t Lines::holdLines(const Code& code) const {
  // Looked up, not scanned: reception asks this of every text while long
  // presses are looked for.
  const CodeIndex::LineBits listed = codeIndex().find(code);
  std::uint8_t lines = listed.hold;
  for (int k = 0; k < kChannels; ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << k);
    if (settings_[k].mode == LineMode::Hold && (table_.codes[k] == code || (listed.own & bit) != 0))
      lines = static_cast<std::uint8_t>(lines | bit);
  }
  return lines;
}

void Lines::end() {
  // No line goes on after the end.
  for (QTimer& t : deferred_) t.stop();
  for (int k = 0; k < kChannels; ++k)
    if (pulse_[k].isActive()) want(k, false);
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
  std::uint8_t starting = 0;
  for (int k = 0; k < kChannels; ++k) {
    const StartState start = settings_[k].start;
    if (start == StartState::On || (start == StartState::Last && last[k]))
      starting = static_cast<std::uint8_t>(starting | 1u << k);
  }
  // Two lines of a group that would start on: neither does.
  for (const InterlockGroup& g : interlocks().groups()) {
    const auto both = static_cast<std::uint8_t>(starting & g.lines);
    if ((both & (both - 1)) == 0) continue;
    starting = static_cast<std::uint8_t>(starting & ~both);
    log_.post(
        tr("Linije %1 u skupini blokade \"%2\" ne smiju biti uključene zajedno, a pri "
           "pokretanju bi bile (start= u kanali.ini ili stanje.dat): nijedna se ne "
           "uključuje. Ostavite start=on ili last samo jednoj od njih.")
            .arg(QString::fromStdString(InterlockLineList(both)), QString::fromStdString(g.name)));
  }
  for (int k = 0; k < kChannels; ++k) {
    if ((starting >> k & 1u) == 0) continue;
    // A pulse line switched on here ends as any pulse does: a gate's relay
    // is never left held after a crash in mid-pulse. A line of a group goes
    // on after its dead time, counted from the clearing at start-up.
    want(k, true);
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
