// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A non-modal window that shows the message log (what went wrong with the
// devices, the code file or the broker). It never blocks reception: it only
// appears and stays until closed. (The log itself writes each message to
// standard error.)

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include "message_log.h"

namespace irlpt {

class MessageBoard : public QWidget {
  Q_OBJECT
 public:
  explicit MessageBoard(MessageLog& log, QWidget* parent = nullptr);

 private:
  void append(const QString& text);

  QPlainTextEdit* view_;
};

}  // namespace irlpt
