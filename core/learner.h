// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Learning codes, the same for every face: one learner at a time, the code
// kept alike (channel table, captured, diode.dat), refusals said alike.
//
// Two ways to learn:
// - A capture session (the capture window): beginCapture() claims the
//   receiver's port (Reception::claimPort) and opens the code file for
//   writing; the window reads the port itself and hands each code to
//   capture(k, code), which keeps it once per line and run (a line captured
//   in this run keeps its code: mayCapture(k) is false); endCapture() closes
//   the file (the window gives the port back with Reception::releasePort).
// - A learn on request (MQTT's D<k>/learn, a web page): learn(k, who, ...)
//   makes the next code received line k's, even if it was learned before in
//   this run. The code is what the receiver sends in one burst: the
//   characters read from the first one on until none has come for kQuietMs;
//   a receiver that frames codes itself (lircd) hands over one whole key,
//   which is the code. Meanwhile reception switches no line
//   (Reception::claimCodes).
//   The learner keeps who asked (the refusals name it) and each line's last
//   result, so every face shows the same learn. A wait ends in exactly one of
//   `learned` or `notLearned`: a code came, or none did within the time
//   limit, or another learn replaced it, or the receiver flooded, or a face
//   cancelled it (cancel(k), whoever asked), or the receiver stopped
//   receiving (a capture session took its port; the device vanished; lircd
//   went away). A receiver that does not receive when asked (a capture
//   session has its port; the device could not be opened; lircd is not
//   connected) refuses at once: waiting would only wait for nothing.
// Every end's text goes to the message log too; a request refused because
// another learn waits is only answered (nothing changed).

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <optional>

#include "channel_table.h"
#include "code_file.h"
#include "message_log.h"
#include "reception.h"

namespace irlpt {

class Learner : public QObject {
  Q_OBJECT
 public:
  // At 2400 baud a character takes about 4 ms; a receiver sends a code's
  // characters back to back, and presses are far more than this apart.
  static constexpr int kQuietMs = 100;
  // Time enough to find the remote and press; after it reception switches
  // lines again, so a forgotten request does not leave the remote dead.
  static constexpr int kWaitMs = 60000;

  // Why no code was learned; FailureName gives the words of MQTT's result
  // and the web API's state.
  enum class Failure { TimedOut, Replaced, Flood, ReceiverClosed, Cancelled };
  Q_ENUM(Failure)
  static QString FailureName(Failure why);

  // Who asked for a learn on request: the refusals name it.
  enum class Asker { Mqtt, Web };
  Q_ENUM(Asker)
  // What a request does while another learn waits: replace it (MQTT's rule:
  // the newest request wins, the one replaced ends as Replaced), or be
  // refused (the page's: the learn that waits was asked first).
  enum class IfBusy { Replace, Refuse };

  // A learn on request that waits.
  struct Waiting {
    int line;
    Asker asker;
  };
  // How the last learn of a line that waited ended.
  struct Result {
    Asker asker;
    bool learned;
    Code code;     // learned: the code,
    bool stored;   // and whether diode.dat holds it
    Failure why;   // not learned: why,
    QString text;  // in the user's words
  };

  Learner(ChannelTable& table, CodeFile& codeFile, Reception& reception, MessageLog& log,
          QObject* parent = nullptr);

  // A learn on request for line k (0-7), asked by `who`. Empty when line k
  // waits for its code now (also when `who` asked for it already), else why
  // not: another learn waits and `ifBusy` is Refuse (nothing emitted), the
  // receiver does not receive (notLearned: ReceiverClosed, refusingAtOnce()
  // set meanwhile), or no such line (nothing emitted). With Replace the learn
  // that waits (also one for line k) is given up for this one (notLearned:
  // Replaced).
  QString learn(int k, Asker who, IfBusy ifBusy);
  // Ends the learn that waits for line k, whoever asked (notLearned:
  // Cancelled). Empty if it did, else why not (nothing waits for line k).
  QString cancel(int k);
  // Gives up silently (no signal) a learn that `who` asked, which would have
  // nobody to answer (its face goes).
  void drop(Asker who);
  std::optional<int> waitingFor() const {
    return waiting_ ? std::optional<int>(waiting_->line) : std::nullopt;
  }
  const std::optional<Waiting>& waiting() const { return waiting_; }
  // While notLearned is emitted for a request refused as it is asked (it
  // never waited): who asked. Its answer is the refusal rather than a
  // learn's end, and it is no line's last result.
  const std::optional<Asker>& refusingAtOnce() const { return refusingAtOnce_; }
  // The last learn of line k that waited, once one ended.
  const std::optional<Result>& lastResult(int k) const { return results_.at(k); }
  // Shorter limits for tests of the time limit.
  void setWaitLimitMs(int ms) { wait_.setInterval(ms); }

  // A capture session; false if the port is claimed already.
  bool beginCapture();
  bool mayCapture(int k) const { return !table_.captured[k]; }
  // Keeps `code` as line k's if mayCapture(k); true if it did.
  bool capture(int k, const Code& code);
  void endCapture();

 signals:
  // Line k waits for its code now (`who` asked); it ends in one of the two
  // below.
  void started(int k, irlpt::Learner::Asker who);
  // The code is line k's now; `stored`: it is in diode.dat too.
  void learned(int k, const irlpt::Code& code, bool stored);
  // Line k keeps its code; `text` says why for the user (also in the log).
  void notLearned(int k, irlpt::Learner::Failure why, const QString& text);

 private:
  void read(const Code& bytes);
  void finish();
  // Ends the wait: no more claim, no timers.
  void stop();
  void fail(Failure why, const QString& text);
  // The receiver stopped receiving (its port claimed, the device lost,
  // lircd gone): a wait ends.
  void receiverStopped();
  QString busyText(int k, Asker who) const;
  // Why a receiver that is closed (or not connected to lircd) cannot learn.
  QString closedText(int k) const;
  // Keeps a code as every way of learning does; false if diode.dat could not
  // take it (the reasons are in the log).
  bool keep(int k, const Code& code);

  ChannelTable& table_;
  CodeFile& codeFile_;
  Reception& reception_;
  MessageLog& log_;
  std::optional<Waiting> waiting_;
  std::optional<Asker> refusingAtOnce_;
  std::array<std::optional<Result>, kChannels> results_;
  Code code_;
  QTimer quiet_;  // a burst's end
  QTimer wait_;   // the time limit for the first character
};

}  // namespace irlpt
