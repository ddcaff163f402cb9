// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one log every part of the program posts its messages to: what went
// wrong with a device, a file or the broker, and why a learn ended without a
// code. Each message goes to standard error (the program's name first,
// QCoreApplication's applicationName: "irlpt: ", "irlptd: ") as it is
// posted; a face that shows messages (the main window's message board, a
// web page) follows `posted`, or reads what came before it from messages().
//
// The log also knows the face the program runs with (windows or service):
// every advice text that depends on it comes from advice().

#include <QObject>
#include <QString>
#include <QStringList>

#include "advice.h"

namespace irlpt {

class MessageLog : public QObject {
  Q_OBJECT
 public:
  explicit MessageLog(Face face = Face::Windows, QObject* parent = nullptr)
      : QObject(parent), advice_(face) {}

  const Advice& advice() const { return advice_; }
  Face face() const { return advice_.face(); }

  // Text in Croatian, UTF-8 where it comes as bytes.
  void post(const QString& text);
  void post(const std::string& text) { post(QString::fromStdString(text)); }
  // The latest kKept messages (a service runs for months).
  static constexpr int kKept = 500;
  QStringList messages() const { return messages_; }

 signals:
  void posted(const QString& text);

 private:
  Advice advice_;
  QStringList messages_;
  bool stderrGone_ = false;  // a pipe whose reader has gone
};

}  // namespace irlpt
