// SPDX-License-Identifier: GPL-3.0-or-later
// The LIRC receiver against a real lircd started by each test: whole keys,
// repeats, the hand-over, lircd missing, gone and back, and a flood from a
// misbehaving peer.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "cpu_time.h"
#include "lirc_receiver.h"
#include "resident_memory.h"
#include "serial_control.h"
#include "test_lircd.h"
#include "test_pty.h"

namespace {

using irlpt::LircLineReader;
using irlpt::LircReceiver;
using irlpt::Receiver;
using irlpt::SerialControl;
using irlpt::test::Lircd;
using irlpt::test::WaitFor;

// Generous: the receiver retries every 3 s, and the machine is loaded.
constexpr int kRetryWait = LircReceiver::kRetryMs * 3;

// What the capture window's handler would see: each Input() of each event.
struct Keys {
  explicit Keys(Receiver& r) : comm(r) {
    QObject::connect(&comm, &SerialControl::OnComm, [this] {
      ++events;
      while (comm.InBufferCount() > 0) got.push_back(comm.Input());
    });
  }
  SerialControl comm;
  std::vector<std::string> got;
  int events = 0;
};

class LircReceiverTest : public ::testing::Test {
 protected:
  // A skip in SetUp() keeps the test body from running. The tests on a FakePeer or an impossible
  // path use plain TEST, as they need no lircd.
  void SetUp() override {
    if (!Lircd::installed()) GTEST_SKIP() << "lircd is not installed (scripts/install-deps)";
  }
};

TEST_F(LircReceiverTest, EachKeyIsOneWholeCodeAndHeldKeysRepeatNothing) {
  for (const bool passRepeats : {false, true}) {
    Lircd lircd;
    ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
    LircReceiver rx(lircd.socket(), passRepeats);
    EXPECT_TRUE(rx.deliversWholeKeys());
    Keys keys(rx);
    QSignalSpy messages(&rx, &Receiver::message);
    rx.open();
    ASSERT_TRUE(WaitFor([&] { return rx.connected(); }));
    ASSERT_TRUE(lircd.simulate("KEY_1"));
    ASSERT_TRUE(lircd.simulate("KEY_1", 1));
    ASSERT_TRUE(lircd.simulate("KEY_1", 2));
    ASSERT_TRUE(lircd.simulate("KEY_2", 0, "other"));
    ASSERT_TRUE(WaitFor([&] { return !keys.got.empty() && keys.got.back() == "KEY_2 other"; }));
    const std::vector<std::string> expected =
        passRepeats ? std::vector<std::string>{"KEY_1 testremote", "KEY_1 testremote",
                                               "KEY_1 testremote", "KEY_2 other"}
                    : std::vector<std::string>{"KEY_1 testremote", "KEY_2 other"};
    EXPECT_EQ(keys.got, expected) << "passRepeats " << passRepeats;
    EXPECT_EQ(keys.comm.CommEvent(), SerialControl::comEvReceive);
    EXPECT_EQ(messages.count(), 0);
  }
}

// lircd decodes real NEC timings and counts the repeats itself.
TEST_F(LircReceiverTest, RepeatsThatLircdDecodedAreDropped) {
  for (const bool passRepeats : {false, true}) {
    Lircd lircd(Lircd::Driver::Udp);
    ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
    LircReceiver rx(lircd.socket(), passRepeats);
    Keys keys(rx);
    rx.open();
    ASSERT_TRUE(WaitFor([&] { return rx.connected(); }));
    // lircd opens its udp port once a client is there.
    ASSERT_TRUE(WaitFor([&] { return lircd.udpListening(); }, 10000)) << lircd.log().toStdString();
    lircd.sendNec(1, 3);
    lircd.sendNec(2, 0);  // marks the end
    ASSERT_TRUE(
        WaitFor([&] { return !keys.got.empty() && keys.got.back() == "KEY_2 testremote"; }, 10000))
        << lircd.log().toStdString();
    const std::size_t ones = passRepeats ? 4 : 1;
    std::vector<std::string> expected(ones, "KEY_1 testremote");
    expected.push_back("KEY_2 testremote");
    EXPECT_EQ(keys.got, expected) << "passRepeats " << passRepeats;
  }
}

TEST_F(LircReceiverTest, ClosingDisconnectsSoTheHandOverKeepsOneConnection) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  LircReceiver one(lircd.socket(), false), two(lircd.socket(), false);
  Keys keysOne(one), keysTwo(two);
  one.open();
  ASSERT_TRUE(WaitFor([&] { return one.connected(); }));
  EXPECT_TRUE(one.isOpen());
  one.close();
  two.open();
  EXPECT_FALSE(one.connected());
  EXPECT_FALSE(one.isOpen());
  ASSERT_TRUE(WaitFor([&] { return two.connected(); }));
  ASSERT_TRUE(lircd.simulate("KEY_3"));
  ASSERT_TRUE(WaitFor([&] { return !keysTwo.got.empty(); }));
  EXPECT_EQ(keysTwo.got, std::vector<std::string>{"KEY_3 testremote"});
  EXPECT_TRUE(keysOne.got.empty());
  // lircd counts one client: irsend's own connection is gone again.
  EXPECT_EQ(lircd.log().count("accepted new client") - lircd.log().count("removed client"), 1)
      << lircd.log().toStdString();
}

TEST_F(LircReceiverTest, ARelativeSocketPathIsFromTheCurrentFolder) {
  QTemporaryDir dir;
  Lircd lircd(Lircd::Driver::Simulate, dir.filePath("lircd"));
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  LircReceiver rx("lircd", false);
  QDir::setCurrent(before);
  EXPECT_EQ(rx.socketPath(), lircd.socket());
  rx.open();
  EXPECT_TRUE(WaitFor([&] { return rx.connected(); }));
}

TEST_F(LircReceiverTest, MissingSocketIsToldOnceThenKeysWorkOnceLircdStarts) {
  QTemporaryDir dir;
  const QString path = dir.filePath("lircd");
  LircReceiver rx(path, false);
  Keys keys(rx);
  QSignalSpy messages(&rx, &Receiver::message);
  rx.open();
  ASSERT_TRUE(WaitFor([&] { return messages.count() == 1; }));
  const QString text = messages.at(0).at(0).toString();
  EXPECT_TRUE(text.contains(path)) << text.toStdString();
  EXPECT_TRUE(text.contains("Pokrenite lircd")) << text.toStdString();
  EXPECT_TRUE(rx.isOpen());
  // Past two retries: still the one message, and the waiting costs no CPU.
  const double cpu = irlpt::test::CpuSeconds();
  QTest::qWait(LircReceiver::kRetryMs * 2 + 500);
  EXPECT_EQ(messages.count(), 1);
  EXPECT_LT(irlpt::test::CpuSeconds() - cpu, 0.5) << "retrying spins";

  Lircd lircd(Lircd::Driver::Simulate, path);
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  ASSERT_TRUE(WaitFor([&] { return rx.connected(); }, kRetryWait));
  ASSERT_EQ(messages.count(), 2);
  EXPECT_TRUE(messages.at(1).at(0).toString().contains("ponovno radi"));
  ASSERT_TRUE(lircd.simulate("KEY_4"));
  EXPECT_TRUE(WaitFor([&] { return keys.got == std::vector<std::string>{"KEY_4 testremote"}; }));
}

TEST_F(LircReceiverTest, NobodyListeningOnAStaleSocketIsToldAsSuch) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  lircd.kill();  // its socket file stays
  ASSERT_TRUE(QFile::exists(lircd.socket()));
  LircReceiver rx(lircd.socket(), false);
  QSignalSpy messages(&rx, &Receiver::message);
  rx.open();
  ASSERT_TRUE(WaitFor([&] { return messages.count() == 1; }));
  EXPECT_TRUE(messages.at(0).at(0).toString().contains("ne sluša nitko"))
      << messages.at(0).at(0).toString().toStdString();
}

// A Unix socket's address holds 107 bytes: a longer path can never connect.
TEST(LircReceiverPath, APathTooLongForASocketIsSaidToBeSo) {
  const QString path = "/tmp/" + QString(120, 'l') + "/lircd";
  LircReceiver rx(path, false);
  QSignalSpy messages(&rx, &Receiver::message);
  rx.open();
  ASSERT_TRUE(WaitFor([&] { return messages.count() == 1; }));
  const QString text = messages.at(0).at(0).toString();
  EXPECT_TRUE(text.contains(path) && text.contains("predug")) << text.toStdString();
  EXPECT_TRUE(rx.isOpen());
  EXPECT_FALSE(rx.receiving());
}

TEST_F(LircReceiverTest, LircdRestartedIsOneMessageForTheLossOneForTheReturn) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  LircReceiver rx(lircd.socket(), false);
  Keys keys(rx);
  QSignalSpy messages(&rx, &Receiver::message);
  rx.open();
  ASSERT_TRUE(WaitFor([&] { return rx.connected(); }));
  for (int round = 1; round <= 2; ++round) {
    if (round == 1)
      lircd.kill();
    else
      lircd.stop();
    ASSERT_TRUE(WaitFor([&] { return messages.count() == 2 * round - 1; }));
    EXPECT_TRUE(messages.back().at(0).toString().contains("prekinuta"));
    ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
    ASSERT_TRUE(WaitFor([&] { return rx.connected(); }, kRetryWait));
    EXPECT_EQ(messages.count(), 2 * round);
    ASSERT_TRUE(lircd.simulate("KEY_1"));
    ASSERT_TRUE(WaitFor([&] { return keys.got.size() == static_cast<std::size_t>(round); }));
  }
}

// What whoever follows the receiver's health hears (receiver.h): receiving
// while connected to lircd; lircd gone is its message, then not receiving,
// then lost; back, its message and receiving again; closing, not receiving.
TEST_F(LircReceiverTest, ReceivingFollowsTheConnectionToLircd) {
  Lircd lircd;
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  LircReceiver rx(lircd.socket(), false);
  std::vector<std::string> heard;
  QObject::connect(&rx, &Receiver::message, [&] { heard.push_back("message"); });
  QObject::connect(&rx, &Receiver::receivingChanged,
                   [&](bool on) { heard.push_back(on ? "receiving" : "not receiving"); });
  QObject::connect(&rx, &Receiver::lost, [&] { heard.push_back("lost"); });
  rx.open();
  ASSERT_TRUE(WaitFor([&] { return rx.receiving(); }));
  lircd.stop();
  ASSERT_TRUE(WaitFor([&] { return !heard.empty() && heard.back() == "lost"; }));
  EXPECT_TRUE(rx.isOpen());
  EXPECT_FALSE(rx.receiving());
  ASSERT_TRUE(lircd.start()) << lircd.error().toStdString();
  ASSERT_TRUE(WaitFor([&] { return rx.receiving(); }, kRetryWait));
  rx.close();
  EXPECT_EQ(heard, (std::vector<std::string>{"receiving", "message", "not receiving", "lost",
                                             "message", "receiving", "not receiving"}));
}

// A peer that is no lircd: a flood of key lines mixed with junk from a
// thread, as fast as the socket takes it. The window thread keeps
// answering, the waiting keys stay bounded, memory does not grow, and the
// junk yields no key.
// A listening Unix socket in its own folder that plays a peer that is no
// lircd: the test accepts and writes what it likes.
struct FakePeer {
  FakePeer() {
    const QByteArray p = QFile::encodeName(path());
    server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::copy(p.begin(), p.end(), a.sun_path);
    bound =
        ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(server, 1) == 0;
  }
  ~FakePeer() {
    if (peer >= 0) ::close(peer);
    ::close(server);
  }
  QString path() const { return dir.filePath("lircd"); }
  bool send(const std::string& bytes) const {
    return ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  QTemporaryDir dir;
  int server = -1, peer = -1;
  bool bound = false;
};

// A "BEGIN" without "END" (lircd died mid-reply, or no lircd) swallowed every
// later key without a word until a reconnect.
TEST(LircReceiverReply, AReplyThatDoesNotEndIsGivenUpWithOneMessage) {
  FakePeer fake;
  ASSERT_TRUE(fake.bound);
  LircReceiver rx(fake.path(), false);
  Keys keys(rx);
  QSignalSpy messages(&rx, &Receiver::message);
  rx.open();
  fake.peer = ::accept(fake.server, nullptr, nullptr);
  ASSERT_GE(fake.peer, 0);
  ASSERT_TRUE(WaitFor([&] { return rx.connected(); }));
  // Ended by the time limit: the key held in it comes, and one after it.
  ASSERT_TRUE(fake.send("BEGIN\nSIGHUP\n0000000000ff30cf 00 KEY_1 r\n"));
  ASSERT_TRUE(WaitFor([&] { return keys.got.size() == 1; }, LircLineReader::kReplyMs * 5));
  ASSERT_TRUE(fake.send("0000000000ff30cf 00 KEY_2 r\n"));
  ASSERT_TRUE(WaitFor([&] { return keys.got.size() == 2; }));
  // Ended by its length; told once for the connection.
  std::string longReply = "BEGIN\n";
  for (std::size_t n = 0; n < LircLineReader::kMaxReplyLines; ++n) longReply += "DATA\n";
  ASSERT_TRUE(fake.send(longReply + "0000000000ff30cf 00 KEY_3 r\n"));
  ASSERT_TRUE(WaitFor([&] { return keys.got.size() == 3; }));
  EXPECT_EQ(keys.got, (std::vector<std::string>{"KEY_1 r", "KEY_2 r", "KEY_3 r"}));
  ASSERT_EQ(messages.count(), 1);
  const QString text = messages.at(0).at(0).toString();
  EXPECT_TRUE(text.contains(fake.path()) && text.contains("BEGIN")) << text.toStdString();
  // A reply that ends is no fault.
  ASSERT_TRUE(fake.send("BEGIN\nSIGHUP\nEND\n0000000000ff30cf 00 KEY_4 r\n"));
  ASSERT_TRUE(WaitFor([&] { return keys.got.size() == 4; }));
  EXPECT_EQ(messages.count(), 1);
}

TEST(LircReceiverFlood, StaysBoundedAndResponsive) {
  FakePeer fake;
  ASSERT_TRUE(fake.bound);
  const int server = fake.server;

  LircReceiver rx(fake.path(), false);
  std::size_t most = 0, keys = 0, junkKeys = 0;
  QObject::connect(&rx, &Receiver::arrived, [&] {
    most = std::max<std::size_t>(most, static_cast<std::size_t>(rx.waiting()));
    while (rx.waiting() > 0) {
      const std::string k = rx.take();
      ++keys;
      if (k != "KEY_1 flood") ++junkKeys;
    }
  });
  rx.open();
  const long rssBefore = irlpt::test::ResidentKb();

  std::atomic<bool> written{false};
  std::thread writer([&] {
    const int peer = ::accept(server, nullptr, nullptr);
    std::string chunk;
    for (int n = 0; n < 200; ++n) chunk += "0000000000ff30cf 00 KEY_1 flood\n";
    chunk += "BEGIN\n0 00 KEY_2 junk\nEND\n" + std::string(2000, 'x') + " KEY_3 junk\n";
    chunk += std::string("0 00 KEY\x01 junk\n");
    for (int n = 0; n < 1000 && peer >= 0; ++n)  // about 7 MB
      if (::send(peer, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
    written = true;
    if (peer >= 0) ::close(peer);
  });
  QObject answerer;
  std::atomic<int> answered{0};
  int unanswered = 0, probes = 0;
  std::thread probe([&] {
    for (int stamp = 1; !written; ++stamp, ++probes) {
      const auto t0 = std::chrono::steady_clock::now();
      QMetaObject::invokeMethod(
          &answerer, [&, stamp] { answered = stamp; }, Qt::QueuedConnection);
      while (answered != stamp && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (answered != stamp) ++unanswered;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  EXPECT_TRUE(WaitFor([&] { return written && !rx.connected() && keys > 0; }, 60000));
  writer.join();
  probe.join();
  EXPECT_EQ(unanswered, 0) << "the event loop stalled (" << probes << " probes)";
  EXPECT_LE(most, LircReceiver::kMaxWaiting);
  EXPECT_EQ(junkKeys, 0u);
  EXPECT_GT(keys, 0u);
  EXPECT_LT(irlpt::test::ResidentKb() - rssBefore, 16 * 1024)
      << "memory grew from " << rssBefore << " KiB";
}

}  // namespace
