// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reload (SIGHUP) took again and what it could not take, gathered
// from the engine and from the faces that hold something of their own (the
// web face's token file), for the one message that says it all.

#include <QString>
#include <QStringList>

namespace irlpt {

class ReloadReport {
 public:
  // `what` names the file and what changed ("kanali.ini (promijenjeno: D3)").
  void reloaded(const QString& what) { reloaded_ << what; }
  // `what` names the file, why and what stays as it was.
  void refused(const QString& what) { refused_ << what; }

  // The message (Croatian), with what only a restart changes.
  QString text() const;

 private:
  QStringList reloaded_;
  QStringList refused_;
};

}  // namespace irlpt
