// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight output lines D0-D7: their state, what each line does (its mode,
// its pulse, its state after start-up, from kanali.ini) and the one path by
// which anything switches them.
//
// Every source of a switch goes through here: a matched code (match), a face
// or MQTT (request), start-up and a pulse's end. Each switch is the port call,
// then the channel table's `outputOn[k]`, then `changed(k, on)`, which every
// face follows (the circles, MQTT's states, stanje.dat a little later).
//
// Every switch on, whoever asks, passes the interlock (interlock.h): the other
// lines of the line's group go off first, each with its own port call, and
// the line goes on once the group's dead time has passed since the last of
// them went off (a timer; nothing waits). A newer request in the group during
// the dead time replaces the one that waits (the newest wins); a request off,
// or a toggle, of the line that waits withdraws it. So no port call ever
// leaves two lines of a group on. Lines in no group switch at once, as ever.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "channel_settings.h"
#include "channel_table.h"
#include "code_index.h"
#include "interlock.h"
#include "line_state_keeper.h"
#include "parallel_port.h"

namespace irlpt {

class MessageLog;

class Lines : public QObject {
  Q_OBJECT
 public:
  // The data register of the first parallel port, the address of every call.
  static constexpr std::int16_t kAddress = 888;

  enum class Request { On, Off, Toggle };

  Lines(ChannelTable& table, ParallelPort& port, MessageLog& log, QObject* parent = nullptr);

  // Start-up, first step: all eight lines off with one PortOut.
  void clearAll();
  // What each line does; read at start-up and again on a reload (SIGHUP).
  // The index of their codes= and off_codes= is built here, once.
  void setSettings(const ChannelSettings& settings);
  const ChannelSettings& settings() const { return settings_; }
  // In place (tests; a face that edits settings): they count from the next
  // match or switch on (the index is built again before it is next used).
  ChannelSettings& settings() {
    indexStale_ = true;
    return settings_;
  }
  // The settings' codes= and off_codes= by their text (reception's lookup).
  const CodeIndex& codeIndex() const;
  // Start-up, after the code file: the lines set to `on`, and those set to
  // `last` that were on in stanje.dat (beside `codeFile`), are switched on;
  // with any `last` line the file follows every change from here on.
  void restoreStartStates(const std::filesystem::path& codeFile);

  bool isOn(int k) const { return table_.outputOn[k]; }
  // Line k waits for its group's dead time to go on.
  bool waiting(int k) const { return deferred_[k].isActive(); }
  // The groups of the settings.
  const Interlocks& interlocks() const;

  // Line k's name, the one rule of every face (the page, the API, MQTT and
  // Home Assistant): its name= in kanali.ini, else "D<k>"; never empty.
  QString name(int k) const;
  // Whether kanali.ini names line k (a face that shows "D<k>" beside the
  // name shows no name then).
  bool named(int k) const { return !settings_[k].name.empty(); }

  // A line asked on, off or toggled from outside (a face, MQTT): k 0-7, else
  // false and nothing happens. A line already as asked is not switched again.
  // A pulse line switched on ends as its pulse. In an interlock group, "on"
  // may come after the group's dead time (above); a toggle counts a line
  // that waits to go on as on. Never refused: the others go off first.
  bool request(int k, Request what);
  // What a matched code does to line k, by its mode; `ownCode`: one of its
  // own codes matched (else one of its off codes, which only switch it off).
  void match(int k, bool ownCode);
  // What a long press does to line k (hold.h): a line of mode=hold goes on
  // (`held`) and off when the repeats stop (`held` false); for any other
  // mode, its hold_codes= act as its own codes do at a match.
  void hold(int k, bool held);
  // The lines a long press of `code` acts on: those with it in hold_codes=,
  // and those of mode=hold whose own code (learned, codes=) it is.
  std::uint8_t holdLines(const Code& code) const;
  // The program ends: a pulse in progress ends now (its time would never run
  // out, and a gate's relay would stay held until the next start), and
  // stanje.dat gets what is pending. The other lines stay as they are.
  void end();

 signals:
  // Line k was switched (after the port call and the table).
  void changed(int k, bool on);

 private:
  // The one gate of every switch: off at once, on through the interlock.
  void want(int k, bool on);
  // After a reload: a group that has more than one line on gets them all off.
  void enforceGroups();
  void switchLine(int k, bool on);
  // On, or waiting to go on.
  bool wanted(int k) const { return isOn(k) || waiting(k); }
  LineStates states() const;

  ChannelTable& table_;
  ParallelPort& port_;
  MessageLog& log_;
  ChannelSettings settings_{};
  // Built from settings_; stale after an edit in place, until next used.
  mutable CodeIndex index_;
  mutable bool indexStale_ = true;
  mutable Interlocks interlocks_;  // from settings_, as the index
  QElapsedTimer clock_;
  std::array<qint64, kChannels> offAt_{};     // clock_ (ns) when each line last went off
  std::array<QTimer, kChannels> deferred_;    // a line that waits for its dead time
  std::uint64_t turns_ = 0;                   // requests on through the interlock so far
  std::array<QTimer, kChannels> pulse_;       // ends a pulse-mode line's pulse
  std::optional<LineStateKeeper> stateFile_;  // only while a line starts as `last`
};

}  // namespace irlpt
