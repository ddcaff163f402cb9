// SPDX-License-Identifier: GPL-3.0-or-later
// Button codes of the virtual remote.
//
// For every press the receiver sends the ASCII characters of the button's
// code back to back at 2400 baud 8N1 (one character every 10/2400 s), and
// sends the code again about every 110 ms while the button is held.
//
// Each code is four printable characters: 'K', a group letter
// (D digit, P power, V volume, C channel), a key character and the end
// marker 'E'.  All codes have the same length and are distinct, so none is
// a prefix of another; the static_asserts below keep it that way.
//
//   name    button label   code
//   ------  -------------  -----------------
//   0 ... 9 0 ... 9        KD0E ... KD9E
//   power   Uklj/Isklj     KPWE
//   vol+    Glasnije       KVUE
//   vol-    Tiše           KVDE
//   ch+     Program +      KCUE
//   ch-     Program −      KCDE
//
// "name" is what `irlpt-remote --press` accepts. The labels of the named
// keys are the program's texts (in English from the catalogue); the names
// and codes never change.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "translated.h"

namespace irlpt::remote {

struct Key {
  std::string_view name;   // ASCII identifier (for --press and tests)
  std::string_view label;  // text on the button, UTF-8 (Translated("RemoteKeys", label))
  std::string_view code;   // characters the receiver sends
};

inline constexpr std::array<Key, 15> kKeys{{
    {"0", "0", "KD0E"},
    {"1", "1", "KD1E"},
    {"2", "2", "KD2E"},
    {"3", "3", "KD3E"},
    {"4", "4", "KD4E"},
    {"5", "5", "KD5E"},
    {"6", "6", "KD6E"},
    {"7", "7", "KD7E"},
    {"8", "8", "KD8E"},
    {"9", "9", "KD9E"},
    {"power", IRLPT_NOOP("RemoteKeys", "Uklj/Isklj"), "KPWE"},
    {"vol+", IRLPT_NOOP("RemoteKeys", "Glasnije"), "KVUE"},
    {"vol-", IRLPT_NOOP("RemoteKeys", "Tiše"), "KVDE"},
    {"ch+", IRLPT_NOOP("RemoteKeys", "Program +"), "KCUE"},
    {"ch-", IRLPT_NOOP("RemoteKeys", "Program \u2212"), "KCDE"},
}};

constexpr const Key* findKey(std::string_view name) {
  for (const Key& k : kKeys)
    if (k.name == name) return &k;
  return nullptr;
}

constexpr const Key* findKeyByCode(std::string_view code) {
  for (const Key& k : kKeys)
    if (k.code == code) return &k;
  return nullptr;
}

namespace detail {
constexpr bool codesArePrintable() {
  for (const Key& k : kKeys) {
    if (k.code.empty()) return false;
    for (char c : k.code)
      if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}
constexpr bool noCodeIsPrefixOfAnother() {
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    for (std::size_t j = 0; j < kKeys.size(); ++j)
      if (i != j && kKeys[j].code.starts_with(kKeys[i].code)) return false;
  return true;
}
constexpr bool namesAreUnique() {
  for (std::size_t i = 0; i < kKeys.size(); ++i)
    for (std::size_t j = i + 1; j < kKeys.size(); ++j)
      if (kKeys[i].name == kKeys[j].name) return false;
  return true;
}
}  // namespace detail

static_assert(detail::codesArePrintable());
static_assert(detail::noCodeIsPrefixOfAnother());  // also rules out duplicates
static_assert(detail::namesAreUnique());

}  // namespace irlpt::remote
