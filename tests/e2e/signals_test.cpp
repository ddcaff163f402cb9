// SPDX-License-Identifier: GPL-3.0-or-later
// Signals and the standard descriptors, through irlptd, irlpt --no-window and
// irlpt with its windows (offscreen): started with stdin, stdout and stderr
// closed it runs as any other start; SIGHUP reloads kanali.ini and diode.dat
// and the program goes on; the other signals whose default would kill it end
// it cleanly, stanje.dat written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

#include "channels_util.h"
#include "code_file.h"
#include "headless.h"
#include "line_state_file.h"

namespace {

using namespace irlpt::e2e;

const Headless kRuns[] = {kHeadless[0], kHeadless[1], {"irlpt_windows", IRLPT_BINARY, {}}};

// The windows offscreen, the others without any display.
bool StartRun(Station& station, const Headless& run) {
  const bool windows = std::string_view(run.name) == "irlpt_windows";
  return station.start(1, windows ? Offscreen() : NoDisplay(), run.options);
}

class Signals : public ::testing::TestWithParam<Headless> {
 protected:
  bool start(Station& station) { return StartRun(station, GetParam()); }
  static void send(Station& station, int signal) {
    ::kill(static_cast<pid_t>(station.program().process().processId()), signal);
  }
  // Ends it as a service manager does: exit status 0.
  static void expectCleanEnd(Station& station, int signal) {
    QProcess& p = station.program().process();
    ASSERT_TRUE(station.program().running()) << "ended before the signal";
    send(station, signal);
    ASSERT_TRUE(p.waitForFinished(10000)) << "did not end on the signal";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by the signal";
    EXPECT_EQ(p.exitCode(), 0);
  }
};

// A launcher that closes them (an init system, a daemon(3)-style wrapper,
// cron): the files the program opens must not take their numbers, or the
// messages go into them (into the signal pipe, once: read back as a signal,
// the first one ended the program at once with status 0).
TEST_P(Signals, StartedWithTheStandardDescriptorsClosedItRuns) {
  ProgramFolder folder(QString::fromUtf8(GetParam().binary));
  Station station(folder);
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2"));
  station.write("kanali.ini", "[D3]\nmode=blink\n");  // a message at start
  station.setChildSetup([] {
    for (int fd = 0; fd <= 2; ++fd) ::close(fd);
  });
  ASSERT_TRUE(start(station));
  ASSERT_TRUE(station.program().running()) << "ended at its first message";
  EXPECT_TRUE(station.press("A1B2"));
  EXPECT_TRUE(station.press("A1B2"));
  expectCleanEnd(station, SIGTERM);
  EXPECT_EQ(station.lines(),
            (QStringList{QStringLiteral("PortOut 888 0"), QStringLiteral("SetPortBit 888 3"),
                         QStringLiteral("ClrPortBit 888 3")}));
}

TEST_P(Signals, SighupReloadsTheLinesSettingsAndCodesAndTheProgramGoesOn) {
  ProgramFolder folder(QString::fromUtf8(GetParam().binary));
  Station station(folder);
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2"));
  station.write("kanali.ini", "[D3]\nname=Lampa\n");
  ASSERT_TRUE(start(station)) << station.program().err().toStdString();
  EXPECT_TRUE(station.press("A1B2"));  // toggle: on
  // Each program says its messages under its own name (irlpt, irlptd).
  const QString name = ProgramName(GetParam());
  auto reload = [&] {
    const qsizetype before = Messages(station.program().err(), name).size();
    send(station, SIGHUP);
    EXPECT_TRUE(irlpt::test::WaitFor(
        [&] { return station.program().err().contains(QStringLiteral("(SIGHUP)")); }, 5000));
    QTest::qWait(200);
    const QStringList all = Messages(station.program().err(), name);
    EXPECT_TRUE(station.program().running()) << "ended on SIGHUP";
    return all.mid(before);
  };

  // A mode changed, a start state (counts at the next start), a code added
  // to diode.dat by hand.
  station.write("kanali.ini", "[D3]\nname=Svjetlo\nmode=on\n[D6]\nstart=on\n");
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2") + irlpt::FormatCodeLine(5, "C3D4"));
  QStringList said = reload();
  ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("kanali.ini (promijenjeno: D3)")))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("start= za D6"))) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("(novi kodovi: D5)"))) << said[0].toStdString();
  EXPECT_TRUE(station.press("A1B2", 0));  // mode=on: stays on
  EXPECT_TRUE(station.press("C3D4"));     // the new code

  // Half written by an editor: nothing of it is taken (its defaults neither:
  // toggle would switch D3 off), said as at start and in the reload's message.
  station.write("kanali.ini", "[D3]\nmode=bli");
  said = reload();
  ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("[D3] mode"))) << said[0].toStdString();
  EXPECT_TRUE(said[1].contains(QStringLiteral("zadržavaju dosadašnje postavke")))
      << said[1].toStdString();
  EXPECT_TRUE(station.press("A1B2", 0));

  expectCleanEnd(station, SIGTERM);
  EXPECT_EQ(station.lines(),
            (QStringList{QStringLiteral("PortOut 888 0"), QStringLiteral("SetPortBit 888 3"),
                         QStringLiteral("SetPortBit 888 5")}));
}

INSTANTIATE_TEST_SUITE_P(Runs, Signals, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// The signals whose default would end it without a word (and SIGQUIT with a
// core file) end it as SIGTERM does: a state changed a moment before the
// signal, younger than stanje.dat's 0.1 s, is in the file.
class EndingSignal : public ::testing::TestWithParam<std::tuple<Headless, int>> {};

TEST_P(EndingSignal, EndsCleanlyWithTheLatestStateKept) {
  const auto& [run, signal] = GetParam();
  ProgramFolder folder(QString::fromUtf8(run.binary));
  Station station(folder);
  station.write("diode.dat", irlpt::FormatCodeLine(3, "A1B2"));
  station.write("kanali.ini", "[D3]\nstart=last\n");
  ASSERT_TRUE(StartRun(station, run)) << station.program().err().toStdString();
  station.pty().write("A1B2");
  ASSERT_TRUE(station.waitLines(2));
  QProcess& p = station.program().process();
  ::kill(static_cast<pid_t>(p.processId()), signal);
  ASSERT_TRUE(p.waitForFinished(10000)) << "did not end on the signal";
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by the signal";
  EXPECT_EQ(p.exitCode(), 0);
  irlpt::LineStates on{};
  on[3] = true;
  EXPECT_EQ(station.read(QStringLiteral("stanje.dat")), irlpt::FormatLineStates(on));
}

INSTANTIATE_TEST_SUITE_P(Runs, EndingSignal,
                         ::testing::Combine(::testing::ValuesIn(kRuns),
                                            ::testing::Values(SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM)),
                         [](const auto& info) { return RunAndSignalName(info); });

}  // namespace
