// SPDX-License-Identifier: GPL-3.0-or-later
#include "option_number.h"

#include <algorithm>
#include <charconv>

#include "translated.h"

namespace irlpt {
namespace {

// "1, 2, 4 ni 8" after "nije"; "1, 2, 4 ili 8" elsewhere.
std::string Listed(std::initializer_list<std::uint64_t> values, std::string_view last) {
  std::string out;
  std::size_t n = 0;
  for (std::uint64_t v : values) {
    if (n++ > 0) out += n == values.size() ? " " + Translated("CommandLine", last) + " " : ", ";
    out += std::to_string(v);
  }
  return out;
}

std::string Allowed(const NumberRule& rule) {
  if (rule.only.size() > 0) return Listed(rule.only, IRLPT_NOOP("CommandLine", "ili"));
  if (rule.max == std::numeric_limits<std::uint64_t>::max())
    return Filled(Translated("CommandLine", "cijeli broj od %1 naviše"),
                  {std::to_string(rule.min)});
  return Filled(Translated("CommandLine", "cijeli broj od %1 do %2"),
                {std::to_string(rule.min), std::to_string(rule.max)});
}

}  // namespace

std::string CheckNumber(std::string_view text, const NumberRule& rule, std::uint64_t& value) {
  // rule.what is a text of the catalogue (IRLPT_NOOP in "CommandLine").
  const std::string option(rule.option), what = Translated("CommandLine", rule.what);
  const std::string shown = "\"" + std::string(text) + "\"";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return Filled(Translated("CommandLine", "opcija %1: %2 nije %3 (%4)"),
                  {option, shown, what, Allowed(rule)});
  std::uint64_t n = 0;
  const bool fits = std::from_chars(text.data(), text.data() + text.size(), n).ec == std::errc();
  if (rule.only.size() > 0) {
    if (!fits || std::find(rule.only.begin(), rule.only.end(), n) == rule.only.end())
      return Filled(Translated("CommandLine", "opcija %1: %2 %3 nije %4"),
                    {option, what, shown, Listed(rule.only, IRLPT_NOOP("CommandLine", "ni"))});
  } else if (!fits || n > rule.max) {
    return Filled(Translated("CommandLine", "opcija %1: %2 %3 je prevelik (%4)"),
                  {option, what, shown, Allowed(rule)});
  } else if (n < rule.min) {
    return Filled(Translated("CommandLine", "opcija %1: %2 %3 je premalen (%4)"),
                  {option, what, shown, Allowed(rule)});
  }
  value = n;
  return {};
}

}  // namespace irlpt
