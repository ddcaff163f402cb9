// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the end-to-end tests share: a temporary copy of irlpt (so diode.dat
// beside it starts fresh), its port trace and the diode.dat it writes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include "program_copy.h"

namespace irlpt::e2e {

inline QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The trace as lines, without the empty one after the last newline.
inline QStringList TraceLines(const QString& path) {
  QStringList lines = ReadAll(path).split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

// Messages the program posts go to stderr as "irlpt: ...", irlptd's as
// "irlptd: ...": each program by its own name.
inline QStringList Messages(const QString& stderrText,
                            const QString& program = QStringLiteral("irlpt")) {
  QStringList out;
  for (const QString& line : stderrText.split(u'\n'))
    if (line.startsWith(program + QLatin1String(": "))) out << line;
  return out;
}

// A folder holding a copy of the program (irlpt, or `binary` such as
// irlptd); diode.dat and the trace go there.
class ProgramFolder {
 public:
  explicit ProgramFolder(const QString& binary = QStringLiteral(IRLPT_BINARY))
      : name_(QFileInfo(binary).fileName()) {
    EXPECT_TRUE(dir_.isValid());
    EXPECT_TRUE(irlpt::test::CopyProgramTo(exe(), binary));
  }
  QString exe() const { return dir_.filePath(name_); }
  QString codeFile() const { return dir_.filePath(QStringLiteral("diode.dat")); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  void writeCodeFile(const std::string& content) const {
    QFile f(codeFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.data(), static_cast<qint64>(content.size()));
  }

 private:
  QString name_;
  QTemporaryDir dir_;
};

// A child process that is always ended with the test.
class Child {
 public:
  explicit Child(QProcessEnvironment env) { p_.setProcessEnvironment(std::move(env)); }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool start(const QString& program, const QStringList& args) {
    p_.start(program, args);
    return p_.waitForStarted(10000);
  }
  // Up to the first line on stdout.
  QString firstLine(int ms = 10000) {
    while (!p_.canReadLine())
      if (!p_.waitForReadyRead(ms)) return {};
    return QString::fromLocal8Bit(p_.readLine()).trimmed();
  }
  void stop() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.terminate();
    if (!p_.waitForFinished(5000)) {
      p_.kill();
      p_.waitForFinished(2000);
    }
  }
  bool running() const { return p_.state() == QProcess::Running; }
  // Everything written to stderr so far.
  QString err() {
    err_ += QString::fromLocal8Bit(p_.readAllStandardError());
    return err_;
  }
  QProcess& process() { return p_; }

 private:
  QProcess p_;
  QString err_;
};

// No display at all (for --no-window): no X, no Wayland, no Qt platform.
inline QProcessEnvironment NoDisplay() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
    env.remove(QString::fromLatin1(v));
  return env;
}

inline QProcessEnvironment Offscreen() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

}  // namespace irlpt::e2e
