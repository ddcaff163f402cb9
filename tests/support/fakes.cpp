// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

namespace irlpt::test {

FakeReceiver::FakeReceiver()
    : dispatch_(
          this, [this] { return open_ && held_.has_value(); },
          [this] {
            event_ = *held_;
            held_.reset();
            emit arrived();
          }) {}

void FakeReceiver::open() {
  openCalls.push_back(true);
  if (onOpenCall) onOpenCall(true);
  open_ = true;
  noteReceiving();
}

void FakeReceiver::close() {
  openCalls.push_back(false);
  if (onOpenCall) onOpenCall(false);
  open_ = false;
  noteReceiving();
}

Code FakeReceiver::take() {
  if (!open_) return {};
  if (wholeKeys) {
    if (keys_.empty()) return {};
    Code key = keys_.front();
    keys_.pop_front();
    takenRepeat_ = repeats_.front();
    repeats_.pop_front();
    return key;
  }
  std::size_t n = chunk == 0 ? buffer_.size() : std::min(chunk, buffer_.size());
  Code out = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return out;
}

void FakeReceiver::receive(const std::string& bytes) {
  buffer_ += bytes;
  raise(kReceive);
}

void FakeReceiver::receiveKeys(const std::vector<std::string>& keys) {
  wholeKeys = true;
  keys_.insert(keys_.end(), keys.begin(), keys.end());
  repeats_.insert(repeats_.end(), keys.size(), 0u);
  raise(kReceive);
}

void FakeReceiver::receiveRepeat(const std::string& key, unsigned n) {
  wholeKeys = true;
  if (!repeatsWanted) return;
  keys_.push_back(key);
  repeats_.push_back(n);
  raise(kReceive);
}

void FakeReceiver::lose() {
  open_ = false;
  noteReceiving();
  emit lost();
}

void FakeReceiver::raise(int kind) {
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
