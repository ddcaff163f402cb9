// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copy of the program (irlpt, or `binary` such as irlptd) in a folder of
// the test's own (its code file lives
// beside it), with links to the modules it loads (--mqtt, --gpio), which lie
// beside it as in the build tree. The program's library (libirlpt-program.so)
// it still finds in the build tree, through the RUNPATH CMake gives a built
// program; a copy without the links says "Modul … nije pronađen".

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace irlpt::test {

inline bool CopyProgramTo(const QString& exe,
                          const QString& binary = QStringLiteral(IRLPT_BINARY)) {
  QFile::remove(exe);
  bool ok = QFile::copy(binary, exe);
  const QDir modules(QStringLiteral(IRLPT_MODULE_DIR));
  const QString folder = QFileInfo(exe).absolutePath();
  for (const QString& name : modules.entryList({QStringLiteral("libirlpt-*.so")}, QDir::Files))
    ok = QFile::link(modules.filePath(name), folder + QLatin1Char('/') + name) && ok;
  return ok;
}

}  // namespace irlpt::test
