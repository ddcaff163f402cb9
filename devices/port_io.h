// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Port I/O on a shadow of the data register: the bit calls change one bit of
// the shadow and write the whole byte, so each line's state depends only on
// its own history. The byte goes to a DataRegister (real hardware or none).
// A failing register is reported once; the shadow and the trace still follow
// every call, so the window keeps showing what the lines should be. A write
// that works after a failure (a board back) is reported as well: the health
// of the outputs, outputsWorking(false) and (true), follows both.
//
// The trace file is opened without blocking (a FIFO nobody reads is refused
// with a message, not waited for) and written without blocking; the first
// failure is reported once and ends the trace.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "advice.h"
#include "parallel_port.h"

namespace irlpt {

class DataRegister {
 public:
  virtual ~DataRegister() = default;
  // Gets access to the data register at `address`; false with a message if not.
  virtual bool Open(std::int16_t address, std::string* message) = 0;
  virtual bool Write(std::uint8_t data, std::string* message) = 0;
  // Said once after a successful Open: what the register does not drive
  // (e.g. the lines of a board with fewer than eight relays). Empty: nothing.
  virtual std::string Notice() const { return {}; }

  // The sentences of the program's face for the messages (whether circles
  // on a screen show the lines); given before the first Open.
  void setAdvice(const Advice& advice) { advice_ = advice; }

  // A register that learns of a fault between writes (a board unplugged)
  // reports it here; PortIo treats it as a failed write.
  void setFaultHandler(std::function<void(const std::string&)> handler) {
    faultHandler_ = std::move(handler);
  }
  // A register that looks for its device by itself (a USB HID relay board
  // unplugged and back) says what it finds here without a change of the
  // outputs' health (`note`), and asks for the last byte again once the
  // device is back (`back`: PortIo::Retry).
  void setRecoveryHandlers(std::function<void(const std::string&)> note,
                           std::function<void()> back) {
    noteHandler_ = std::move(note);
    backHandler_ = std::move(back);
  }

 protected:
  const Advice& advice() const { return advice_; }
  void reportFault(const std::string& text) const {
    if (faultHandler_) faultHandler_(text);
  }
  void reportNote(const std::string& text) const {
    if (noteHandler_ && !text.empty()) noteHandler_(text);
  }
  // The device is back: `text` is said, then the last byte is written again.
  void reportBack(const std::string& text) const {
    reportNote(text);
    if (backHandler_) backHandler_();
  }

 private:
  std::function<void(const std::string&)> faultHandler_;
  std::function<void(const std::string&)> noteHandler_;
  std::function<void()> backHandler_;
  Advice advice_;
};

// No hardware: the indicators alone show the lines.
class SimulatedRegister : public DataRegister {
 public:
  bool Open(std::int16_t, std::string*) override { return true; }
  bool Write(std::uint8_t data, std::string*) override {
    value = data;
    return true;
  }
  std::uint8_t value = 0;
};

class PortIo : public QObject, public ParallelPort {
  Q_OBJECT
 public:
  // `traceFile`: when not empty, one line per call is appended and flushed.
  PortIo(std::unique_ptr<DataRegister> reg, const QString& traceFile = {},
         QObject* parent = nullptr);
  // The trace file as the command line gave it: bytes, as the file system
  // has them (a name that is not UTF-8 stays the file named).
  struct TracePath {
    std::string bytes;
  };
  PortIo(std::unique_ptr<DataRegister> reg, TracePath tracePath, QObject* parent = nullptr);
  ~PortIo() override;

  void PortOut(std::int16_t address, std::uint8_t data) override;
  void SetPortBit(std::int16_t address, std::uint8_t bit) override;
  void ClrPortBit(std::int16_t address, std::uint8_t bit) override;

  std::uint8_t shadow(std::int16_t address) const;

  // After a failed write (a board unplugged), writes the last byte again, so
  // a device that is back gets the whole state without waiting for the next
  // change. Not a port call: nothing is traced.
  void Retry();

  // False from a failed Open or write until a write succeeds again.
  bool working() const { return state_ != State::Failed && !writeFailing_; }

 signals:
  void message(const QString& text);
  // The outputs failed (false: their message went out just before), or work
  // again (true: a write succeeded after a failure).
  void outputsWorking(bool working);

 private:
  void apply(const char* call, std::int16_t address, int arg, std::uint8_t value);
  void trace(const char* call, std::int16_t address, int arg);
  void write(std::uint8_t value);
  void failed(const std::string& text);

  std::unique_ptr<DataRegister> reg_;
  std::map<std::int16_t, std::uint8_t> shadow_;
  enum class State { Closed, Open, Failed } state_ = State::Closed;
  bool writeFailing_ = false;
  std::int16_t lastAddress_ = 0;
  QString traceFile_;     // for messages
  QByteArray tracePath_;  // for the file calls
  int traceFd_ = -1;
  bool traceFailed_ = false;
};

}  // namespace irlpt
