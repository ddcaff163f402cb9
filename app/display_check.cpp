// SPDX-License-Identifier: GPL-3.0-or-later
#include "display_check.h"

#include <cstdlib>

#include "translated.h"

namespace irlpt {
namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

std::string NoDisplayText(const std::vector<std::string>& args) {
  if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return {};
  for (const std::string& a : args)
    if (a == "-platform") return {};
  return Translated("DisplayCheck",
                    "nema grafičkog zaslona (DISPLAY i WAYLAND_DISPLAY nisu postavljeni). "
                    "Pokrenite program u grafičkoj sesiji ili preko ssh -X; bez zaslona radi s "
                    "QT_QPA_PLATFORM=offscreen (prozori se tada ne vide).");
}

}  // namespace irlpt
