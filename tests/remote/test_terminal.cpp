// SPDX-License-Identifier: GPL-3.0-or-later
// --no-window's keys from a terminal (a pty of the test's own): raw while
// they are read and given back after, each key the window's code, a held
// key repeated as a held button is, q and Ctrl+C asking to end; and the
// program itself without a display, ended by a signal.
#include "keypad.h"
#include "keys.h"
#include "receiver.h"
#include "remote_test_util.h"
#include "terminal_keys.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

using namespace irlpt::remote;
using namespace irlpt::remote::test;

namespace {

constexpr tcflag_t kLineModes = ICANON | ECHO | ISIG;

// A terminal as a user's: the pty's slave in its default (cooked) mode.
struct Terminal {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  int slave = -1;
  std::string path;
  Terminal() {
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    path = ::ptsname(master);
    slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~Terminal() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  void type(std::string_view keys) const {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), ssize_t(keys.size()));
  }
  tcflag_t lineModes() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t.c_lflag & kLineModes;
  }
};

struct Rig {
  VirtualReceiver rx;
  Keypad keypad{rx};
  Terminal terminal;
  Reader reader{rx.slavePath()};
  std::unique_ptr<TerminalKeys> keys;
  Rig() {
    if (terminal.slave >= 0) keys = std::make_unique<TerminalKeys>(keypad, terminal.slave);
  }
  bool ready() {
    return keys && reader.isOpen() && QTest::qWaitFor([&] { return rx.readerPresent(); }, 2000);
  }
  // The keys are read on the event loop: it runs meanwhile.
  std::string received(std::size_t n) { return receivedBy(reader, n); }
  static std::string receivedBy(Reader& reader, std::size_t n) {
    (void)QTest::qWaitFor([&] { return reader.bytes().size() >= n; }, 2000);
    return Reader::text(reader.bytes());
  }
};

TEST(RemoteTerminal, RawWhileReadAndGivenBackAsItWas) {
  Terminal terminal;
  ASSERT_GE(terminal.slave, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(terminal.slave, &before), 0);
  ASSERT_EQ(before.c_lflag & kLineModes, kLineModes);
  VirtualReceiver rx;
  Keypad keypad(rx);
  {
    TerminalKeys keys(keypad, terminal.slave);
    EXPECT_TRUE(keys.isTerminal());
    EXPECT_EQ(terminal.lineModes(), 0u) << "echo, line editing or Ctrl+C as a signal left on";
    termios during{};
    ::tcgetattr(terminal.slave, &during);
    EXPECT_EQ(during.c_oflag, before.c_oflag) << "other programs' lines on it must look the same";
  }
  termios after{};
  ASSERT_EQ(::tcgetattr(terminal.slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
}

TEST(RemoteTerminal, EachKeySendsTheWindowsCodeAndOthersNothing) {
  Rig rig;
  ASSERT_TRUE(rig.ready());
  QSignalSpy ends(rig.keys.get(), &TerminalKeys::endAsked);
  std::string expected;
  for (const Key& k : kKeys) {
    if (k.name.size() != 1) continue;  // the named keys have no character
    SCOPED_TRACE(std::string(k.name));
    rig.terminal.type(k.name);
    expected += k.code;
    // (each another key: a press of its own, not the last one held)
    EXPECT_EQ(rig.received(expected.size()), expected);
  }
  EXPECT_EQ(expected.size(), 10u * 4u);
  // Neither letters nor a named key's name press anything, nor end.
  rig.terminal.type("xp+-\r\n ");
  QTest::qWait(300);
  EXPECT_EQ(Reader::text(rig.reader.bytes()), expected);
  EXPECT_EQ(ends.count(), 0);
}

TEST(RemoteTerminal, QAndCtrlCAskToEnd) {
  for (std::string_view end : {"q", "\x03"}) {
    SCOPED_TRACE(end == "q" ? "q" : "Ctrl+C");
    Rig rig;
    ASSERT_TRUE(rig.keys);
    QSignalSpy ends(rig.keys.get(), &TerminalKeys::endAsked);
    rig.terminal.type(end);
    EXPECT_TRUE(ends.wait(2000));
  }
}

// The terminal's own auto-repeat sends the held key's character some 30
// times a second: not a press each, but the key held, its code repeated
// every kRepeatInterval as a held button of the window repeats it.
TEST(RemoteTerminal, HeldKeyRepeatsAsAHeldButtonAndStopsWhenLetGo) {
  Rig rig;
  ASSERT_TRUE(rig.ready());
  int characters = 0;
  for (; characters < 20; ++characters) {
    rig.terminal.type("5");
    QTest::qWait(30);
  }
  QTest::qWait(int((kHeldGap + kRepeatInterval).count()));  // a last repeat may be on its way
  const std::string text = Reader::text(rig.reader.bytes());
  ASSERT_EQ(text.size() % 4, 0u) << text;
  const std::size_t codes = text.size() / 4;
  for (std::size_t i = 0; i < codes; ++i) EXPECT_EQ(text.substr(4 * i, 4), "KD5E");
  EXPECT_GE(codes, 3u) << "held, the code repeats";
  EXPECT_LT(codes, std::size_t(characters) / 2) << "each repeated character a press of its own";
  // Let go means quiet.
  const std::size_t after = rig.reader.bytes().size();
  QTest::qWait(300);
  EXPECT_EQ(rig.reader.bytes().size(), after);
}

// Input that is no terminal (a pipe) gives keys too; at its end they stop,
// and nothing asks to end.
TEST(RemoteTerminal, PipedKeysUntilTheInputEnds) {
  VirtualReceiver rx;
  Keypad keypad(rx);
  Reader reader(rx.slavePath());
  ASSERT_TRUE(QTest::qWaitFor([&] { return rx.readerPresent(); }, 2000));
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  TerminalKeys keys(keypad, fds[0]);
  EXPECT_FALSE(keys.isTerminal());
  QSignalSpy ends(&keys, &TerminalKeys::endAsked);
  ASSERT_EQ(::write(fds[1], "2", 1), 1);
  ::close(fds[1]);
  EXPECT_EQ(Rig::receivedBy(reader, 4), "KD2E");
  QTest::qWait(200);
  EXPECT_EQ(ends.count(), 0);
  ::close(fds[0]);
}

// The program on a terminal with no display anywhere: it starts, says which
// keys it reads, and gives the terminal back when a signal ends it, and
// when it crashes too.
TEST(RemoteTerminal, ProgramWithoutDisplayGivesTheTerminalBackOnASignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    Terminal terminal;
    ASSERT_GE(terminal.slave, 0);
    QProcessEnvironment bare = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      bare.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(bare);
    p.setStandardInputFile(QString::fromStdString(terminal.path));
    p.setChildProcessModifier([] {
      const rlimit noCore{0, 0};  // the crash leaves no core file behind
      ::setrlimit(RLIMIT_CORE, &noCore);
    });
    p.start(QStringLiteral(IRLPT_REMOTE_BIN), {QStringLiteral("--no-window")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.canReadLine(); }, 5000));
    EXPECT_TRUE(p.readLine().startsWith("/dev/pts/"));
    QByteArray err;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (err += p.readAllStandardError()).contains("Ctrl+C"); }, 5000));
    EXPECT_EQ(terminal.lineModes(), 0u);
    ASSERT_EQ(::kill(pid_t(p.processId()), sig), 0);
    ASSERT_TRUE(p.waitForFinished(5000));
    if (sig == SIGSEGV) {
      EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "the crash is still one";
    } else {
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(p.exitCode(), 0);
    }
    EXPECT_EQ(terminal.lineModes(), kLineModes);
  }
}

}  // namespace
