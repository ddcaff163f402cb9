// SPDX-License-Identifier: GPL-3.0-or-later
// The devices' health in the engine: the receiver followed through its own
// signals (lost, back, handed over to the capture window), what the faces
// report (the outputs, the broker, the web listener), and one `changed` for
// each change, none for a report that changes nothing.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalSpy>

#include "engine_rig.h"

using namespace irlpt;
using State = DeviceHealth::ReceiverState;
using Link = DeviceHealth::Link;

namespace {

// A receiver fed by a daemon, as LircReceiver: open while the daemon is
// away, but receiving only while connected; it tells each change as the real
// one does (message, receivingChanged, and lost() when the daemon goes).
class DaemonReceiver : public test::FakeReceiver {
 public:
  DaemonReceiver() { wholeKeys = true; }
  bool receiving() const override { return isOpen() && connected; }
  void daemonGoes() {
    connected = false;
    emit message(QStringLiteral("lircd went"));
    noteReceiving();
    emit lost();
  }
  void daemonComes() {
    connected = true;
    emit message(QStringLiteral("lircd is back"));
    noteReceiving();
  }
  bool connected = true;
};

// What waits for the event loop (the look after a stop) has run.
void Settle() { QCoreApplication::processEvents(); }

TEST(DeviceHealth, ASerialReceiverLostThenHandedOverAndBack) {
  test::EngineRig rig;
  DeviceHealth& health = rig.engine.health();
  EXPECT_EQ(health.receiver(), State::Closed);  // before start-up
  rig.start();
  EXPECT_EQ(health.receiver(), State::Receiving);
  EXPECT_EQ(health.lircdConnected(), std::nullopt);
  QSignalSpy changed(&health, &DeviceHealth::changed);
  rig.fakeComm.lose();  // a pty hung up
  EXPECT_EQ(health.receiver(), State::Lost);
  Settle();
  EXPECT_EQ(changed.count(), 1);
  // The capture window takes the port (closed as asked: no longer lost),
  // and gives it back.
  ASSERT_TRUE(rig.reception().claimPort());
  EXPECT_EQ(health.receiver(), State::Closed);
  Settle();
  rig.reception().releasePort();
  EXPECT_EQ(health.receiver(), State::Receiving);
  EXPECT_EQ(changed.count(), 3);
}

TEST(DeviceHealth, LircdAwayAndBack) {
  DaemonReceiver receiver;
  test::EngineRig rig(receiver);
  DeviceHealth& health = rig.engine.health();
  receiver.connected = false;  // lircd is not there at start-up
  rig.start();
  EXPECT_EQ(health.receiver(), State::Closed);
  EXPECT_EQ(health.lircdConnected(), std::optional(false));
  QSignalSpy changed(&health, &DeviceHealth::changed);
  receiver.daemonComes();
  EXPECT_EQ(health.receiver(), State::Receiving);
  EXPECT_EQ(health.lircdConnected(), std::optional(true));
  receiver.daemonGoes();
  EXPECT_EQ(health.receiver(), State::Lost);
  EXPECT_EQ(health.lircdConnected(), std::optional(false));
  Settle();
  receiver.daemonComes();
  EXPECT_EQ(health.receiver(), State::Receiving);
  EXPECT_EQ(changed.count(), 3);
}

TEST(DeviceHealth, WhatTheFacesReportIsKeptAndEachChangeSignalledOnce) {
  test::EngineRig rig;
  rig.start();
  DeviceHealth& health = rig.engine.health();
  EXPECT_TRUE(health.outputsWorking());
  EXPECT_EQ(health.broker(), Link::Unused);  // no --mqtt
  EXPECT_EQ(health.webListener(), Link::Unused);
  QSignalSpy changed(&health, &DeviceHealth::changed);
  struct Step {
    std::function<void()> report;
    std::function<bool()> holds;
    int changes;  // changed() signals so far
  };
  const Step steps[] = {
      {[&] { health.setOutputsWorking(false); }, [&] { return !health.outputsWorking(); }, 1},
      {[&] { health.setOutputsWorking(false); }, [&] { return !health.outputsWorking(); }, 1},
      {[&] { health.setOutputsWorking(true); }, [&] { return health.outputsWorking(); }, 2},
      {[&] { health.setBroker(Link::Down); }, [&] { return health.broker() == Link::Down; }, 3},
      {[&] { health.setBroker(Link::Up); }, [&] { return health.broker() == Link::Up; }, 4},
      {[&] { health.setBroker(Link::Up); }, [&] { return health.broker() == Link::Up; }, 4},
      {[&] { health.setBroker(Link::Down); }, [&] { return health.broker() == Link::Down; }, 5},
      {[&] { health.setWebListener(Link::Down); },
       [&] { return health.webListener() == Link::Down; }, 6},
      {[&] { health.setWebListener(Link::Up); }, [&] { return health.webListener() == Link::Up; },
       7},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steps[i].report();
    EXPECT_TRUE(steps[i].holds());
    EXPECT_EQ(changed.count(), steps[i].changes);
  }
  EXPECT_EQ(health.receiver(), State::Receiving);  // untouched by the others
}

}  // namespace
