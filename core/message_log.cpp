// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_log.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>

namespace irlpt {

void MessageLog::post(const QString& text) {
  messages_ << text;
  if (messages_.size() > kKept) messages_.removeFirst();
  // A stderr whose reader has gone never comes back: write there no more.
  // Any other failure is left to the next message.
  // Each program by its own name (irlpt, irlptd), as it names itself in
  // its option errors.
  const QString program = QCoreApplication::applicationName();
  if (!stderrGone_ && std::fprintf(stderr, "%s: %s\n",
                                   program.isEmpty() ? "irlpt" : program.toLocal8Bit().constData(),
                                   text.toLocal8Bit().constData()) < 0) {
    stderrGone_ = errno == EPIPE;
    std::clearerr(stderr);
  }
  emit posted(text);
}

}  // namespace irlpt
