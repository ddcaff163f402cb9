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
// - A learn on request (MQTT's D<k>/learn, a web page): learn(k) makes the
//   next code received line k's, even if it was learned before in this run.
//   The code is what the receiver sends in one burst: the characters read
//   from the first one on until none has come for kQuietMs; a receiver that
//   frames codes itself (lircd) hands over one whole key, which is the code.
//   Meanwhile reception switches no line (Reception::claimCodes).
//   A wait ends in exactly one of `learned` or `notLearned`: a code came, or
//   none did within the time limit, or another learn replaced it, or the
//   receiver flooded, or the receiver is closed (a capture session has its
//   port; the device could not be opened; lircd is not connected) — then
//   waiting would only wait for
//   nothing, so it is refused at once, and a capture session that begins
//   ends a wait.
// Every refusal's text goes to the message log too.

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "code_file.h"
#include "message_log.h"
#include "module1.h"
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

  // Why no code was learned; FailureName gives the words of MQTT's result.
  enum class Failure { TimedOut, Replaced, Flood, ReceiverClosed };
  Q_ENUM(Failure)
  static QString FailureName(Failure why);

  Learner(Module1& table, CodeFile& codeFile, Reception& reception, MessageLog& log,
          QObject* parent = nullptr);

  // A learn on request for line k (0-7; false for any other number, and
  // nothing is emitted). A line waited for before is given up for this one
  // (notLearned: Replaced). A closed receiver refuses at once.
  bool learn(int k);
  // Gives a learn on request up silently (no signal).
  void cancel();
  std::optional<int> waitingFor() const { return line_; }
  // Shorter limits for tests of the time limit.
  void setWaitLimitMs(int ms) { wait_.setInterval(ms); }

  // A capture session; false if the port is claimed already.
  bool beginCapture();
  bool mayCapture(int k) const { return table_.captured[k] != 1; }
  // Keeps `code` as line k's if mayCapture(k); true if it did.
  bool capture(int k, const Code& code);
  void endCapture();

 signals:
  // The code is line k's now; `stored`: it is in diode.dat too.
  void learned(int k, const irlpt::Code& code, bool stored);
  // Line k keeps its code; `text` says why for the user (also in the log).
  void notLearned(int k, irlpt::Learner::Failure why, const QString& text);

 private:
  void read(const Code& bytes);
  void finish();
  void fail(Failure why, const QString& text);
  void receiverTaken();
  // Keeps a code as every way of learning does; false if diode.dat could not
  // take it (the reasons are in the log).
  bool keep(int k, const Code& code);

  Module1& table_;
  CodeFile& codeFile_;
  Reception& reception_;
  MessageLog& log_;
  std::optional<int> line_;
  Code code_;
  QTimer quiet_;  // a burst's end
  QTimer wait_;   // the time limit for the first character
};

}  // namespace irlpt
