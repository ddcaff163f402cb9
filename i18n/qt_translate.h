// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer of Translated() for a module (a shared object with its own copy
// of translated.cpp), loaded once the application and its catalogue exist.
// Header only: the modules link no core.

#include <QCoreApplication>
#include <string>

#include "translated.h"

namespace irlpt {

inline std::string TranslatedByApplication(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

inline void TranslateThroughApplication() { SetTranslateFunction(&TranslatedByApplication); }

}  // namespace irlpt
