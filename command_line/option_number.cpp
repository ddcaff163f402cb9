#include "option_number.h"

#include <algorithm>
#include <charconv>

namespace irlpt {
namespace {

// "1, 2, 4 ni 8" after "nije"; "1, 2, 4 ili 8" elsewhere.
std::string Listed(std::initializer_list<std::uint64_t> values, std::string_view last) {
  std::string out;
  std::size_t n = 0;
  for (std::uint64_t v : values) {
    if (n++ > 0) out += n == values.size() ? " " + std::string(last) + " " : ", ";
    out += std::to_string(v);
  }
  return out;
}

std::string Allowed(const NumberRule& rule) {
  if (rule.only.size() > 0) return Listed(rule.only, "ili");
  if (rule.max == std::numeric_limits<std::uint64_t>::max())
    return "cijeli broj od " + std::to_string(rule.min) + " naviše";
  return "cijeli broj od " + std::to_string(rule.min) + " do " + std::to_string(rule.max);
}

}  // namespace

std::string CheckNumber(std::string_view text, const NumberRule& rule, std::uint64_t& value) {
  const std::string head = "opcija " + std::string(rule.option) + ": ";
  const std::string shown = "\"" + std::string(text) + "\"";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
    return head + shown + " nije " + std::string(rule.what) + " (" + Allowed(rule) + ")";
  std::uint64_t n = 0;
  const bool fits = std::from_chars(text.data(), text.data() + text.size(), n).ec == std::errc();
  if (rule.only.size() > 0) {
    if (!fits || std::find(rule.only.begin(), rule.only.end(), n) == rule.only.end())
      return head + std::string(rule.what) + " " + shown + " nije " + Listed(rule.only, "ni");
  } else if (!fits || n > rule.max) {
    return head + std::string(rule.what) + " " + shown + " je prevelik (" + Allowed(rule) + ")";
  } else if (n < rule.min) {
    return head + std::string(rule.what) + " " + shown + " je premalen (" + Allowed(rule) + ")";
  }
  value = n;
  return {};
}

}  // namespace irlpt
