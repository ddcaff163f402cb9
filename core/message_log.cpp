#include "message_log.h"

#include <cstdio>

namespace irlpt {

void MessageLog::post(const QString& text) {
  messages_ << text;
  if (messages_.size() > kKept) messages_.removeFirst();
  std::fprintf(stderr, "irlpt: %s\n", text.toLocal8Bit().constData());
  emit posted(text);
}

}  // namespace irlpt
