#pragma once
// Learning a code without the capture window (for a remote command such as
// MQTT's learn): Learn(k) makes the next code received become line k's code,
// kept as the capture window keeps it (table, captured, diode.dat).
//
// The code is what the receiver sends in one burst: the characters read from
// the first one on until none has come for kQuietMs. Meanwhile reception
// switches no line. Unlike the capture window, a line may be learned again
// in the same run: the request is explicit.

#include <QObject>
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

  CodeLearner(Module1& module1, CodeFile& codeFile, Form1& form1, QObject* parent = nullptr);

  // Waits for line k's code (0-7; false for any other number). A line armed
  // before and not yet learned is given up for this one.
  bool Learn(int k);
  void Cancel();
  std::optional<int> waitingFor() const { return line_; }

 signals:
  // The code is line k's now; `stored`: it is in diode.dat too.
  void learned(int k, const irlpt::Code& code, bool stored);
  void message(const QString& text);

 private:
  void read(const Code& bytes);
  void finish();

  Module1& module1_;
  CodeFile& codeFile_;
  Form1& form1_;
  std::optional<int> line_;
  Code code_;
  QTimer quiet_;
};

}  // namespace irlpt
