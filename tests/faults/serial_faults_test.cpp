// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the serial receiver and the parallel port: a receiver that goes
// away and comes back, devices missing, forbidden or busy, and a flood.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <random>
#include <thread>

#include "box_answerer.h"
#include "cpu_time.h"
#include "fakes.h"
#include "faults_util.h"
#include "form2.h"
#include "ms_comm.h"
#include "port_io.h"
#include "resident_memory.h"
#include "switcher.h"
#include "test_pty.h"
#include "window_rig.h"

using namespace irlpt;
using namespace irlpt::test;

namespace {

// The program's wiring in process: both windows over two real serial
// controls that open the receiver through a symlink.
struct Controls {
  QTemporaryDir linkDir;
  QString link = linkDir.filePath("ttyIR");
  MSComm comm1{link}, comm2{link};
};
struct Wiring : Controls, WindowRig {
  explicit Wiring(const std::string& first) : WindowRig(comm1, &comm2) {
    EXPECT_TRUE(Repoint(link.toStdString(), first));
    for (MSComm* c : {&comm1, &comm2})
      QObject::connect(c, &Receiver::message, [this](const QString& m) { messages << m; });
    load();
    form1.show();
    port.calls.clear();
    channelTable.codes[2] = "K2";
  }
  ChannelTable& channelTable = engine.table();
  BoxAnswerer answerer;
  QStringList messages;
};

}  // namespace

// The receiver is unplugged while one window holds the port and plugged in
// again (a new device behind the same name): one message, an idle program,
// and after Setup/Povratak the main window receives again.
class ReceiverComesBack : public ::testing::TestWithParam<bool> {};

TEST_P(ReceiverComesBack, ReportedOnceIdleMeanwhileAndReceivesAfterReopening) {
  const bool inCapture = GetParam();
  auto first = std::make_unique<Pty>();
  Wiring w(first->path());
  first->write("K2");
  ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 1; }));
  if (inCapture) {
    w.switcher.Setup();
    ASSERT_TRUE(w.comm2.isOpen());
  }
  MSComm& holder = inCapture ? w.comm2 : w.comm1;

  first->closeMaster();
  ASSERT_TRUE(WaitFor([&] { return !holder.isOpen(); }));
  const double before = CpuSeconds();
  QTest::qWait(500);
  const double spent = CpuSeconds() - before;
  ASSERT_EQ(w.messages.size(), 1) << w.messages.join('\n').toStdString();
  EXPECT_TRUE(w.messages[0].contains(w.link)) << w.messages[0].toStdString();
  EXPECT_TRUE(w.messages[0].contains("Povratak")) << w.messages[0].toStdString();
  EXPECT_LT(spent, 0.2) << "busy while the receiver is away";

  Pty second;
  ASSERT_TRUE(Repoint(w.link.toStdString(), second.path()));
  if (!inCapture) {  // the capture window opens the new device too
    w.switcher.Setup();
    EXPECT_TRUE(w.comm2.isOpen());
  }
  w.switcher.Povratak();
  ASSERT_TRUE(w.comm1.isOpen());
  w.tick();
  second.write("K2");
  ASSERT_TRUE(WaitFor([&] { return w.port.calls.size() == 2; }));
  EXPECT_EQ(w.port.calls, (std::vector<std::string>{"SetPortBit 888 2", "ClrPortBit 888 2"}));
  EXPECT_EQ(w.messages.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Holder, ReceiverComesBack, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "capture" : "main"; });

// Device faults through the real program: each is reported in a message that
// names the device and says what to do, and the program keeps running.
struct DeviceFault {
  const char* name;
  bool asNobody;
  std::vector<const char*> words;        // besides the device's path
  std::vector<const char*> absent = {};  // words the message must not have
};

class DeviceFaults : public ::testing::TestWithParam<DeviceFault> {};

TEST_P(DeviceFaults, ReportedWithTheDeviceAndARemedyWhileTheProgramRuns) {
  const DeviceFault& f = GetParam();
  QTemporaryDir dir;
  OpenUp(dir);
  const QString exe = CopyOfProgram(dir);
  Pty pty, board;
  QString serial = QString::fromStdString(pty.path());
  QString device = serial;  // the one the message must name
  QStringList parallel{"--parallel", "sim"};
  QSerialPort holder;
  const std::string name = f.name;
  if (name == "serial_missing") {
    serial = device = dir.filePath("ttyUSB-unplugged");
    ASSERT_EQ(::symlink("/dev/irlpt-gone", serial.toLocal8Bit().constData()), 0);
  } else if (name == "serial_forbidden") {  // as a serial port is set up: root:dialout 0660
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(pty.path().c_str(), 0, 20), 0);
    }
    ASSERT_EQ(::chmod(pty.path().c_str(), ::geteuid() == 0 ? 0660 : 0), 0);
  } else if (name == "serial_forbidden_group_root") {  // no group a user should join
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the device to group root";
    ASSERT_EQ(::chown(pty.path().c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(pty.path().c_str(), 0660), 0);
  } else if (name == "serial_directory") {
    serial = device = dir.filePath("ttyDir");
    ASSERT_TRUE(QDir().mkdir(serial));
  } else if (name == "serial_regular_file") {
    serial = device = dir.filePath("ttyFile");
    QFile f(serial);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  } else if (name == "serial_fifo") {
    serial = device = dir.filePath("ttyFifo");
    ASSERT_EQ(::mkfifo(serial.toLocal8Bit().constData(), 0666), 0);
  } else if (name == "serial_dev_null") {
    serial = device = "/dev/null";
  } else if (name == "serial_busy") {
    holder.setPortName(serial);  // another program holds it (and its lock)
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
  } else if (name == "no_parallel_port") {
    parallel.clear();
    device = "0x378";
  } else if (name.starts_with("ppdev_forbidden")) {
    device = dir.filePath("parport0");
    QFile(device).open(QIODevice::WriteOnly);
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the device to a group";
    const gid_t group = name == "ppdev_forbidden" ? 7 : 42;  // root:lp, root:shadow
    ASSERT_EQ(::chown(device.toLocal8Bit().constData(), 0, group), 0);
    ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), 0660), 0);
    parallel = QStringList{"--parallel", device};
  } else if (name.starts_with("relay_board")) {
    device = QString::fromStdString(board.path());
    if (name == "relay_board_missing") {
      device = dir.filePath("ttyUSB-relays");
      ASSERT_EQ(::symlink("/dev/irlpt-gone", device.toLocal8Bit().constData()), 0);
    } else if (name == "relay_board_forbidden") {  // root:dialout 0660
      if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the device to group dialout";
      ASSERT_EQ(::chown(board.path().c_str(), 0, 20), 0);
      ASSERT_EQ(::chmod(board.path().c_str(), 0660), 0);
    } else if (name == "relay_board_busy") {
      holder.setPortName(device);
      ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();
    }
    parallel = QStringList{"--relay-board", device + ":4"};
  } else if (name.starts_with("gpio")) {
    // No GPIO chip here: a name that is none, or a plain file in a chip's place.
    device = dir.filePath("gpiochip0");
    QFile(device).open(QIODevice::WriteOnly);
    if (name == "gpio_missing") {
      device = "gpiochip99";
    } else if (name != "gpio_not_a_chip") {
      if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the device to root";
      ASSERT_EQ(::chown(device.toLocal8Bit().constData(), 0, name == "gpio_forbidden" ? 20 : 0), 0);
      ASSERT_EQ(::chmod(device.toLocal8Bit().constData(), name == "gpio_forbidden" ? 0660 : 0600),
                0);
    }
    parallel = QStringList{"--gpio", device + ":17,27,22"};
  }

  QProcess p;
  const QStringList args = QStringList{"--serial", serial} + parallel;
  if (f.asNobody) {
    StartAsNobody(p, exe, args);
  } else {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(exe, args);
  }
  ASSERT_TRUE(p.waitForStarted());
  QString err;
  ASSERT_TRUE(WaitFor(
      [&] {
        err += QString::fromLocal8Bit(p.readAllStandardError());
        return err.contains(device) || p.state() != QProcess::Running;
      },
      10000))
      << err.toStdString();
  EXPECT_FALSE(p.waitForFinished(700)) << "the program ended: " << err.toStdString();
  err += QString::fromLocal8Bit(p.readAllStandardError());
  QString line;  // the message about this device
  for (const QString& l : err.split('\n'))
    if (l.startsWith("irlpt: ") && l.contains(device)) line = l;
  ASSERT_FALSE(line.isEmpty()) << err.toStdString();
  for (const char* w : f.words)
    EXPECT_TRUE(line.contains(QString::fromUtf8(w))) << line.toStdString();
  for (const char* w : f.absent)
    EXPECT_FALSE(line.contains(QString::fromUtf8(w))) << line.toStdString();
  // Croatian throughout: no text of the system's own (all English)
  for (const char* w : {"Inappropriate", "ioctl", "Permission denied", "Is a directory", "No such"})
    EXPECT_FALSE(line.contains(QLatin1String(w))) << line.toStdString();
  p.terminate();
  p.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceFaults,
    ::testing::Values(
        DeviceFault{"serial_missing", false, {"ne postoji", "--serial"}},
        DeviceFault{"serial_forbidden", true, {"Nemate dozvolu", "usermod -aG"}},
        DeviceFault{"serial_forbidden_group_root",
                    true,
                    {"Nemate dozvolu", "udev"},
                    {"grupu root", "usermod"}},
        DeviceFault{"serial_directory", false, {"ne postoji ili nije serijski uređaj", "--serial"}},
        DeviceFault{
            "serial_regular_file", false, {"ne postoji ili nije serijski uređaj", "--serial"}},
        DeviceFault{"serial_fifo", false, {"ne postoji ili nije serijski uređaj", "--serial"}},
        DeviceFault{"serial_dev_null", false, {"ne postoji ili nije serijski uređaj", "--serial"}},
        DeviceFault{"serial_busy", false, {"zauzet", "Zatvorite taj program"}},
        DeviceFault{"no_parallel_port", false, {"nije pronađen", "modprobe", "--parallel sim"}},
        DeviceFault{"ppdev_forbidden", true, {"Nemate dozvolu", "grupu lp", "usermod -aG lp"}},
        DeviceFault{
            "relay_board_missing", false, {"nije priključena", "--relay-board", "Povratak"}},
        DeviceFault{"relay_board_forbidden", true, {"Nemate dozvolu", "usermod -aG dialout"}},
        DeviceFault{"relay_board_busy", false, {"zauzeta", "Zatvorite taj program"}},
        DeviceFault{"gpio_missing", false, {"nije pronađen", "gpiodetect", "--gpio"}},
        // the device's group may use it: join that group
        DeviceFault{"gpio_forbidden", true, {"Nemate dozvolu", "usermod -aG dialout"}},
        // root's alone: only a udev rule helps
        DeviceFault{"gpio_forbidden_root_only", true, {"Nemate dozvolu", "udev", "GROUP=\"gpio\""}},
        DeviceFault{"gpio_not_a_chip", false, {"nije GPIO čip", "--gpio"}},
        DeviceFault{"ppdev_forbidden_group_shadow",
                    true,
                    {"Nemate dozvolu", "udev"},
                    {"shadow", "usermod"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 1 MiB of random bytes at full pty speed into the program's wiring (main
// window on screen, the real serial control, the port with its trace file):
// a probe on another thread keeps asking the event loop for an answer, memory
// stays bounded, and a normal press works afterwards.
TEST(Flood, TheEventLoopAnswersThroughoutAndAPressWorksAfter) {
  QTemporaryDir dir;
  Pty pty;
  MSComm comm(QString::fromStdString(pty.path()));
  FakeReceiver captureComm;
  const QString trace = dir.filePath("trace");
  PortIo port(std::make_unique<SimulatedRegister>(), trace);
  CodeFile file(dir.filePath("diode.dat").toStdString());
  Engine engine(comm, captureComm, port, file);
  ChannelTable& channelTable = engine.table();
  Form1 form(engine);
  form.Load();
  form.show();
  channelTable.codes[5] = "P5";
  auto traced = [&] {
    QFile f(trace);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  };
  ASSERT_TRUE(comm.isOpen());
  const long rssBefore = irlpt::test::ResidentKb();

  std::atomic<bool> done{false};
  std::thread writer([&] {
    std::mt19937 rng(11);
    std::string chunk(4096, '\0');
    for (int n = 0; n < 256; ++n) {  // bytes with the top bit set: no code holds them
      for (char& c : chunk) c = static_cast<char>(0x80 | (rng() & 0x7f));
      pty.write(chunk);
    }
    done = true;
  });
  // The probe: a queued call into the event loop, timed until it has run.
  QObject answerer;
  std::atomic<int> answered{0};
  std::vector<double> rtt;
  int unanswered = 0;
  std::atomic<bool> drained{false};  // written and read
  std::thread probe([&] {
    for (int stamp = 1; !drained; ++stamp) {
      const auto t0 = std::chrono::steady_clock::now();
      QMetaObject::invokeMethod(
          &answerer, [&, stamp] { answered = stamp; }, Qt::QueuedConnection);
      while (answered != stamp && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (answered == stamp)
        rtt.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
      else
        ++unanswered;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  QEventLoop loop;  // the program's own loop, not the test's polling
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done && comm.waiting() == 0) {
      drained = true;
      loop.quit();
    }
  });
  check.start(20);
  loop.exec();
  writer.join();
  probe.join();
  const long rssAfter = irlpt::test::ResidentKb();

  ASSERT_FALSE(rtt.empty());
  RecordProperty("probes", static_cast<int>(rtt.size()));
  RecordProperty("worst_probe_us", static_cast<int>(rtt.back() * 1000));
  std::sort(rtt.begin(), rtt.end());
  EXPECT_EQ(unanswered, 0);
  EXPECT_LT(rtt.back(), 50.0) << "the event loop stalled during the flood (" << rtt.size()
                              << " probes, median " << rtt[rtt.size() / 2] << " ms)";
  EXPECT_LE(engine.reception().collector().text().size(), TextCollector::kLimit + 1);
  EXPECT_LT(rssAfter - rssBefore, 16 * 1024) << "memory grew from " << rssBefore << " KiB";
  EXPECT_EQ(traced(), "PortOut 888 0\n");

  // a tick empties what the flood left, then a press
  QTest::qWait(350);
  engine.reception().collectTimer().stop();
  engine.reception().tick();
  pty.write("P5");
  EXPECT_TRUE(WaitFor([&] { return traced() == "PortOut 888 0\nSetPortBit 888 5\n"; }))
      << traced().toStdString();
}
