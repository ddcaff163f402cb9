// SPDX-License-Identifier: GPL-3.0-or-later
#include "translated.h"

#include <vector>

namespace irlpt {
namespace {

TranslateFunction& InUse() {
  static TranslateFunction function = nullptr;
  return function;
}

}  // namespace

void SetTranslateFunction(TranslateFunction function) { InUse() = function; }

std::string Translated(const char* context, const char* source) {
  return InUse() ? InUse()(context, source) : std::string(source);
}

std::string Filled(std::string_view text, std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> given(args);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < given.size()) {
        out += given[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::string_view LanguageCode(std::string_view word) {
  std::string lower(word);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "hr") return "hr";
  if (lower == "en") return "en";
  return {};
}

}  // namespace irlpt
