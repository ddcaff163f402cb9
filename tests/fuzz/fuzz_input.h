// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a fuzz input as a stream of small decisions; past the end every read
// gives 0, so any byte string is a valid input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace irlpt::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  bool empty() const { return n_ == 0; }
  std::uint8_t byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  // Up to `len` bytes, each mapped into `alphabet` when one is given.
  std::string bytes(std::size_t len, const std::string& alphabet = {}) {
    std::string out;
    for (std::size_t k = 0; k < len && n_ > 0; ++k) {
      const std::uint8_t b = byte();
      out.push_back(alphabet.empty() ? static_cast<char>(b) : alphabet[b % alphabet.size()]);
    }
    return out;
  }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// Stops the run with a message libFuzzer (or the replay driver) reports.
[[noreturn]] void Fail(const std::string& what);

}  // namespace irlpt::fuzz
