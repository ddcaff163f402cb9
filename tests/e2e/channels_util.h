// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the channel-settings end-to-end tests share: the program started on a
// pty in its own folder, presses, and waiting on the port trace.

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <functional>
#include <string>

#include "e2e_util.h"
#include "test_pty.h"

namespace irlpt::e2e {

// irlpt on a pty with the simulated port and a trace, in a folder that may
// hold diode.dat, kanali.ini and stanje.dat.
class Station {
 public:
  explicit Station(ProgramFolder& folder) : folder_(folder) {}

  void write(const QString& name, const std::string& content) const {
    QFile f(folder_.file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.data(), static_cast<qint64>(content.size()));
  }
  std::string read(const QString& name) const { return ReadAll(folder_.file(name)).toStdString(); }

  // Starts the program; true once the trace holds `startLines` lines and
  // the serial port had time to open (it opens right after them).
  bool start(int startLines, QProcessEnvironment env = Offscreen(), QStringList extra = {}) {
    QFile::remove(trace());
    program_ = std::make_unique<Child>(std::move(env));
    if (childSetup_) program_->process().setChildProcessModifier(childSetup_);
    const QStringList receiver =
        receiver_.isEmpty()
            ? QStringList{QStringLiteral("--serial"), QString::fromStdString(pty_.path())}
            : receiver_;
    const QStringList args = receiver +
                             QStringList{QStringLiteral("--parallel"), QStringLiteral("sim"),
                                         QStringLiteral("--parallel-trace"), trace()} +
                             extra;
    if (!program_->start(folder_.exe(), args)) return false;
    if (!waitLines(startLines, 15000)) return false;
    QTest::qWait(300);
    return true;
  }
  Child& program() { return *program_; }
  // Runs in the program's process before it starts (after its standard
  // channels are set up), e.g. to give it another stderr.
  void setChildSetup(std::function<void()> setup) { childSetup_ = std::move(setup); }
  // The receiver's options for the next starts in place of --serial on the
  // pty (e.g. --lirc SOCKET); empty: the pty again.
  void setReceiver(QStringList options) { receiver_ = std::move(options); }
  void kill() { ::kill(static_cast<pid_t>(program_->process().processId()), SIGKILL); }

  QString trace() const { return folder_.file(QStringLiteral("trace")); }
  QStringList lines() const { return TraceLines(trace()); }
  bool waitLines(qsizetype n, int ms = 5000) const {
    return irlpt::test::WaitFor([&] { return lines().size() >= n; }, ms);
  }

  // One press; waits until the trace has grown by `changes` lines, then past
  // the next collector tick, so that the next press is read on its own. With
  // no change expected it waits as long as a change takes.
  ::testing::AssertionResult press(const std::string& code, int changes = 1) {
    const qsizetype before = lines().size();
    pty_.write(code);
    if (changes > 0 && !waitLines(before + changes))
      return ::testing::AssertionFailure() << "no change after a press:\n"
                                           << lines().join('\n').toStdString();
    QTest::qWait(350);
    if (lines().size() != before + changes)
      return ::testing::AssertionFailure() << "expected " << changes << " more lines:\n"
                                           << lines().join('\n').toStdString();
    return ::testing::AssertionSuccess();
  }
  irlpt::test::Pty& pty() { return pty_; }

 private:
  ProgramFolder& folder_;
  irlpt::test::Pty pty_;
  std::unique_ptr<Child> program_;
  std::function<void()> childSetup_;
  QStringList receiver_;
};

}  // namespace irlpt::e2e
