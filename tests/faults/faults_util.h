// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared by the fault tests: running the program or the helper as another
// user, and copies of the program in folders others may enter.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "program_copy.h"

namespace irlpt::test {

inline constexpr unsigned kNobody = 65534;

// A process that runs `program` as uid/gid nobody with no extra groups when
// the tests run as root (root would pass every permission check); as
// anybody else it runs as that user, who has no rights the tests grant
// anyway.
inline void StartAsNobody(QProcess& p, const QString& program, const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_RUNTIME_DIR", QDir::tempPath());
  p.setProcessEnvironment(env);
  if (::geteuid() == 0)
    p.start("setpriv",
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", program} + args);
  else
    p.start(program, args);
}

// A folder everyone may enter and read (QTemporaryDir makes 0700 ones).
inline void OpenUp(const QTemporaryDir& dir) {
  ::chmod(dir.path().toLocal8Bit().constData(), 0755);
}

// A copy of the program in `dir` (its code file lives beside it).
inline QString CopyOfProgram(const QTemporaryDir& dir) {
  const QString exe = dir.filePath("irlpt");
  CopyProgramTo(exe);
  ::chmod(exe.toLocal8Bit().constData(), 0755);
  return exe;
}

}  // namespace irlpt::test
