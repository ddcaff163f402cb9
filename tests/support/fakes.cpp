// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

namespace irlpt::test {

FakeComm::FakeComm()
    : dispatch_(
          this, [this] { return open_ && held_.has_value(); },
          [this] {
            event_ = *held_;
            held_.reset();
            emit OnComm();
          }) {}

void FakeComm::setPortOpen(bool open) {
  openCalls.push_back(open);
  if (onSetPortOpen) onSetPortOpen(open);
  open_ = open;
}

Code FakeComm::Input() {
  if (!open_) return {};
  if (wholeCodes) {
    if (keys_.empty()) return {};
    Code key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::size_t n = chunk == 0 ? buffer_.size() : std::min(chunk, buffer_.size());
  Code out = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return out;
}

void FakeComm::receive(const std::string& bytes) {
  buffer_ += bytes;
  raise(comEvReceive);
}

void FakeComm::receiveKeys(const std::vector<std::string>& keys) {
  wholeCodes = true;
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  raise(comEvReceive);
}

void FakeComm::lose() {
  open_ = false;
  emit lost();
}

void FakeComm::raise(int kind) {
  if (!open_) return;
  held_ = kind;
  dispatch_.raiseNow();
}

void RecordingPort::record(const char* f, int a, int v) {
  std::string line = std::string(f) + " " + std::to_string(a) + " " + std::to_string(v);
  calls.push_back(line);
  if (onCall) onCall(line);
}

}  // namespace irlpt::test
