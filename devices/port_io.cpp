// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_io.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "path_text.h"
#include "system_reason.h"

namespace irlpt {
namespace {

// Why the trace file cannot be opened, in Croatian.
QString OpenReason(const QByteArray& path, int err) {
  struct stat st {};
  if (err == ENXIO && ::stat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
    return QCoreApplication::translate(
        "PortIo",
        "to je cijev (FIFO) iz koje nitko ne čita; pokrenite najprije program "
        "koji iz nje čita");
  return QString::fromStdString(SystemReason(err));
}

bool WriteAll(int fd, std::string_view data, int* err) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *err = n < 0 ? errno : EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

PortIo::PortIo(std::unique_ptr<DataRegister> reg, const QString& traceFile, QObject* parent)
    : PortIo(std::move(reg), TracePath{QFile::encodeName(traceFile).toStdString()}, parent) {}

PortIo::PortIo(std::unique_ptr<DataRegister> reg, TracePath tracePath, QObject* parent)
    : QObject(parent),
      reg_(std::move(reg)),
      traceFile_(QString::fromStdString(PathForMessage(tracePath.bytes))),
      tracePath_(QByteArray::fromStdString(tracePath.bytes)) {
  reg_->setFaultHandler([this](const std::string& text) { failed(text); });
  reg_->setRecoveryHandlers(
      [this](const std::string& text) { emit message(QString::fromStdString(text)); },
      [this] { Retry(); });
}

PortIo::~PortIo() {
  if (traceFd_ >= 0) ::close(traceFd_);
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

  trace(call, address, arg);

  std::string text;
  if (state_ == State::Closed) {
    state_ = reg_->Open(address, &text) ? State::Open : State::Failed;
    if (state_ == State::Failed) {
      emit message(QString::fromStdString(text));
      emit outputsWorking(false);
    }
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
  if (!reg_->Write(value, &text)) return failed(text);
  if (!writeFailing_) return;
  writeFailing_ = false;
  emit outputsWorking(true);
}

// A run of failures is reported once: the first.
void PortIo::failed(const std::string& text) {
  if (writeFailing_) return;
  writeFailing_ = true;
  emit message(QString::fromStdString(text));
  emit outputsWorking(false);
}

void PortIo::trace(const char* call, std::int16_t address, int arg) {
  if (tracePath_.isEmpty() || traceFailed_) return;
  const QByteArray& path = tracePath_;
  if (traceFd_ < 0) {
    traceFd_ =
        ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (traceFd_ < 0) {
      traceFailed_ = true;
      emit message(
          QCoreApplication::translate("PortIo",
                                      "Zapis poziva porta (--parallel-trace) ne može se otvoriti: "
                                      "%1 (%2). Pozivi porta se ne zapisuju, port radi dalje.")
              .arg(traceFile_, OpenReason(path, errno)));
      return;
    }
  }
  // "SetPortBit 888 3\n", put together without the heap: a call per press.
  char line[64];
  const std::size_t name = std::min<std::size_t>(std::strlen(call), 16);
  std::memcpy(line, call, name);
  char* end = line + name;
  *end++ = ' ';
  end = std::to_chars(end, line + 40, address).ptr;
  *end++ = ' ';
  end = std::to_chars(end, line + 62, arg).ptr;
  *end++ = '\n';
  int err = 0;
  if (WriteAll(traceFd_, std::string_view(line, static_cast<std::size_t>(end - line)), &err))
    return;
  traceFailed_ = true;
  ::close(traceFd_);
  traceFd_ = -1;
  emit message(
      QCoreApplication::translate("PortIo",
                                  "Zapis poziva porta (--parallel-trace) u %1 nije uspio (%2). "
                                  "Pozivi porta od sada se ne zapisuju, port radi dalje.")
          .arg(traceFile_, QString::fromStdString(SystemReason(err))));
}

}  // namespace irlpt
