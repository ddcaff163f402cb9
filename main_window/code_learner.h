#pragma once
// Learning a code without the capture window (for a remote command such as
// MQTT's learn): Learn(k) makes the next code received become line k's code,
// kept as the capture window keeps it (table, captured, diode.dat).
//
// The code is what the receiver sends in one burst: the characters read from
// the first one on until none has come for kQuietMs; a receiver that frames
// codes itself (lircd) hands over one whole key, which is the code.
// Meanwhile reception switches no line. Unlike the capture window, a line may
// be learned again in the same run: the request is explicit.
//
// A wait ends in exactly one of `learned` or `notLearned`: a code came, or
// none did within the time limit, or another Learn replaced it, or the
// receiver flooded, or the main window's receiver is closed (the capture
// window has it; the device could not be opened; lircd is not connected) —
// then learning there would only wait for nothing, so it is refused at once,
// and "Setup" ends a wait.

#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "code_file.h"
#include "form1.h"
#include "module1.h"

namespace irlpt {

class CodeLearner : public QObject {
  Q_OBJECT
 public:
  // At 2400 baud a character takes about 4 ms; a receiver sends a code's
  // characters back to back, and presses are far more than this apart.
  static constexpr int kQuietMs = 100;
  // Time enough to find the remote and press; after it reception switches
  // lines again, so a forgotten request does not leave the remote dead.
  static constexpr int kWaitMs = 60000;

  // Why no code was learned; the words are those of the MQTT result.
  enum class Failure { TimedOut, Replaced, Flood, ReceiverClosed };
  Q_ENUM(Failure)
  static QString FailureName(Failure why);

  CodeLearner(Module1& module1, CodeFile& codeFile, Form1& form1, QObject* parent = nullptr);

  // Waits for line k's code (0-7; false for any other number, and nothing is
  // emitted). A line armed before and not yet learned is given up for this
  // one (notLearned: Replaced). A closed receiver refuses at once.
  bool Learn(int k);
  // Gives up silently (no signal).
  void Cancel();
  std::optional<int> waitingFor() const { return line_; }
  // Shorter limits for tests of the time limit.
  void setWaitLimitMs(int ms) { wait_.setInterval(ms); }

 signals:
  // The code is line k's now; `stored`: it is in diode.dat too.
  void learned(int k, const irlpt::Code& code, bool stored);
  // Line k keeps its code; `text` says why for the user (also a `message`).
  void notLearned(int k, irlpt::CodeLearner::Failure why, const QString& text);
  void message(const QString& text);

 private:
  void read(const Code& bytes);
  void finish();
  void fail(Failure why, const QString& text);
  void receiverTaken();

  Module1& module1_;
  CodeFile& codeFile_;
  Form1& form1_;
  std::optional<int> line_;
  Code code_;
  QTimer quiet_;  // a burst's end
  QTimer wait_;   // the time limit for the first character
};

}  // namespace irlpt
