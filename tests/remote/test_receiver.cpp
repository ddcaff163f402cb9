// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver and the window, driven in-process: pacing, the buttons, and
// a reader that comes and goes.
#include "keys.h"
#include "receiver.h"
#include "remote_test_util.h"
#include "remote_window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace irlpt::remote;
using namespace irlpt::remote::test;
using namespace std::chrono_literals;

namespace {

struct Rig {
  VirtualReceiver rx;
  RemoteWindow window{rx, QString::fromStdString(rx.slavePath())};
  Rig() { window.show(); }

  void click(std::string_view name) {
    QPushButton* b = window.button(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // The receiver learns of opens and closes asynchronously.
  bool waitReader(bool present) {
    return QTest::qWaitFor([&] { return rx.readerPresent() == present; }, 2000);
  }
};

// Characters must be 10/2400 s apart; allow for a loaded machine.
void expectPaced(const std::vector<Byte>& b) {
  ASSERT_GE(b.size(), 2u);
  const double span = b.back().ms - b.front().ms;
  const double mean = span / double(b.size() - 1);
  EXPECT_GE(span, double(b.size() - 1) * 3.5) << "characters bunched together";
  EXPECT_GE(mean, 3.5);
  EXPECT_LE(mean, 6.0);
}

TEST(RemotePacing, CodeCharactersArriveAtTheBaudRate) {
  Rig rig;
  Reader reader(rig.rx.slavePath());
  ASSERT_TRUE(reader.isOpen());
  ASSERT_TRUE(rig.waitReader(true));
  for (std::string_view name : {"5", "power", "ch-"}) {
    SCOPED_TRACE(std::string(name));
    const std::size_t before = reader.bytes().size();
    rig.click(name);
    auto all = reader.waitBytes(before + 4, 2s);
    ASSERT_EQ(all.size(), before + 4);
    const std::vector<Byte> code(all.begin() + long(before), all.end());
    EXPECT_EQ(Reader::text(code), findKey(name)->code);
    expectPaced(code);
  }
  EXPECT_EQ(rig.rx.stats().codesSent, 3u);
}

TEST(RemoteWindowTest, ShowsTitleDeviceAndReader) {
  VirtualReceiver rx;
  RemoteWindow window(rx, QStringLiteral("/tmp/irlpt-ir"));
  window.show();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("irlpt – virtualni daljinski upravljač"));
  auto* device = window.findChild<QLabel*>(QStringLiteral("device"));
  auto* status = window.findChild<QLabel*>(QStringLiteral("status"));
  ASSERT_TRUE(device && status);
  EXPECT_TRUE(device->text().startsWith(QString::fromUtf8("Uređaj: /tmp/irlpt-ir")));
  EXPECT_TRUE(device->text().contains(QString::fromStdString(rx.slavePath())));
  const QString idle = status->text();
  {
    Reader reader(rx.slavePath());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return status->text() == QString::fromUtf8("Čitač: spojen"); }, 2000))
        << status->text().toStdString();
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return status->text() == idle; }, 2000));
}

TEST(RemoteButtons, EveryButtonSendsItsOwnCode) {
  Rig rig;
  Reader reader(rig.rx.slavePath());
  ASSERT_TRUE(rig.waitReader(true));
  std::string expected;
  for (const Key& k : kKeys) {
    SCOPED_TRACE(std::string(k.name));
    QPushButton* b = rig.window.button(k.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QString::fromUtf8(k.label.data(), qsizetype(k.label.size())));
    rig.click(k.name);
    expected += k.code;
    // One at a time, so that a wrong code points at its button.
    EXPECT_EQ(Reader::text(reader.waitBytes(expected.size(), 2s)), expected);
  }
  EXPECT_GE(kKeys.size(), 12u);
}

TEST(RemoteButtons, HeldButtonRepeatsItsCode) {
  Rig rig;
  Reader reader(rig.rx.slavePath());
  ASSERT_TRUE(rig.waitReader(true));
  QPushButton* b = rig.window.button("vol+");
  ASSERT_NE(b, nullptr);
  QTest::mousePress(b, Qt::LeftButton);
  QTest::qWait(500);  // first code at once, then every 110 ms
  QTest::mouseRelease(b, Qt::LeftButton);
  QTest::qWait(150);  // a last repeat may still be on its way
  const auto bytes = reader.bytes();
  const std::string text = Reader::text(bytes);
  ASSERT_EQ(text.size() % 4, 0u) << text;
  const std::size_t codes = text.size() / 4;
  EXPECT_GE(codes, 3u);
  EXPECT_LE(codes, 6u);
  for (std::size_t i = 0; i < codes; ++i) EXPECT_EQ(text.substr(4 * i, 4), "KVUE");
  if (codes >= 2) {
    const double mean = (bytes[4 * (codes - 1)].ms - bytes[0].ms) / double(codes - 1);
    EXPECT_GE(mean, 90.0);
    EXPECT_LE(mean, 160.0);
  }
  // Released means quiet.
  const std::size_t after = reader.bytes().size();
  QTest::qWait(250);
  EXPECT_EQ(reader.bytes().size(), after);
}

// The program closes the port and opens it again (it hands it between its
// windows), or is not there at all: only codes pressed while it reads may
// reach it, never old ones.
TEST(RemoteReader, ReopenedPortGetsOnlyFreshCodes) {
  Rig rig;
  const std::string path = rig.rx.slavePath();
  auto reader = std::make_unique<Reader>(path);
  ASSERT_TRUE(rig.waitReader(true));
  rig.click("1");
  EXPECT_EQ(Reader::text(reader->waitBytes(4, 2s)), "KD1E");

  reader->close();
  ASSERT_TRUE(rig.waitReader(false));

  // Presses while nobody has the port open.
  const auto dropped = rig.rx.stats().codesDropped;
  rig.click("2");
  rig.click("3");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.rx.stats().codesDropped == dropped + 2; }, 2000));

  reader = std::make_unique<Reader>(path);
  ASSERT_TRUE(reader->isOpen());
  QTest::qWait(100);
  EXPECT_EQ(Reader::text(reader->bytes()), "") << "stale bytes after reopening";
  rig.click("4");
  EXPECT_EQ(Reader::text(reader->waitBytes(4, 2s)), "KD4E");
  QTest::qWait(50);
  EXPECT_EQ(Reader::text(reader->bytes()), "KD4E");
}

TEST(RemoteReader, UnreadCodeIsGoneWhenTheReaderCloses) {
  Rig rig;
  const std::string path = rig.rx.slavePath();
  // A reader that holds the port open but reads nothing.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(rig.waitReader(true));
  rig.click("7");
  ASSERT_TRUE(QTest::qWaitFor([&] { return rig.rx.stats().codesSent == 1; }, 2000));
  int unread = 0;
  ASSERT_EQ(ioctl(fd, FIONREAD, &unread), 0);
  EXPECT_EQ(unread, 4);  // it is really waiting in the port
  ::close(fd);
  ASSERT_TRUE(rig.waitReader(false));

  Reader reader(path);
  QTest::qWait(100);
  EXPECT_EQ(Reader::text(reader.bytes()), "") << "code from before the reopen";
  rig.click("8");
  EXPECT_EQ(Reader::text(reader.waitBytes(4, 2s)), "KD8E");
}

// A reader that dies with the port locked (TIOCEXCL) or in another mode
// must not spoil it for the next one.
TEST(RemoteReader, NextReaderFindsAFreshPort) {
  Rig rig;
  const std::string path = rig.rx.slavePath();
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ioctl(fd, TIOCEXCL), 0);
    termios t{};
    tcgetattr(fd, &t);
    t.c_lflag |= ECHO | ICANON;
    tcsetattr(fd, TCSANOW, &t);
    ASSERT_TRUE(rig.waitReader(true));
    ::close(fd);
  }
  ASSERT_TRUE(rig.waitReader(false));
  // Without clearing, a normal user would now get EBUSY (root is let in).
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = -1;
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  termios t{};
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u);
  ::close(fd);
}

TEST(RemoteReader, WhatTheReaderWritesIsDrained) {
  Rig rig;
  const int fd = ::open(rig.rx.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  // Far more than the pty buffers (about 16 KiB each way).
  const std::string chunk(1024, 'x');
  std::size_t written = 0;
  const double deadline = nowMs() + 3000;
  while (written < 256 * 1024 && nowMs() < deadline) {
    const ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n > 0)
      written += std::size_t(n);
    else
      usleep(1000);
  }
  EXPECT_EQ(written, 256u * 1024u) << "the reader's writes blocked";
  EXPECT_TRUE(QTest::qWaitFor([&] { return rig.rx.stats().bytesDrained == written; }, 2000));
  ::close(fd);
}

}  // namespace
