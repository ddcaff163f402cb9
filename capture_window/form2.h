// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture window: pick a channel, arm a capture, press the remote's
// button; the characters that arrive become that channel's code, once per run.
// A view of the engine's learner: the window reads the receiver's port it is
// lent (MSComm2) and hands each code to Learner::capture, which keeps it.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <optional>

#include "controls.h"
#include "learner.h"
#include "serial_control.h"

namespace irlpt {

class Form2 : public QWidget {
  Q_OBJECT
 public:
  static inline const QColor kCaptured = RGB(0, 0, 255);
  static inline const QColor kNotCaptured = RGB(255, 255, 255);

  // The object lives for the whole run; Load and Unload bring the window and
  // its contents up and take them down, members such as `izbor` stay.
  // MSComm2 is the control the engine lends to the holder of the port.
  Form2(Learner& learner, SerialControl& MSComm2, QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }
  void Load();
  void Unload();
  // Loads the window if needed, then opens the port.
  void Inicijalizacija();

  // The channel a capture goes to: the last one picked in this run, 0 before.
  int channel() const { return izbor.value_or(0); }

  QLabel* Label1;
  std::array<QLabel*, kChannels> Label2;
  std::array<ShapeControl*, kChannels> Shape1;
  QListWidget* List1;
  QPushButton* Command1;
  QLineEdit* Text2;
  QPushButton* Command2;
  SerialControl& MSComm2;

  std::optional<int> izbor;
  // The lines' names (kanali.ini), shown as the list entries' tooltips.
  std::array<QString, kChannels> names;

 signals:
  void closedByFrame();

 protected:
  void closeEvent(QCloseEvent*) override;

 private:
  void List1_Click(int row);
  void Command1_Click();
  void MSComm2_OnComm();

  Learner& learner_;
  bool loaded_ = false;
  bool inOnComm_ = false;
  bool pressAwaited_ = false;  // the next arrival gets the box (see MSComm2_OnComm)
};

}  // namespace irlpt
