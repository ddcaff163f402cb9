// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window, a view of the engine: eight channel indicators that follow
// the lines, the activity indicator that follows reception, and the "Setup"
// button. Reception, matching and switching are the engine's (core/).

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>

#include "controls.h"
#include "engine.h"

namespace irlpt {

class Form1 : public QWidget {
  Q_OBJECT
 public:
  static inline const QColor kOn = RGB(255, 0, 0);
  static inline const QColor kOff = RGB(255, 255, 255);
  static inline const QColor kBusy = RGB(0, 255, 0);
  static inline const QColor kIdle = RGB(240, 122, 122);
  static inline const QColor kActivityAtStart = RGB(255, 128, 128);
  // How long after a line's change its circle is painted.
  static constexpr int kRepaintAfterMs = 1;

  explicit Form1(Engine& engine, QWidget* parent = nullptr);

  // Start-up: the engine's (port cleared, table reset, code file and
  // channel settings read, start states, receiver opened), then the lines'
  // names as the circles' tooltips (again after each reload).
  void Load();

  // Controls.
  QLabel* Label1;
  std::array<QLabel*, kChannels> Label2;
  std::array<ShapeControl*, kChannels + 1> Shape1;  // 8 is the activity indicator
  QPushButton* Command1;

  struct Line {
    QPoint from, to;  // twips
    QColor colour;
  };
  std::array<Line, 2> Line1, Line2;

 signals:
  void closing();

 protected:
  void paintEvent(QPaintEvent*) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  void showNames();
  // The circles' repaint is held while a press is handled and until the
  // repaint timer has run out after a change; let go when both are over.
  void holdCircles();
  void releaseCircles();

  Engine& engine_;
  bool shown_ = false;
  bool pressing_ = false;  // reception is handling an event
  QTimer repaintLater_;
};

}  // namespace irlpt
