#pragma once
// The main window: eight channel indicators, the activity indicator and the
// "Setup" button. Collects what the receiver sends, matches it against the
// eight learned codes and toggles every matching data line.

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "channel_settings.h"
#include "code_file.h"
#include "controls.h"
#include "line_state_keeper.h"
#include "module1.h"
#include "parallel_port.h"
#include "serial_control.h"

namespace irlpt {

class Form1 : public QWidget {
  Q_OBJECT
 public:
  static inline const QColor kOn = RGB(255, 0, 0);
  static inline const QColor kOff = RGB(255, 255, 255);
  static inline const QColor kBusy = RGB(0, 255, 0);
  static inline const QColor kIdle = RGB(240, 122, 122);
  static inline const QColor kActivityAtStart = RGB(255, 128, 128);

  Form1(Module1& module1, SerialControl& MSComm1, ParallelPort& port, CodeFile& codeFile,
        QWidget* parent = nullptr);

  // Start-up: clear the port, reset the table, read the code file and the
  // channel settings beside it, switch on the lines to restore, open the
  // serial port.
  void Load();
  // Readies the window for reception: empty collector, port open.
  void Inicijalizacija();

  // The one path that changes a line: the port call, `outputOn[k]` and the
  // circle together, then lineChanged. A matched code toggles through it;
  // other sources of commands use it too.
  void SwitchLine(int k, bool on);
  // A line asked on or off from outside (an MQTT command), checked: k 0-7.
  void RequestLine(int k, bool on);

  // The timer's handler: empties the collector. (Public so that tests can
  // tick the timer themselves.)
  void Timer1_Timer();

  // Controls.
  QLabel* Label1;
  std::array<QLabel*, kChannels> Label2;
  std::array<ShapeControl*, kChannels + 1> Shape1;  // 8 is the activity indicator
  QPushButton* Command1;
  TextCollector Text5;
  QTimer Timer1;
  SerialControl& MSComm1;

  struct Line {
    QPoint from, to;  // twips
    QColor colour;
  };
  std::array<Line, 2> Line1, Line2;

  // Members.
  std::int16_t LPTadresa = 0;
  Code received;
  LineBuffer lineBuffer{};
  int i = 0;
  // From kanali.ini (all defaults without it): name, mode, start, codes.
  ChannelSettings settings{};
  // Set by CodeLearner while it waits for a code: reception matches nothing.
  bool learning = false;

 signals:
  void message(const QString& text);
  void closing();
  // Line k was switched (after the port call).
  void lineChanged(int k, bool on);
  // Characters read from the receiver, as they come (for CodeLearner).
  void charactersRead(const irlpt::Code& bytes);

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  void MSComm1_OnComm();
  void MatchReceivedCode();
  // Whether `received` is one of line k's codes: its own (the learned one or
  // an extra code) or one of its off codes.
  bool Matches(int k) const;
  bool MatchesOwnCode(int k) const;
  bool MatchesOffCode(int k) const;
  // What a match does to line k, by its mode.
  void ActOnMatch(int k);
  void LoadSettings();
  void RestoreStartStates();
  LineStates CurrentLineStates() const;

  std::array<QTimer, kChannels> pulse_;  // ends a pulse-mode line's pulse
  std::optional<LineStateKeeper> lineStates_;  // only while a line starts as `last`

  Module1& module1_;
  ParallelPort& port_;
  CodeFile& codeFile_;
  bool shown_ = false;
};

}  // namespace irlpt
