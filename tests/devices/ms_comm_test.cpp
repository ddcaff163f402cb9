// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "cpu_time.h"
#include "ms_comm.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::CpuSeconds;
using irlpt::test::Pty;
using irlpt::test::WaitFor;

namespace {

// Collects everything a control delivers, one read loop per event, as the
// windows do.
struct Collector {
  explicit Collector(SerialControl& c) : comm(c) {
    QObject::connect(&comm, &SerialControl::OnComm, [this] {
      ++events;
      kinds.push_back(comm.CommEvent());
      while (comm.InBufferCount() > 0) got += comm.Input();
      if (during) during();
    });
  }
  SerialControl& comm;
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
  comm.setPortOpen(true);
  ASSERT_TRUE(comm.PortOpen());
  EXPECT_EQ(comm.RThreshold(), 1);

  Code all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  pty.write(all);
  ASSERT_TRUE(WaitFor([&] { return c.got.size() >= all.size(); }));
  EXPECT_EQ(c.got, all);
  EXPECT_GE(c.events, 1);
  for (int k : c.kinds) EXPECT_EQ(k, SerialControl::comEvReceive);

  comm.setPortOpen(true);  // opening an open port changes nothing
  EXPECT_TRUE(comm.PortOpen());
  comm.setPortOpen(false);
  EXPECT_FALSE(comm.PortOpen());
  EXPECT_EQ(comm.InBufferCount(), 0);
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
  QObject::connect(&comm, &SerialControl::OnComm, [&] {
    ++events;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    while (comm.InBufferCount() > 0) got += comm.Input();
    if (events == 1) {
      pty.write("later");
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    --depth;
  });
  comm.setPortOpen(true);
  pty.write("first");
  ASSERT_TRUE(WaitFor([&] { return got == "firstlater"; })) << got;
  EXPECT_EQ(maxDepth, nested ? 2 : 1);
  EXPECT_EQ(events, 2);
}

INSTANTIATE_TEST_SUITE_P(Delivery, NestedLoop, ::testing::Values(true, false));

TEST(MSComm, FarEndClosingIsReportedOnceAndLeavesTheCpuIdle) {
  auto pty = std::make_unique<Pty>();
  MSComm comm(QString::fromStdString(pty->path()));
  QSignalSpy messages(&comm, &SerialControl::message);
  comm.setPortOpen(true);
  ASSERT_TRUE(comm.PortOpen());
  pty->closeMaster();

  ASSERT_TRUE(WaitFor([&] { return !comm.PortOpen(); }));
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
  other.setPortOpen(true);
  EXPECT_TRUE(other.PortOpen());
}

TEST(MSComm, MissingDeviceIsReportedAndALaterOpenTriesAgain) {
  QTemporaryDir dir;
  const QString link = dir.filePath("ttyIR");
  MSComm comm(link);
  QSignalSpy messages(&comm, &SerialControl::message);
  comm.setPortOpen(true);
  EXPECT_FALSE(comm.PortOpen());
  ASSERT_EQ(messages.count(), 1);
  const QString text = messages[0][0].toString();
  EXPECT_TRUE(text.contains(link)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("ne postoji"))) << text.toStdString();
  EXPECT_EQ(comm.InBufferCount(), 0);
  EXPECT_TRUE(comm.Input().empty());

  Pty pty;
  ASSERT_EQ(::symlink(pty.path().c_str(), link.toLocal8Bit().constData()), 0);
  comm.setPortOpen(true);
  EXPECT_TRUE(comm.PortOpen());
  EXPECT_EQ(messages.count(), 1);
}

TEST(MSComm, NotASerialDeviceIsReported) {
  QTemporaryDir dir;
  const QString file = dir.filePath("plain");
  QFile(file).open(QIODevice::WriteOnly);
  MSComm comm(file);
  QSignalSpy messages(&comm, &SerialControl::message);
  comm.setPortOpen(true);
  EXPECT_FALSE(comm.PortOpen());
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains(file));
}
