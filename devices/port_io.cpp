#include "port_io.h"

namespace irlpt {

PortIo::PortIo(std::unique_ptr<DataRegister> reg, const QString& traceFile, QObject* parent)
    : QObject(parent), reg_(std::move(reg)) {
  if (!traceFile.isEmpty()) trace_.setFileName(traceFile);
  reg_->setFaultHandler([this](const std::string& text) { failed(text); });
}

std::uint8_t PortIo::shadow(std::int16_t address) const {
  auto it = shadow_.find(address);
  return it == shadow_.end() ? 0 : it->second;
}

void PortIo::PortOut(std::int16_t address, std::uint8_t data) {
  apply("PortOut", address, data, data);
}

void PortIo::SetPortBit(std::int16_t address, std::uint8_t bit) {
  if (bit > 7) return;
  apply("SetPortBit", address, bit, static_cast<std::uint8_t>(shadow(address) | (1u << bit)));
}

void PortIo::ClrPortBit(std::int16_t address, std::uint8_t bit) {
  if (bit > 7) return;
  apply("ClrPortBit", address, bit, static_cast<std::uint8_t>(shadow(address) & ~(1u << bit)));
}

void PortIo::apply(const char* call, std::int16_t address, int arg, std::uint8_t value) {
  shadow_[address] = value;
  lastAddress_ = address;

  if (!trace_.fileName().isEmpty() && !traceFailed_) {
    if (!trace_.isOpen() && !trace_.open(QIODevice::Append | QIODevice::WriteOnly)) {
      traceFailed_ = true;
      emit message(QStringLiteral("Zapis poziva porta (--parallel-trace) ne može se otvoriti: "
                                  "%1 (%2).")
                       .arg(trace_.fileName(), trace_.errorString()));
    } else {
      trace_.write(QByteArray(call) + ' ' + QByteArray::number(address) + ' ' +
                   QByteArray::number(arg) + '\n');
      trace_.flush();
    }
  }

  std::string text;
  if (state_ == State::Closed) {
    state_ = reg_->Open(address, &text) ? State::Open : State::Failed;
    if (state_ == State::Failed) emit message(QString::fromStdString(text));
    if (state_ == State::Open)
      if (const std::string notice = reg_->Notice(); !notice.empty())
        emit message(QString::fromStdString(notice));
  }
  write(value);
}

void PortIo::Retry() {
  if (writeFailing_) write(shadow(lastAddress_));
}

void PortIo::write(std::uint8_t value) {
  if (state_ != State::Open) return;
  std::string text;
  if (reg_->Write(value, &text))
    writeFailing_ = false;
  else
    failed(text);
}

// A run of failures is reported once: the first.
void PortIo::failed(const std::string& text) {
  if (writeFailing_) return;
  writeFailing_ = true;
  emit message(QString::fromStdString(text));
}

}  // namespace irlpt
