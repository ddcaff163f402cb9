// SPDX-License-Identifier: GPL-3.0-or-later
#include "reception.h"

#include <QCoreApplication>
#include <cstdint>
#include <utility>

namespace irlpt {

Reception::Reception(Receiver& receiver, Receiver& captureReceiver, ChannelTable& table,
                     Lines& lines, QObject* parent)
    : QObject(parent),
      receiver_(receiver),
      captureReceiver_(captureReceiver),
      table_(table),
      lines_(lines) {
  // Free-running from the start, never restarted by reception: the periods
  // are not aligned with the arrival of a code.
  collectTimer_.setInterval(kCollectMs);
  connect(&collectTimer_, &QTimer::timeout, this, &Reception::tick);
  collectTimer_.start();
  connect(&receiver_, &Receiver::arrived, this, &Reception::onEvent);
  connect(&receiver_, &Receiver::lost, this, &Reception::receiverLost);
  connect(&hold_, &HoldTracker::longPress, this, [this](const Code& code) {
    holdLinesOf(code, true);
    emit longPress(code);
  });
  connect(&hold_, &HoldTracker::longRelease, this, [this](const Code& code) {
    holdLinesOf(code, false);
    emit longRelease(code);
  });
}

void Reception::holdLinesOf(const Code& code, bool held) {
  const std::uint8_t lines = lines_.holdLines(code);
  for (int k = 0; k < kChannels; ++k)
    if (lines >> k & 1u) lines_.hold(k, held);
}

void Reception::applySettings() {
  const ChannelSettings& settings = std::as_const(lines_).settings();
  holding_ = settings.wantsHold();
  hold_.setHoldMs(settings.holdMs);
  hold_.setReleaseMs(receiver_.deliversWholeKeys() ? kKeyReleaseMs : kBurstReleaseMs);
  receiver_.setRepeatsWanted(holding_);
  if (!holding_) hold_.end();
}

void Reception::open() {
  collector_.clear();
  receiver_.open();
}

bool Reception::claimPort() {
  if (portClaimed_) return false;
  portClaimed_ = true;
  sink_ = nullptr;
  receiver_.close();
  emit portTaken();
  return true;
}

void Reception::releasePort() {
  if (!portClaimed_) return;
  portClaimed_ = false;
  open();
  emit portGivenBack();
}

bool Reception::claimCodes(std::function<void(const Code&)> sink) {
  if (portClaimed_ || sink_ || !sink) return false;
  sink_ = std::move(sink);
  return true;
}

void Reception::releaseCodes() { sink_ = nullptr; }

void Reception::take(const Code& bytes) {
  if (!sink_) return;
  // A copy: the claimant may release its claim from inside (a flood ends a
  // learn), which must not destroy the function while it runs.
  const std::function<void(const Code&)> sink = sink_;
  sink(bytes);
}

void Reception::onEvent() {
  emit handling(true);
  // While a code is being learned it switches nothing (as while the capture
  // window has the port).
  if (receiver_.deliversWholeKeys()) {
    // The receiver has framed each code already: each one alone is what
    // the collector holds and what is matched, however close they come.
    while (receiver_.waiting() > 0) {
      const Code key = receiver_.take();
      const bool repeat = receiver_.takenRepeat() > 0;
      // A repeat handed over only for long presses: no press of its own.
      if (repeat && !receiver_.repeatsArePresses()) {
        if (holding_ && !sink_) hold_.seen(key, true);
        continue;
      }
      collector_.clear();
      collector_.append(key);
      take(key);
      received_ = collector_.text();
      pass();
      if (holding_ && !sink_) hold_.seen(key, repeat);
    }
  } else {
    while (receiver_.waiting() > 0) {
      const Code bytes = receiver_.take();
      collector_.append(bytes);
      take(bytes);
    }
    received_ = collector_.text();
    // The code of the press under way again: whole, in a new collection
    // period (within one the text only grows), or after itself in this one.
    // Either way the button is held: a repeat, no press of its own.
    if (holding_ && !sink_ && hold_.continues(received_)) {
      hold_.seen(hold_.code(), true);
    } else {
      const QList<int> hits = pass();
      // Only a code of the lines begins a press: a piece of a burst, or two
      // bursts in one period, must not end the one held.
      if (holding_ && !sink_ && (!hits.isEmpty() || lines_.holdLines(received_) != 0))
        hold_.seen(received_, false);
    }
  }
  emit handling(false);
}

QList<int> Reception::pass() {
  QList<int> hits;
  const bool compared = !sink_ && match(hits);
  if (!received_.empty()) emit codeReceived(received_, hits, compared);
  return hits;
}

bool Reception::match(QList<int>& hits) {
  // Pending events run after each toggle (clicks, the timer), but the
  // receiver holds a further arrival back until the handler has
  // returned, so this pass always compares all eight channels with the text
  // it started with; bytes that came meanwhile are read and matched by the
  // next event, on the longer text. (Were such an event handled in here, its
  // own pass would leave a shared counter past 7 and skip the channels after
  // the one just toggled, though their code matched: the main window's
  // original counter `i` was one such.) A timer tick handled here empties the
  // collector and leaves `received` alone.
  // A text past the collector's limit stands for one too long for any code.
  if (received_.size() > TextCollector::kLimit) return false;
  // Kept for the signal: the pass's text, and the lines it matched.
  const Code text = received_;
  // The codes= and off_codes= of kanali.ini are looked up (Lines keeps their
  // index), the learned code is the table's own (a learn or the capture
  // window writes it there): a few steps whatever the number of codes. Looked
  // up again after each processEvents(): a reload or a capture handled there
  // counts from the next line on.
  const auto lookUp = [this] { return std::as_const(lines_).codeIndex().find(received_); };
  CodeIndex::LineBits listed = lookUp();
  for (int k = 0; k < kChannels; ++k) {
    const auto bit = static_cast<std::uint8_t>(1u << k);
    const bool own = table_.codes[k] == received_ || (listed.own & bit) != 0;
    if (!own && (listed.off & bit) == 0) continue;
    hits << k;
    lines_.match(k, own);
    QCoreApplication::processEvents();
    listed = lookUp();
  }
  emit compared(text, hits);
  return true;
}

}  // namespace irlpt
