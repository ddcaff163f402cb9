// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's IR receiver (--rc) without a kernel device: the receiver on a
// pipe that carries the kernel's records (presses, repeats, unplugged and
// back), every refusal of a path that is no IR receiver on real files,
// FIFOs, /dev/null and a pty, --rc auto on a made-up /sys/class/rc, and the
// engine matching and learning its codes as any other.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fstream>

#include "code_file.h"
#include "engine_rig.h"
#include "rc_device.h"
#include "rc_pipe.h"
#include "rc_receiver.h"
#include "rc_records.h"
#include "serial_control.h"
#include "test_pty.h"

namespace {

using namespace irlpt;
using irlpt::test::Frame;
using irlpt::test::PipeRc;
using irlpt::test::Scancode;
using irlpt::test::WaitFor;

constexpr unsigned kRepeat = LIRC_SCANCODE_FLAG_REPEAT;

// What the capture window's handler would see: each Input() of each event.
struct Keys {
  explicit Keys(Receiver& r) : comm(r) {
    QObject::connect(&comm, &SerialControl::OnComm, [this] {
      while (comm.InBufferCount() > 0) got.push_back(comm.Input());
    });
  }
  SerialControl comm;
  std::vector<std::string> got;
};

QStringList Texts(const QSignalSpy& spy) {
  QStringList texts;
  for (const QList<QVariant>& args : spy) texts << args.at(0).toString();
  return texts;
}

// A receiver on a pipe, trying again at once rather than every 3 s.
struct OnPipe {
  explicit OnPipe(RcKind kind = RcKind::LircScancode, bool passRepeats = false,
                  QString device = "/dev/lirc0")
      : pipe(kind), rx(device, passRepeats, nullptr, pipe.opener()) {
    rx.retryTimer().setInterval(10);
  }
  PipeRc pipe;
  RcReceiver rx;
  QSignalSpy messages{&rx, &Receiver::message};
};

TEST(RcReceiver, EachPressIsOneWholeCodeAndAHeldKeyIsDroppedUnlessAskedFor) {
  struct Case {
    RcKind kind;
    std::string records;
  };
  const Case cases[] = {
      {RcKind::LircScancode, Scancode(0, RC_PROTO_NEC, 0x408) +
                                 Scancode(40, RC_PROTO_NEC, 0x408, kRepeat) +
                                 Scancode(150, RC_PROTO_RC6_MCE, 0x800f040c)},
      {RcKind::InputEvents, Frame(0, 0x408, KEY_1) + Frame(108, 0x408) + Frame(150, 0x800f040c)},
  };
  for (const Case& c : cases)
    for (const bool passRepeats : {false, true}) {
      OnPipe on(c.kind, passRepeats);
      EXPECT_TRUE(on.rx.deliversWholeKeys());
      EXPECT_FALSE(on.rx.fedByDaemon()) << "no lircd to be connected to";
      Keys keys(on.rx);
      QSignalSpy receiving(&on.rx, &Receiver::receivingChanged);
      on.rx.open();
      ASSERT_TRUE(on.rx.receiving());
      ASSERT_EQ(receiving.size(), 1);
      on.pipe.write(c.records);
      ASSERT_TRUE(WaitFor([&] { return keys.got.size() >= (passRepeats ? 3u : 2u); }));
      const std::string first = c.kind == RcKind::LircScancode ? "nec:0x408" : "unknown:0x408";
      const std::string second =
          c.kind == RcKind::LircScancode ? "rc6_mce:0x800f040c" : "unknown:0x800f040c";
      const std::vector<std::string> expected = passRepeats
                                                    ? std::vector<std::string>{first, first, second}
                                                    : std::vector<std::string>{first, second};
      EXPECT_EQ(keys.got, expected);
      EXPECT_TRUE(on.messages.isEmpty()) << Texts(on.messages).join('\n').toStdString();
      on.rx.close();
      EXPECT_FALSE(on.rx.isOpen());
      EXPECT_EQ(receiving.size(), 2);
    }
}

// For a long press the repeats are handed over too, each with its count, as
// lircd's repeat count is.
TEST(RcReceiver, AHeldKeysRepeatsComeWithTheirCountWhenWanted) {
  OnPipe on;
  on.rx.setRepeatsWanted(true);
  on.rx.open();
  on.pipe.write(Scancode(0, RC_PROTO_NEC, 0x408) + Scancode(40, RC_PROTO_NEC, 0x408, kRepeat) +
                Scancode(148, RC_PROTO_NEC, 0x408, kRepeat) + Scancode(900, RC_PROTO_NEC, 0x408));
  ASSERT_TRUE(WaitFor([&] { return on.rx.waiting() == 4; }));
  std::vector<std::string> taken;
  while (on.rx.waiting() > 0) {
    const Code code = on.rx.take();
    taken.push_back(code + "/" + std::to_string(on.rx.takenRepeat()));
  }
  EXPECT_EQ(taken,
            (std::vector<std::string>{"nec:0x408/0", "nec:0x408/1", "nec:0x408/2", "nec:0x408/0"}));
}

TEST(RcReceiver, UnpluggedIsSaidOnceTriedAgainQuietlyAndSaidBackOnce) {
  OnPipe on;
  Keys keys(on.rx);
  std::vector<std::string> order;
  QObject::connect(&on.rx, &Receiver::message, [&] { order.push_back("message"); });
  QObject::connect(&on.rx, &Receiver::receivingChanged,
                   [&](bool r) { order.push_back(r ? "receiving" : "not receiving"); });
  QObject::connect(&on.rx, &Receiver::lost, [&] { order.push_back("lost"); });
  on.rx.open();
  // A press just before the device goes still counts.
  on.pipe.write(Scancode(0, RC_PROTO_NEC, 0x408));
  on.pipe.present = false;
  on.pipe.unplug();
  ASSERT_TRUE(WaitFor([&] { return !on.rx.receiving() && keys.got.size() == 1; }));
  EXPECT_EQ(keys.got, (std::vector<std::string>{"nec:0x408"}));
  EXPECT_EQ(order, (std::vector<std::string>{"receiving", "message", "not receiving", "lost"}));
  EXPECT_TRUE(on.rx.isOpen()) << "still open as asked, trying again";
  const int opensBefore = on.pipe.opens;
  ASSERT_TRUE(WaitFor([&] { return on.pipe.opens >= opensBefore + 5; }));
  ASSERT_EQ(on.messages.size(), 1) << "tried again without a word";
  EXPECT_TRUE(on.messages[0][0].toString().contains("/dev/lirc0 je nestao"))
      << on.messages[0][0].toString().toStdString();
  on.pipe.present = true;
  ASSERT_TRUE(WaitFor([&] { return on.rx.receiving(); }));
  ASSERT_EQ(on.messages.size(), 2);
  EXPECT_TRUE(on.messages[1][0].toString().contains("/dev/lirc0 ponovno radi"));
  on.pipe.write(Scancode(5000, RC_PROTO_NEC, 0x409));
  ASSERT_TRUE(WaitFor([&] { return keys.got.size() == 2; }));
  EXPECT_EQ(keys.got.back(), "nec:0x409");
  EXPECT_EQ(on.messages.size(), 2);
}

// The refusals of an opener: missing, forbidden, taken by another program
// or failing otherwise is tried again; no IR receiver at all is not.
TEST(RcReceiver, EachRefusalIsOneMessageNamingTheDeviceAndWhatToDo) {
  struct Case {
    RcRefusal refusal;
    bool triesAgain;
    const char* words;
  };
  for (const Case& c : {
           Case{RcRefusal::Missing, true, "ne postoji (je li priključen?)"},
           Case{RcRefusal::Permission, true, "GROUP=\"irlpt\""},
           Case{RcRefusal::Busy, true, "zauzeo je drugi program"},
           Case{RcRefusal::Other, true, "ne može se otvoriti"},
           Case{RcRefusal::NoScanInput, false, "tipkovnica ili miš"},
           Case{RcRefusal::NoScancodeMode, false, "LIRC_MODE_SCANCODE"},
       }) {
    OnPipe on;
    on.pipe.present = false;
    on.pipe.refusal = c.refusal;
    on.rx.open();
    ASSERT_EQ(on.messages.size(), 1);
    const QString text = on.messages[0][0].toString();
    EXPECT_TRUE(text.contains("/dev/lirc0")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
    EXPECT_EQ(on.rx.isOpen(), c.triesAgain) << text.toStdString();
    EXPECT_FALSE(on.rx.receiving());
    if (c.triesAgain) {
      ASSERT_TRUE(WaitFor([&] { return on.pipe.opens >= 3; }));
      on.pipe.present = true;
      ASSERT_TRUE(WaitFor([&] { return on.rx.receiving(); }));
      EXPECT_EQ(on.messages.size(), 2) << "said once, and once when it works";
    } else {
      QTest::qWait(50);
      EXPECT_EQ(on.pipe.opens, 1) << "not tried again";
    }
  }
}

// The real opener on what a user may name by mistake: nothing is left open,
// nothing waits (a FIFO without a writer is never opened), and the receiver
// says what it is.
TEST(RcReceiver, APathThatIsNoIrReceiverIsRefusedByTheRealOpener) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("file").toStdString();
  std::ofstream(file) << "nec:0x408\n";
  const std::string fifo = dir.filePath("fifo").toStdString();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = dir.filePath("socket").toStdString();
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  irlpt::test::Pty pty;
  struct Case {
    std::string path;
    RcRefusal refusal;
    const char* words;
  };
  for (const Case& c : {
           Case{"/dev/irlpt-no-such-lirc0", RcRefusal::Missing, "ne postoji"},
           Case{dir.filePath("nothing/lirc0").toStdString(), RcRefusal::Missing, "ne postoji"},
           Case{file, RcRefusal::NotDevice, "(to je datoteka)"},
           Case{dir.path().toStdString(), RcRefusal::NotDevice, "(to je mapa)"},
           Case{fifo, RcRefusal::NotDevice, "(to je imenovana cijev (FIFO))"},
           Case{socketPath, RcRefusal::NotDevice, "(to je utičnica)"},
           Case{"/dev/null", RcRefusal::NotIr, "nije ni uređaj LIRC ni ulazni uređaj"},
           Case{pty.path(), RcRefusal::NotIr, "nije ni uređaj LIRC ni ulazni uređaj"},
       }) {
    RcOpened opened = OpenRcDevice(c.path);
    EXPECT_EQ(opened.fd, -1) << c.path;
    EXPECT_EQ(opened.refusal, c.refusal) << c.path;
    RcReceiver rx(QString::fromStdString(c.path), false);
    QSignalSpy messages(&rx, &Receiver::message);
    rx.open();
    ASSERT_EQ(messages.size(), 1) << c.path;
    const QString text = messages[0][0].toString();
    EXPECT_TRUE(text.contains(QString::fromStdString(c.path))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.words))) << text.toStdString();
    EXPECT_EQ(rx.isOpen(), c.refusal == RcRefusal::Missing) << text.toStdString();
    EXPECT_FALSE(rx.receiving());
  }
  ::close(sock);
}

// A made-up /sys/class/rc: receivers by number, the LIRC device preferred,
// the kernel's name of the receiver in the message.
struct Sysfs {
  void add(const QString& path, const QByteArray& uevent = {}) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(path));
    if (!uevent.isEmpty()) {
      QFile f(dir.filePath(path + "/uevent"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(uevent);
    }
  }
  std::string root() const { return dir.path().toStdString(); }
  QTemporaryDir dir;
};

TEST(RcReceiver, AutoTakesTheFirstReceiverOfTheKernelAndNamesIt) {
  Sysfs sys;
  EXPECT_TRUE(FindRcDevice(sys.root()).device.empty());
  EXPECT_TRUE(FindRcDevice(sys.root() + "/none").device.empty());
  sys.add("rc10/input12/event12");
  sys.add("rc2/input7/event9");
  sys.add("rc2", "NAME=rc-rc6-mce\nDRV_NAME=mceusb\n");
  RcFound found = FindRcDevice(sys.root());
  EXPECT_EQ(found.device, "/dev/input/event9") << "rc2 before rc10, its input device";
  EXPECT_EQ(found.name, "rc2");
  EXPECT_EQ(found.label, "mceusb");
  sys.add("rc2/lirc1");
  sys.add("rc2", "NAME=rc-rc6-mce\nDRV_NAME=mceusb\nDEV_NAME=Media Center Ed. eHome\n");
  found = FindRcDevice(sys.root());
  EXPECT_EQ(found.device, "/dev/lirc1") << "the LIRC device tells the protocol";
  EXPECT_EQ(found.label, "Media Center Ed. eHome");
  sys.add("rcx/lirc0");  // no receiver's name
  EXPECT_EQ(FindRcDevice(sys.root()).device, "/dev/lirc1");

  // The LIRC device's input device, through /sys/dev/char's link by number.
  ASSERT_TRUE(QDir(sys.dir.path()).mkpath("char"));
  ASSERT_EQ(::symlink("../rc2/lirc1", sys.dir.filePath("char/249:1").toLocal8Bit().constData()), 0);
  EXPECT_EQ(InputBesideLirc("249:1", sys.root() + "/char"), "/dev/input/event9");
  EXPECT_EQ(InputBesideLirc("249:7", sys.root() + "/char"), "");
  ASSERT_EQ(
      ::symlink("../rc2/input7/event9", sys.dir.filePath("char/13:73").toLocal8Bit().constData()),
      0);
  EXPECT_EQ(RcDirOf("249:1", sys.root() + "/char"), sys.root() + "/rc2");
  EXPECT_EQ(RcDirOf("13:73", sys.root() + "/char"), sys.root() + "/rc2");
  EXPECT_EQ(RcDirOf("1:3", sys.root() + "/char"), "");

  // The receiver: said once which it found; none at all, said once too.
  PipeRc pipe;
  RcReceiver rx("auto", false, nullptr, pipe.opener(), sys.root());
  QSignalSpy messages(&rx, &Receiver::message);
  rx.open();
  EXPECT_TRUE(rx.receiving());
  EXPECT_EQ(pipe.lastPath, "/dev/lirc1");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0][0].toString().toStdString(),
            "--rc auto: koristi se IR prijemnik jezgre rc2 (Media Center Ed. eHome), uređaj "
            "/dev/lirc1.");
  rx.close();
  rx.open();
  EXPECT_EQ(messages.size(), 1) << "the same receiver is not named again";

  Sysfs empty;
  RcReceiver none("auto", false, nullptr, pipe.opener(), empty.root());
  QSignalSpy noneMessages(&none, &Receiver::message);
  none.open();
  ASSERT_EQ(noneMessages.size(), 1);
  EXPECT_TRUE(noneMessages[0][0].toString().contains("jezgra nema nijedan IR prijemnik"));
  EXPECT_TRUE(none.isOpen()) << "tries again: a receiver plugged in later is found";
}

// A receiver the kernel decodes no protocol on gives no press: said once,
// with how to enable them. The protocols file as the kernel writes it.
TEST(RcReceiver, NoProtocolEnabledIsSaidOnce) {
  EXPECT_EQ(EnabledProtocols("rc-5 nec rc-6 jvc sony [lirc]\n"), std::vector<std::string>{});
  EXPECT_EQ(EnabledProtocols("rc-5 [nec] [rc-6] sony [lirc]"),
            (std::vector<std::string>{"nec", "rc-6"}));
  EXPECT_EQ(EnabledProtocols("[rc-6] [lirc"), std::vector<std::string>{"rc-6"});
  OnPipe on;
  on.pipe.rcDir = "/sys/devices/platform/ir-receiver@12/rc/rc0";
  on.pipe.noProtocols = true;
  on.rx.open();
  EXPECT_TRUE(on.rx.receiving()) << "open all the same: protocols may be enabled meanwhile";
  ASSERT_EQ(on.messages.size(), 1);
  EXPECT_EQ(on.messages[0][0].toString().toStdString(),
            "IR prijemnik /dev/lirc0: jezgra na njemu ne dekodira nijedan protokol (u "
            "/sys/devices/platform/ir-receiver@12/rc/rc0/protocols nijedan nije uključen), pa "
            "pritisci ne stižu. Uključite ih, npr. sudo ir-keytable -s rc0 -p all (vrijedi do "
            "ponovnog pokretanja računala).");
  on.rx.close();
  on.rx.open();
  EXPECT_EQ(on.messages.size(), 1);
}

// The engine on the receiver: a code in the table switches its line once
// however long the key is held; a learn on request (the path of MQTT and the
// web page) takes the next press as the code, kept in diode.dat.
TEST(RcReceiver, TheEngineMatchesAndLearnsItsCodesAsAnyOther) {
  PipeRc pipe;
  RcReceiver rx("/dev/lirc0", false, nullptr, pipe.opener());
  irlpt::test::EngineRig rig(rx);
  rig.start();
  EXPECT_EQ(rig.engine.health().receiver(), DeviceHealth::ReceiverState::Receiving);
  EXPECT_FALSE(rig.engine.health().lircdConnected()) << "no lircd in the devices' health";
  rig.table().codes[3] = "nec:0x408";
  rig.port.calls.clear();
  pipe.write(Scancode(0, RC_PROTO_NEC, 0x408) + Scancode(40, RC_PROTO_NEC, 0x408, kRepeat) +
             Scancode(148, RC_PROTO_NEC, 0x408, kRepeat));
  ASSERT_TRUE(WaitFor([&] { return !rig.port.calls.empty(); }));
  QTest::qWait(50);
  EXPECT_EQ(rig.port.calls, (std::vector<std::string>{"SetPortBit 888 3"}));

  std::vector<std::pair<Code, bool>> learned;
  QObject::connect(&rig.learner(), &Learner::learned,
                   [&](int, const Code& code, bool stored) { learned.emplace_back(code, stored); });
  ASSERT_TRUE(rig.learner().learn(5, Learner::Asker::Web, Learner::IfBusy::Refuse).isEmpty());
  pipe.write(Scancode(900, RC_PROTO_RC6_MCE, 0x800f040c, LIRC_SCANCODE_FLAG_TOGGLE));
  ASSERT_TRUE(WaitFor([&] { return learned.size() == 1; }));
  EXPECT_EQ(learned[0], (std::pair<Code, bool>{"rc6_mce:0x800f040c", true}));
  EXPECT_EQ(CodeFile(rig.dir.filePath("diode.dat").toStdString()).ReadAll().codes[5],
            "rc6_mce:0x800f040c");
  rig.port.calls.clear();
  pipe.write(Scancode(2000, RC_PROTO_RC6_MCE, 0x800f040c));
  ASSERT_TRUE(WaitFor([&] { return !rig.port.calls.empty(); }));
  EXPECT_EQ(rig.port.calls, (std::vector<std::string>{"SetPortBit 888 5"}));
}

}  // namespace
