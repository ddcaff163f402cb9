// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <fstream>

#include "ieee1284_register.h"
#include "port_io.h"

using namespace irlpt;

namespace {

std::string Slurp(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A register that remembers every byte written to it.
struct ByteLog : DataRegister {
  explicit ByteLog(std::vector<int>* out, bool openOk = true) : out(out), openOk(openOk) {}
  bool Open(std::int16_t, std::string* m) override {
    if (!openOk) *m = "no";
    return openOk;
  }
  bool Write(std::uint8_t d, std::string*) override {
    out->push_back(d);
    return true;
  }
  std::vector<int>* out;
  bool openOk;
};

}  // namespace

TEST(PortIo, BitCallsChangeOnlyTheirLineAndTheTraceShowsEachCall) {
  QTemporaryDir dir;
  const QString trace = dir.filePath("trace.txt");
  std::vector<int> bytes;
  PortIo io(std::make_unique<ByteLog>(&bytes), trace);
  io.PortOut(888, 0);
  io.SetPortBit(888, 3);
  io.SetPortBit(888, 0);
  io.SetPortBit(888, 3);  // already on: stays on
  io.ClrPortBit(888, 3);
  io.SetPortBit(888, 7);
  EXPECT_EQ(bytes, (std::vector<int>{0x00, 0x08, 0x09, 0x09, 0x01, 0x81}));
  EXPECT_EQ(io.shadow(888), 0x81);
  EXPECT_EQ(Slurp(trace),
            "PortOut 888 0\nSetPortBit 888 3\nSetPortBit 888 0\nSetPortBit 888 3\n"
            "ClrPortBit 888 3\nSetPortBit 888 7\n");
}

TEST(PortIo, AFailingRegisterIsReportedOnceAndTheShadowStillFollows) {
  std::vector<int> bytes;
  PortIo io(std::make_unique<ByteLog>(&bytes, false));
  QSignalSpy messages(&io, &PortIo::message);
  io.PortOut(888, 0);
  io.SetPortBit(888, 2);
  io.SetPortBit(888, 5);
  EXPECT_EQ(messages.count(), 1);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(io.shadow(888), 0x24);
}

// A register whose writes fail while `working` is false (a board unplugged).
struct FlakyRegister : DataRegister {
  bool Open(std::int16_t, std::string*) override { return true; }
  bool Write(std::uint8_t d, std::string* m) override {
    if (!working)
      *m = "nema pločice";
    else
      written.push_back(d);
    return working;
  }
  bool working = false;
  std::vector<int> written;
};

// A write that fails marks the outputs failed (after its one message); the
// first write that works again, a change or a Retry, reports them working;
// a fault after that is a new failure with its own message.
TEST(PortIo, OutputsFailAndRecoverWithTheirWrites) {
  auto owned = std::make_unique<FlakyRegister>();
  FlakyRegister& reg = *owned;
  PortIo io(std::move(owned));
  QSignalSpy messages(&io, &PortIo::message);
  QSignalSpy health(&io, &PortIo::outputsWorking);
  auto said = [&] {
    std::vector<bool> v;
    for (const QList<QVariant>& args : health) v.push_back(args[0].toBool());
    return v;
  };
  io.PortOut(888, 0);
  io.SetPortBit(888, 2);
  EXPECT_FALSE(io.working());
  EXPECT_EQ(said(), (std::vector<bool>{false}));
  EXPECT_EQ(messages.count(), 1);
  reg.working = true;
  io.SetPortBit(888, 4);
  EXPECT_TRUE(io.working());
  io.ClrPortBit(888, 2);  // working already: nothing more is said
  EXPECT_EQ(said(), (std::vector<bool>{false, true}));
  EXPECT_EQ(reg.written, (std::vector<int>{0x14, 0x10}));
  reg.working = false;
  io.SetPortBit(888, 1);
  reg.working = true;
  io.Retry();  // the whole byte again, without a port call
  EXPECT_EQ(said(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(messages.count(), 2);
  EXPECT_EQ(reg.written.back(), 0x12);
}

// A register that cannot be opened stays failed: its outputs never work.
TEST(PortIo, ARegisterThatCannotBeOpenedIsFailedOnce) {
  std::vector<int> bytes;
  PortIo io(std::make_unique<ByteLog>(&bytes, false));
  QSignalSpy health(&io, &PortIo::outputsWorking);
  io.PortOut(888, 0);
  io.SetPortBit(888, 1);
  EXPECT_FALSE(io.working());
  ASSERT_EQ(health.count(), 1);
  EXPECT_FALSE(health[0][0].toBool());
}

TEST(PortIo, TraceThatCannotBeOpenedIsReported) {
  PortIo io(std::make_unique<SimulatedRegister>(), "/nonexistent-dir/trace");
  QSignalSpy messages(&io, &PortIo::message);
  QSignalSpy health(&io, &PortIo::outputsWorking);
  io.PortOut(888, 0);
  io.SetPortBit(888, 1);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages[0][0].toString().contains("/nonexistent-dir/trace"));
  EXPECT_EQ(io.shadow(888), 0x02);
  // the trace is not the outputs: they work
  EXPECT_TRUE(io.working());
  EXPECT_EQ(health.count(), 0);
}

// A trace whose writes fail (a full disk, here /dev/full): said once, with a
// Croatian reason, and the port and its shadow go on; a FIFO nobody reads is
// refused at once rather than waited for.
TEST(PortIo, TraceWritesThatFailAndAFifoWithoutReaderAreReportedOnce) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  struct Case {
    QString trace;
    const char* reason;
  };
  for (const Case& c : {Case{"/dev/full", "disk je pun"}, Case{fifo, "nitko ne čita"}}) {
    SCOPED_TRACE(c.trace.toStdString());
    std::vector<int> bytes;
    PortIo io(std::make_unique<ByteLog>(&bytes), c.trace);
    QSignalSpy messages(&io, &PortIo::message);
    io.PortOut(888, 0);
    io.SetPortBit(888, 1);
    io.SetPortBit(888, 4);
    ASSERT_EQ(messages.count(), 1);
    const QString text = messages[0][0].toString();
    EXPECT_TRUE(text.contains(c.trace)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
    EXPECT_TRUE(text.contains("--parallel-trace")) << text.toStdString();
    EXPECT_EQ(bytes, (std::vector<int>{0x00, 0x02, 0x12}));
  }
}

// This machine has no ppdev port (raw /dev/port access, which libieee1284
// offers to root, is never taken).
TEST(Ieee1284Register, NoPortAt0x378IsReported) {
  Ieee1284Register reg;
  std::string msg;
  EXPECT_FALSE(reg.Open(888, &msg));
  EXPECT_NE(msg.find("0x378"), std::string::npos) << msg;
  EXPECT_NE(msg.find("nije pronađen"), std::string::npos) << msg;
  EXPECT_NE(msg.find("modprobe"), std::string::npos) << msg;
}

TEST(Ieee1284Register, NamedDeviceThatIsNotThereIsReported) {
  Ieee1284Register reg("/dev/parport9");
  std::string msg;
  EXPECT_FALSE(reg.Open(888, &msg));
  EXPECT_NE(msg.find("/dev/parport9"), std::string::npos) << msg;
}
