// SPDX-License-Identifier: GPL-3.0-or-later
// The language through the real programs: --help, a message on stderr and
// the windows' captions in Croatian (where no language is set: today's
// texts) and in English, as the locale, IRLPT_LANGUAGE and --language
// choose it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "e2e_util.h"
#include "serial_probe.h"
#include "test_pty.h"
#include "window_points.h"
#include "x_session.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::HoldsOpen;
using irlpt::test::WaitFor;

// The test's own environment (LANG=C.UTF-8, no other language variable)
// with `set` added.
QProcessEnvironment With(const QProcessEnvironment& base, const QStringList& set) {
  QProcessEnvironment env = base;
  for (const QString& pair : set) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
  return env;
}

struct HelpCase {
  const char* name;
  const char* binary;
  QStringList environment;
  QStringList args;
  const char* firstLine;
};

class E2eLanguageHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(E2eLanguageHelp, SpeaksTheChosenLanguage) {
  const HelpCase& c = GetParam();
  QProcess p;
  p.setProcessEnvironment(With(QProcessEnvironment::systemEnvironment(), c.environment));
  p.start(QString::fromUtf8(c.binary), c.args + QStringList{QStringLiteral("--help")});
  ASSERT_TRUE(p.waitForFinished(10000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(out.section('\n', 0, 0), QString::fromUtf8(c.firstLine)) << c.name;
  EXPECT_EQ(p.exitCode(), 0);
}

const QStringList kNone;
INSTANTIATE_TEST_SUITE_P(
    Table, E2eLanguageHelp,
    ::testing::Values(
        HelpCase{"C locale", IRLPT_BINARY, kNone, kNone, "Uporaba: irlpt [opcije]"},
        HelpCase{"Croatian locale",
                 IRLPT_BINARY,
                 {"LANG=hr_HR.UTF-8"},
                 kNone,
                 "Uporaba: irlpt [opcije]"},
        HelpCase{
            "German locale", IRLPT_BINARY, {"LANG=de_DE.UTF-8"}, kNone, "Usage: irlpt [options]"},
        HelpCase{"LANGUAGE is not read in the C locale",
                 IRLPT_BINARY,
                 {"LANGUAGE=en"},
                 kNone,
                 "Uporaba: irlpt [opcije]"},
        HelpCase{"IRLPT_LANGUAGE",
                 IRLPTD_BINARY,
                 {"IRLPT_LANGUAGE=en"},
                 kNone,
                 "Usage: irlptd [options]"},
        HelpCase{"IRLPT_LANGUAGE in capitals",
                 IRLPT_BINARY,
                 {"IRLPT_LANGUAGE=EN"},
                 kNone,
                 "Usage: irlpt [options]"},
        HelpCase{"--language in capitals",
                 IRLPTD_BINARY,
                 kNone,
                 {"--language", "En"},
                 "Usage: irlptd [options]"},
        HelpCase{"--language over the locale",
                 IRLPTD_BINARY,
                 {"LC_ALL=en_US.UTF-8"},
                 {"--language", "hr"},
                 "Uporaba: irlptd [opcije]"},
        HelpCase{"the virtual remote",
                 IRLPT_REMOTE_BIN,
                 kNone,
                 {"--language=en"},
                 "Usage: irlpt-remote [--link PATH] [--press KEY[,KEY...]]"},
        HelpCase{"the virtual remote, C locale", IRLPT_REMOTE_BIN, kNone, kNone,
                 "Uporaba: irlpt-remote [--link PUTANJA] [--press TIPKA[,TIPKA...]]"}));

// Croatian's own letters, and words of Croatian messages that English has
// not (the parts of a message once put together outside the catalogue).
const QRegularExpression kCroatian(
    QStringLiteral(R"([čćžšđČĆŽŠĐ]|\b(na|nije|ne|radi|adresi|stranica|porta|Paralelni)\b)"));

// A message of a device (and the reason the system gives), of a file, of a
// device's module and of an option on stderr, in either language, by irlptd
// under its own name; an English one holds no Croatian word.
TEST(E2eLanguage, AMessageOnStandardErrorInEitherLanguage) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  QFile settings(data.filePath(QStringLiteral("kanali.ini")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write("[D9]\n");
  settings.close();
  const QStringList noSerial{"--serial", "/nonexistent/ttyIR", "--parallel", "sim"};
  const QStringList badSettings{"--serial", "/nonexistent/ttyIR", "--parallel",
                                "sim",      "--data-dir",         data.path()};
  const QStringList noBoard{"--serial", "/nonexistent/ttyIR", "--relay-board",
                            "/nonexistent/ttyUSB9"};
  const QStringList badTopic{"--mqtt", "mqtt://127.0.0.1", "--mqtt-topic", "a/+"};
  const QStringList noPort{"--serial", "/nonexistent/ttyIR"};  // the port at 0x378
  // (the program is a copy with no module beside it)
  const QStringList noModule{"--serial", "/nonexistent/ttyIR", "--parallel", "sim",
                             "--http",   "127.0.0.1:38471"};
  const struct {
    QStringList environment;
    QStringList args;
    const char* expected;
  } cases[] = {
      {{},
       noSerial,
       "irlptd: Serijski port /nonexistent/ttyIR ne postoji. Priključite IR prijemnik"},
      {{"LANG=en_GB.UTF-8"},
       noSerial,
       "irlptd: The serial port /nonexistent/ttyIR does not exist. Plug in"},
      {{}, noPort, "irlptd: Paralelni port na adresi 0x378 nije pronađen. Ako računalo ima"},
      {{"LANG=en_GB.UTF-8"},
       noPort,
       "irlptd: The parallel port at address 0x378 was not found. If the computer has"},
      {{}, noModule, "irlptd: Web stranica (--http) ne radi: Modul libirlpt-http.so nije pronađen"},
      {{"LANG=en_GB.UTF-8"},
       noModule,
       "irlptd: The web page (--http) does not work: Module libirlpt-http.so was not found"},
      {{},
       badSettings,
       "redak 1, nepoznata skupina \"[D9]\"; očekuje se [D0], [D1], … [D7] ili [names]."},
      {{"LANG=en_GB.UTF-8"},
       badSettings,
       "line 1, unknown section \"[D9]\"; expected [D0], [D1], … [D7] or [names]. Its settings "
       "are ignored."},
      {{}, noBoard, "Relejna pločica /nonexistent/ttyUSB9 nije priključena (uređaj ne postoji)."},
      {{"LANG=en_GB.UTF-8"},
       noBoard,
       "Relay board /nonexistent/ttyUSB9 is not plugged in (the device does not exist)."},
      {{}, badTopic, "opcija --mqtt-topic: prefiks tema ne smije sadržavati + ni #"},
      {{"LANG=en_GB.UTF-8"},
       badTopic,
       "option --mqtt-topic: the topic prefix must not contain + or #"},
  };
  for (const auto& c : cases) {
    QTemporaryDir alone;  // irlptd without its modules
    const QString exe = alone.filePath(QStringLiteral("irlptd"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(IRLPTD_BINARY), exe));
    Child program(With(QProcessEnvironment::systemEnvironment(), c.environment));
    ASSERT_TRUE(program.start(exe, c.args));
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_TRUE(WaitFor([&] { return program.err().contains(expected); }, 10000))
        << program.err().toStdString();
    if (c.environment.isEmpty()) continue;
    for (const QString& line : program.err().split(u'\n').filter(expected))
      EXPECT_FALSE(line.contains(kCroatian)) << line.toStdString();
  }
}

// An IRLPT_LANGUAGE that names no language is said once, in the language
// the locale gives, and the program goes on in it; hr and en count in any
// letter case.
TEST(E2eLanguage, AnIrlptLanguageThatIsNoLanguageIsSaidOnce) {
  const QStringList noSerial{"--serial", "/nonexistent/ttyIR", "--parallel", "sim"};
  const struct {
    QStringList environment;
    const char* said;  // nullptr: nothing is said of it
    const char* then;  // the program's next message, in the language chosen
  } cases[] = {
      {{"IRLPT_LANGUAGE=xx", "LANG=en_GB.UTF-8"},
       "irlptd: the environment variable IRLPT_LANGUAGE=xx is ignored: it takes hr or en",
       "irlptd: The serial port /nonexistent/ttyIR does not exist."},
      {{"IRLPT_LANGUAGE=english"},
       "irlptd: varijabla okoline IRLPT_LANGUAGE=english zanemaruje se: prima hr ili en",
       "irlptd: Serijski port /nonexistent/ttyIR ne postoji."},
      {{"IRLPT_LANGUAGE=EN"},
       nullptr,
       "irlptd: The serial port /nonexistent/ttyIR does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment.join(' ').toStdString());
    Child program(With(QProcessEnvironment::systemEnvironment(), c.environment));
    ASSERT_TRUE(program.start(QStringLiteral(IRLPTD_BINARY), noSerial));
    ASSERT_TRUE(WaitFor([&] { return program.err().contains(QString::fromUtf8(c.then)); }, 10000))
        << program.err().toStdString();
    EXPECT_TRUE(program.running());
    const QStringList said = program.err().split(u'\n').filter(QStringLiteral("IRLPT_LANGUAGE"));
    if (!c.said) {
      EXPECT_TRUE(said.isEmpty()) << program.err().toStdString();
      continue;
    }
    ASSERT_EQ(said.size(), 1) << program.err().toStdString();
    EXPECT_TRUE(said[0].startsWith(QString::fromUtf8(c.said))) << said[0].toStdString();
    EXPECT_TRUE(program.err().startsWith(said[0])) << "before anything else";
  }
}

// The captions of both windows, as a user sees them (Setup opens the
// capture window).
TEST(E2eLanguage, TheWindowsInEitherLanguage) {
  if (!XSession::toolsInstalled())
    GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/install-deps installs both)";
  const struct {
    QStringList environment;
    QString main, capture;
  } cases[] = {
      {{}, kMainTitle, kCaptureTitle},
      {{"LANG=en_US.UTF-8"},
       QStringLiteral("IR control of the parallel port"),
       QStringLiteral("Learning remote control codes")},
  };
  for (const auto& c : cases) {
    XSession x;
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    irlpt::test::Pty pty;
    ProgramFolder folder;
    Child program(With(x.environment(), c.environment));
    ASSERT_TRUE(program.start(
        folder.exe(), {"--serial", QString::fromStdString(pty.path()), "--parallel", "sim"}));
    const unsigned long main = x.waitForWindow(c.main, 20000);
    ASSERT_NE(main, 0u) << program.err().toStdString();
    // Set up once it has its port, as a user who sees it ready.
    ASSERT_TRUE(
        WaitFor([&] { return HoldsOpen(program.process().processId(), pty.path()); }, 10000));
    x.click(main, kSetup);
    EXPECT_NE(x.waitForWindow(c.capture), 0u) << c.capture.toStdString();
  }
}

}  // namespace
