// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the engine knows of its devices' health, for every face to show the
// same: for now the outputs, working or failed. The output register reports
// a failed write and a write that works again after one (PortIo's
// outputsWorking); whoever makes the register connects it here (Program
// does). The faces read it and follow `changed`; none asks a device itself.

#include <QObject>

namespace irlpt {

class DeviceHealth : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // True until a write fails (or the register cannot be opened), and again
  // once a write succeeds after that.
  bool outputsWorking() const { return outputsWorking_; }
  void setOutputsWorking(bool working) {
    if (working == outputsWorking_) return;
    outputsWorking_ = working;
    emit changed();
  }

 signals:
  void changed();

 private:
  bool outputsWorking_ = true;
};

}  // namespace irlpt
