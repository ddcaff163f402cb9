#pragma once
// Hands the one serial port between the two windows: "Setup" in the main
// window gives it to the capture window, "Povratak" (or closing the capture
// window) gives it back. Exactly one of the two controls holds the port.

#include <QObject>

#include "code_file.h"
#include "form1.h"
#include "form2.h"

namespace irlpt {

class Switcher : public QObject {
  Q_OBJECT
 public:
  Switcher(Form1& form1, Form2& form2, CodeFile& codeFile, QObject* parent = nullptr);

  void Setup();
  void Povratak();
  // The main window is closing: the capture window goes too, the port is let
  // go, the file closed. Nothing learned is lost: every capture is on disk.
  void shutDown();

 private:
  void unloadCapture();

  Form1& form1_;
  Form2& form2_;
  CodeFile& codeFile_;
};

}  // namespace irlpt
