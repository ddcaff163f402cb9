// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reception: owns the receiver, collects what it reads between two ticks of
// the 300 ms collection timer and matches the collected text against every
// line's codes (the learned one, the extra codes and the off codes of
// kanali.ini), passing each match to Lines.
//
// Whoever learns a code claims the receiver, in one of two ways:
// - claimPort(): the receiver is closed and its device is the claimant's
//   (the capture window opens a receiver of its own on it,
//   captureReceiver()), until releasePort() opens the receiver again;
// - claimCodes(sink): the receiver stays open, but what it reads goes to
//   `sink` and matches nothing (a learn over MQTT, a web page), until
//   releaseCodes().
// Only one claim is held at a time: a second is refused (false), except that
// a port claim ends a codes claim (its holder hears portTaken: the capture
// window opened while a learn over MQTT waited).

#include <QList>
#include <QObject>
#include <QTimer>
#include <functional>

#include "channel_table.h"
#include "hold.h"
#include "lines.h"
#include "receiver.h"
#include "text_collector.h"

namespace irlpt {

class Reception : public QObject {
  Q_OBJECT
 public:
  static constexpr int kCollectMs = 300;

  // `receiver` is the one reception reads; `captureReceiver` a second
  // receiver on the same device, lent to the holder of a port claim.
  Reception(Receiver& receiver, Receiver& captureReceiver, ChannelTable& table, Lines& lines,
            QObject* parent = nullptr);

  Receiver& receiver() { return receiver_; }
  Receiver& captureReceiver() { return captureReceiver_; }
  // The receiver is open and can deliver (lircd connected): a learner can
  // wait for a code.
  bool receiving() const { return receiver_.receiving(); }

  // Ready for reception: the collector emptied, the receiver opened.
  void open();

  // The collector and its timer; tick() is what the timer does (empty it).
  TextCollector& collector() { return collector_; }
  QTimer& collectTimer() { return collectTimer_; }
  void tick() { collector_.clear(); }
  // The text the last event matched.
  const Code& received() const { return received_; }

  bool claimPort();
  void releasePort();
  bool portClaimed() const { return portClaimed_; }
  bool claimCodes(std::function<void(const Code&)> sink);
  void releaseCodes();
  bool codesClaimed() const { return static_cast<bool>(sink_); }

  // After the settings were read (start-up, a reload): whether long presses
  // are looked for (kanali.ini asks for them: ChannelSettings::wantsHold)
  // and hold_ms. Without, a held key is what it always was. With: a repeat
  // (hold.h) matches nothing and is no codeReceived of its own (lircd's
  // were dropped already; a serial button held no longer toggles its line
  // once per period), and a long press acts on the lines (Lines::hold).
  void applySettings();
  // How long without a repeat ends a long press: lircd repeats a held key
  // about every 110 ms; a serial code is seen once per collection period.
  static constexpr int kKeyReleaseMs = 300, kBurstReleaseMs = 2 * kCollectMs;

 signals:
  // An event of the receiver is being handled (the activity indicator).
  void handling(bool busy);
  // A port claim was granted: the receiver is closed now.
  void portTaken();
  // The receiver stopped receiving by itself (Receiver::lost): the
  // device vanished, or lircd went away.
  void receiverLost();
  void portGivenBack();
  // The matcher compared `text` with every line's codes; `lines` are those
  // it matched (ascending, maybe none). Once per pass: for a receiver that
  // hands over bytes, the collector's text so far, so a code that arrives
  // in pieces is compared (and told) once per piece, each time longer. Not
  // while a learner holds the codes, nor for a text past the collector's
  // limit.
  void compared(const irlpt::Code& text, const QList<int>& lines);
  // Each code received, the one signal every face follows: after the
  // matcher's pass (`compared`, and `lines` as there), or handed to a learner
  // or past the collector's limit (`compared` false, no lines). For a
  // receiver that hands over bytes, the collector's text so far, as for
  // `compared`; never an empty text.
  void codeReceived(const irlpt::Code& text, const QList<int>& lines, bool compared);
  // With long presses looked for: `code` was held for hold_ms (after the
  // lines it acts on were switched), and its repeats stopped after that.
  void longPress(const irlpt::Code& code);
  void longRelease(const irlpt::Code& code);

 private:
  void onEvent();
  void take(const Code& bytes);
  // After each take: the matcher's pass unless a learner holds the codes,
  // then codeReceived; the lines it matched.
  QList<int> pass();
  // False for a text past the collector's limit (nothing compared).
  bool match(QList<int>& hits);
  // A long press of `code` began (held) or ended: to the lines it holds.
  void holdLinesOf(const Code& code, bool held);

  Receiver& receiver_;
  Receiver& captureReceiver_;
  ChannelTable& table_;
  Lines& lines_;
  TextCollector collector_;
  QTimer collectTimer_;
  Code received_;
  bool portClaimed_ = false;
  std::function<void(const Code&)> sink_;
  HoldTracker hold_;
  bool holding_ = false;  // long presses are looked for
};

}  // namespace irlpt
