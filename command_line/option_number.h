// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one check of a number given in an option (a port, a line offset, a
// count): decimal digits only (no sign, no spaces, no "0x"), within a range
// or one of a few values. The error names the option, the value and what is
// allowed, as one Croatian line.

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace irlpt {

struct NumberRule {
  std::string_view option;  // "--gpio"
  std::string_view what;    // what the number is: "broj linije"
  std::uint64_t min = 0;
  std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  // When not empty, the only values allowed (between min and max).
  std::initializer_list<std::uint64_t> only = {};
};

// Empty and `value` set when `text` is a number the rule allows; else the
// error, and `value` is left as it was.
std::string CheckNumber(std::string_view text, const NumberRule& rule, std::uint64_t& value);

// The same into a narrower type; the rule's max must fit it.
template <typename T>
std::string CheckNumber(std::string_view text, const NumberRule& rule, T& value) {
  std::uint64_t wide = 0;
  std::string error = CheckNumber(text, rule, wide);
  if (error.empty()) value = static_cast<T>(wide);
  return error;
}

}  // namespace irlpt
