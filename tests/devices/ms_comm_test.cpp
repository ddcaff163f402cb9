// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "cpu_time.h"
#include "ms_comm.h"
#include "serial_control.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::CpuSeconds;
using irlpt::test::Pty;
using irlpt::test::WaitFor;

namespace {

// Collects everything a receiver delivers, one read loop per event, as the
// capture window does (through the serial control's API).
struct Collector {
  explicit Collector(Receiver& r) : comm(r) {
    QObject::connect(&comm, &SerialControl::OnComm, [this] {
      ++events;
      kinds.push_back(comm.CommEvent());
      while (comm.InBufferCount() > 0) got += comm.Input();
      if (during) during();
    });
  }
  SerialControl comm;
  int events = 0;
  std::vector<int> kinds;
  Code got;
  std::function<void()> during;
};

}  // namespace

TEST(MSComm, ReceivesEveryByteValueFromAPty) {
  Pty pty;
  MSComm comm(QString::fromStdString(pty.path()));
  Collector c(comm);
  comm.open();
  ASSERT_TRUE(comm.isOpen());
  EXPECT_EQ(c.comm.RThreshold(), 1);

  Code all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  pty.write(all);
  ASSERT_TRUE(WaitFor([&] { return c.got.size() >= all.size(); }));
  EXPECT_EQ(c.got, all);
  EXPECT_GE(c.events, 1);
  for (int k : c.kinds) EXPECT_EQ(k, SerialControl::comEvReceive);

  comm.open();  // opening an open port changes nothing
  EXPECT_TRUE(comm.isOpen());
  comm.close();
  EXPECT_FALSE(comm.isOpen());
  EXPECT_EQ(comm.waiting(), 0);
}

// A handler that runs a nested event loop while more bytes come in.
class NestedLoop : public ::testing::TestWithParam<bool> {};

TEST_P(NestedLoop, BytesArrivingDuringAHandlerStillRaiseAnEvent) {
  const bool nested = GetParam();
  Pty pty;
  MSComm comm(QString::fromStdString(pty.path()));
  comm.setNestedEvents(nested);
  int depth = 0, maxDepth = 0, events = 0;
  Code got;
  QObject::connect(&comm, &Receiver::arrived, [&] {
    ++events;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    while (comm.waiting() > 0) got += comm.take();
    if (events == 1) {
      pty.write("later");
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    --depth;
  });
  comm.open();
  pty.write("first");
  ASSERT_TRUE(WaitFor([&] { return got == "firstlater"; })) << got;
  EXPECT_EQ(maxDepth, nested ? 2 : 1);
  EXPECT_EQ(events, 2);
}

INSTANTIATE_TEST_SUITE_P(Delivery, NestedLoop, ::testing::Values(true, false));

TEST(MSComm, FarEndClosingIsReportedOnceAndLeavesTheCpuIdle) {
  auto pty = std::make_unique<Pty>();
  MSComm comm(QString::fromStdString(pty->path()));
  QSignalSpy messages(&comm, &Receiver::message);
  comm.open();
  ASSERT_TRUE(comm.isOpen());
  pty->closeMaster();

  ASSERT_TRUE(WaitFor([&] { return !comm.isOpen(); }));
  const double before = CpuSeconds();
  QEventLoop idle;  // sleeps unless something keeps waking it
  QTimer::singleShot(500, &idle, &QEventLoop::quit);
  idle.exec();
  const double spent = CpuSeconds() - before;

  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains(QString::fromStdString(pty->path())));
  EXPECT_LT(spent, 0.2) << "the event loop spins after the device vanished";

  // once the device is back, opening again works
  Pty again;
  MSComm other(QString::fromStdString(again.path()));
  other.open();
  EXPECT_TRUE(other.isOpen());
}

// What whoever follows the receiver's health hears (receiver.h): each change
// of receiving() once; a device that could not be opened only its message;
// one that vanished its message, then closed, then lost.
TEST(MSComm, OpenClosedAndLostAreEachToldOnceInOrder) {
  std::vector<std::string> heard;
  auto listen = [&heard](Receiver& r) {
    QObject::connect(&r, &Receiver::message, [&heard] { heard.push_back("message"); });
    QObject::connect(&r, &Receiver::receivingChanged,
                     [&heard](bool on) { heard.push_back(on ? "receiving" : "closed"); });
    QObject::connect(&r, &Receiver::lost, [&heard] { heard.push_back("lost"); });
  };
  QTemporaryDir dir;
  MSComm missing(dir.filePath("ttyIR"));
  listen(missing);
  missing.open();
  EXPECT_EQ(heard, std::vector<std::string>{"message"});

  heard.clear();
  auto pty = std::make_unique<Pty>();
  MSComm comm(QString::fromStdString(pty->path()));
  listen(comm);
  comm.open();
  comm.open();  // open already: nothing changes
  EXPECT_TRUE(comm.receiving());
  comm.close();
  comm.close();
  comm.open();
  pty->closeMaster();
  ASSERT_TRUE(WaitFor([&] { return !heard.empty() && heard.back() == "lost"; }));
  EXPECT_FALSE(comm.receiving());
  EXPECT_EQ(heard, (std::vector<std::string>{"receiving", "closed", "receiving", "message",
                                             "closed", "lost"}));
}

TEST(MSComm, MissingDeviceIsReportedAndALaterOpenTriesAgain) {
  QTemporaryDir dir;
  const QString link = dir.filePath("ttyIR");
  MSComm comm(link);
  QSignalSpy messages(&comm, &Receiver::message);
  comm.open();
  EXPECT_FALSE(comm.isOpen());
  ASSERT_EQ(messages.count(), 1);
  const QString text = messages[0][0].toString();
  EXPECT_TRUE(text.contains(link)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ne postoji"))) << text.toStdString();
  EXPECT_EQ(comm.waiting(), 0);
  EXPECT_TRUE(comm.take().empty());

  Pty pty;
  ASSERT_EQ(::symlink(pty.path().c_str(), link.toLocal8Bit().constData()), 0);
  comm.open();
  EXPECT_TRUE(comm.isOpen());
  EXPECT_EQ(messages.count(), 1);
}

TEST(MSComm, NotASerialDeviceIsReported) {
  QTemporaryDir dir;
  const QString file = dir.filePath("plain");
  QFile(file).open(QIODevice::WriteOnly);
  MSComm comm(file);
  QSignalSpy messages(&comm, &Receiver::message);
  comm.open();
  EXPECT_FALSE(comm.isOpen());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains(file));
}
