// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge wired to the engine and its windows as the program wires them,
// in one process, against a real broker: a command goes through
// Lines::request (port call, circle) also while the capture window is open, and the event loop
// keeps answering while the broker is unreachable or silent.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "broker.h"
#include "module_loader.h"
#include "mqtt_client.h"
#include "mqtt_setup.h"
#include "test_client.h"
#include "test_pty.h"
#include "window_rig.h"

namespace {

using namespace irlpt;
using irlpt::test::Broker;
using irlpt::test::TestClient;
using irlpt::test::WaitFor;

struct Rig : test::WindowRig {
  explicit Rig(const std::string& url) {
    options.url = url;
    EXPECT_EQ(mqtt::ParseBrokerUrl(url, &options.broker), "");
    options.topic = "irlpt/rig";
    options.discovery = "none";
    load();
    form1.show();
    AddModuleFolder(IRLPT_MODULE_DIR);
    bridge = StartMqtt(program, engine);
  }
  bool traced(const std::string& line) const {
    return !port.calls.empty() && port.calls.back() == line;
  }

  test::FakeReceiver& comm1 = fakeComm;
  ChannelTable& channelTable = engine.table();
  Options program;  // the command line: its MQTT part only
  mqtt::MqttOptions& options = program.mqtt;
  std::unique_ptr<MqttRun> bridge;
};

TEST(MqttWiring, CommandsSwitchTheLineAndItsCircleAlsoWhileTheCaptureWindowIsOpen) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  Rig rig(broker.url());
  TestClient client(broker.port());
  ASSERT_TRUE(client.connected());
  client.subscribe("irlpt/rig/#");
  ASSERT_TRUE(WaitFor([&] { return client.last("irlpt/rig/status") == "online"; }, 5000));

  QTest::mouseClick(rig.form1.Command1, Qt::LeftButton);  // "Setup"
  ASSERT_TRUE(rig.form2.isVisible());
  ASSERT_FALSE(rig.comm1.isOpen());  // the main window takes no codes now

  client.publish("irlpt/rig/D3/set", "ON");
  ASSERT_TRUE(WaitFor([&] { return rig.traced("SetPortBit 888 3"); }, 5000));
  EXPECT_EQ(rig.form1.Shape1[3]->fillColor(), Form1::kOn);
  EXPECT_EQ(rig.channelTable.outputOn[3], 1);
  EXPECT_TRUE(WaitFor([&] { return client.last("irlpt/rig/D3/state") == "ON"; }, 5000));

  client.publish("irlpt/rig/D3/set", "OFF");
  ASSERT_TRUE(WaitFor([&] { return rig.traced("ClrPortBit 888 3"); }, 5000));
  EXPECT_EQ(rig.form1.Shape1[3]->fillColor(), Form1::kOff);
  EXPECT_EQ(rig.channelTable.outputOn[3], 0);
  EXPECT_TRUE(WaitFor([&] { return client.last("irlpt/rig/D3/state") == "OFF"; }, 5000));
  EXPECT_TRUE(rig.messages().isEmpty()) << rig.messages().join('\n').toStdString();
}

QJsonObject Json(const std::optional<std::string>& payload) {
  return payload ? QJsonDocument::fromJson(QByteArray::fromStdString(*payload)).object()
                 : QJsonObject{};
}

// Learning in the program with the window: a wait with no code ends at the
// time limit with a failure result and the remote switching again; while the
// capture window has the receiver a learn is refused at once, and "Setup"
// ends one that waits.
TEST(MqttWiring, ALearnThatGetsNoCodeAnswersWithAFailure) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  Rig rig(broker.url());
  Learner* learner = &rig.learner();
  learner->setWaitLimitMs(300);
  TestClient client(broker.port());
  ASSERT_TRUE(client.connected());
  client.subscribe("irlpt/rig/#");
  ASSERT_TRUE(WaitFor([&] { return client.last("irlpt/rig/status") == "online"; }, 5000));

  client.publish("irlpt/rig/D5/learn", "x");
  ASSERT_TRUE(WaitFor([&] { return client.last("irlpt/rig/D5/learned").has_value(); }, 5000));
  QJsonObject o = Json(client.last("irlpt/rig/D5/learned"));
  EXPECT_EQ(o["learned"], false);
  EXPECT_EQ(o["reason"], "timeout");
  EXPECT_TRUE(o["message"].toString().contains("D5"))
      << client.last("irlpt/rig/D5/learned")->c_str();
  EXPECT_FALSE(client.lastMessage("irlpt/rig/D5/learned")->retained);
  rig.channelTable.codes[5] = "P5";
  rig.comm1.receive("P5");
  EXPECT_TRUE(rig.traced("SetPortBit 888 5")) << "the remote switches again";

  // a second learn replaces the first, which says so
  learner->setWaitLimitMs(Learner::kWaitMs);
  client.publish("irlpt/rig/D1/learn", "x");
  client.publish("irlpt/rig/D2/learn", "x");
  ASSERT_TRUE(WaitFor([&] { return client.last("irlpt/rig/D1/learned").has_value(); }, 5000));
  EXPECT_EQ(Json(client.last("irlpt/rig/D1/learned"))["reason"], "replaced");
  EXPECT_EQ(learner->waitingFor(), 2);
  QTest::mouseClick(rig.form1.Command1, Qt::LeftButton);  // "Setup": the capture window
  ASSERT_TRUE(rig.form2.isVisible());
  ASSERT_TRUE(WaitFor([&] { return client.last("irlpt/rig/D2/learned").has_value(); }, 5000));
  EXPECT_EQ(Json(client.last("irlpt/rig/D2/learned"))["reason"], "receiver_closed");

  client.publish("irlpt/rig/D3/learn", "x");
  ASSERT_TRUE(WaitFor([&] { return client.last("irlpt/rig/D3/learned").has_value(); }, 5000));
  o = Json(client.last("irlpt/rig/D3/learned"));
  EXPECT_EQ(o["reason"], "receiver_closed");
  EXPECT_TRUE(o["message"].toString().contains("prozor za učenje"));
  EXPECT_FALSE(learner->waitingFor());
  EXPECT_FALSE(rig.reception().codesClaimed());
  EXPECT_EQ(rig.channelTable.codes[3], kPlaceholderCode);
  // each wait (D5, D1, D2) and each failure was said in the messages window too
  const QStringList said = rig.messages();
  EXPECT_EQ(said.filter("zatraženo je učenje koda za D").size(), 3)
      << said.join('\n').toStdString();
  EXPECT_EQ(said.size(), 7) << said.join('\n').toStdString();
}

// The event loop's answer time, probed from another thread, while `during`
// runs its course: the same probe as the flood test.
template <class Done>
std::vector<double> Probe(Done done) {
  QObject answerer;
  std::atomic<int> answered{0};
  std::atomic<bool> stop{false};
  std::vector<double> rtt;
  int unanswered = 0;
  std::thread probe([&] {
    for (int stamp = 1; !stop; ++stamp) {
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
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(20);
  loop.exec();
  stop = true;
  probe.join();
  EXPECT_EQ(unanswered, 0);
  std::sort(rtt.begin(), rtt.end());
  return rtt;
}

// Nothing listens (refused at once), or a listener takes the connection and
// never answers (a broker that hangs): in both the window keeps answering,
// the trouble is reported once, and the retries do not spin; over TLS too
// (where the refused connect is seen only when the handshake writes).
TEST(MqttWiring, TheEventLoopAnswersWhileTheBrokerIsUnreachableOrSilent) {
  for (const std::string scheme : {"mqtt", "mqtts"})
    for (bool silent : {false, true}) {
      SCOPED_TRACE(scheme + (silent ? ": silent listener" : ": nothing listening"));
      const int port = test::FreePort();
      int listener = -1;
      if (silent) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(listener, 8), 0);  // the kernel accepts; nobody answers
      }
      Rig rig(scheme + "://127.0.0.1:" + std::to_string(port));
      const std::clock_t cpu0 = std::clock();
      QElapsedTimer t;
      t.start();
      // past the first two retries (1 s, 2 s)
      const std::vector<double> rtt = Probe([&] { return t.elapsed() > 3500; });
      const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
      if (listener >= 0) ::close(listener);

      ASSERT_FALSE(rtt.empty());
      EXPECT_LT(rtt.back(), 50.0) << "the event loop stalled (" << rtt.size() << " probes)";
      // the probe itself costs a little; a spinning loop would take the whole 3.5 s
      EXPECT_LT(cpuMs, 1500.0);
      EXPECT_FALSE(rig.bridge->link().connected());
      // a press still switches while the broker is away
      rig.channelTable.codes[5] = "P5";
      rig.comm1.receive("P5");
      EXPECT_TRUE(rig.traced("SetPortBit 888 5"));
      if (!silent) {
        const QStringList m = rig.messages();
        ASSERT_EQ(m.size(), 1) << m.join('\n').toStdString();
        EXPECT_TRUE(m[0].contains("nije dostupan")) << m[0].toStdString();
        EXPECT_TRUE(m[0].contains(QString::number(port))) << m[0].toStdString();
      }
    }
}

// The broker given by name: looked up off the event loop, without a network
// library (the module maps none), then connected; a name nobody knows is
// said once, naming it, while the window keeps answering.
TEST(MqttWiring, ABrokerNameIsLookedUpWithoutHoldingTheEventLoop) {
  Broker broker;
  ASSERT_TRUE(broker.start());
  {
    Rig rig("mqtt://localhost:" + std::to_string(broker.port()));
    EXPECT_TRUE(WaitFor([&] { return rig.bridge->link().connected(); }, 5000))
        << rig.messages().join('\n').toStdString();
  }
  Rig rig("mqtt://no-such-broker.invalid:" + std::to_string(broker.port()));
  QElapsedTimer t;
  t.start();
  const std::vector<double> rtt =
      Probe([&] { return !rig.messages().isEmpty() || t.elapsed() > 5000; });
  ASSERT_FALSE(rtt.empty());
  EXPECT_LT(rtt.back(), 50.0) << "the event loop stalled";
  const QStringList m = rig.messages();
  ASSERT_EQ(m.size(), 1) << m.join('\n').toStdString();
  EXPECT_TRUE(m[0].contains("no-such-broker.invalid nije pronađen")) << m[0].toStdString();
  EXPECT_FALSE(rig.bridge->link().connected());
}

// A listener that drops every connection at once, or takes each (CONNACK)
// and drops it 0.2 s later: each attempt shows as an accepted connection.
// 1 s, then 2 s, 4 s: in 7.5 s four attempts (0, 1, 3, 7 s) where a fixed
// 1 s would make eight and a spin thousands. A connection that was taken
// starts the delay again only once it has lasted; the flapping is said once.
TEST(MqttWiring, RetriesBackOffFromOneSecondDoubling) {
  struct Case {
    const char* name;
    bool connack;
    int messages;
  };
  const Case cases[] = {
      {"dropped at once", false, 1},
      // lost, back, then the flapping: no message per connection
      {"taken, dropped after 0.2 s", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int port = test::FreePort();
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    Rig rig("mqtt://127.0.0.1:" + std::to_string(port));
    struct Taken {
      int fd;
      QElapsedTimer since;  // valid once the CONNACK went
    };
    std::vector<Taken> open;
    int attempts = 0;
    WaitFor(
        [&] {
          for (int fd; (fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK)) >= 0;) {
            ++attempts;
            if (c.connack)
              open.push_back({fd, {}});
            else
              ::close(fd);
          }
          for (Taken& t : open) {
            char connect[256];
            static const char kConnack[] = {0x20, 0x02, 0x00, 0x00};
            if (!t.since.isValid() && ::recv(t.fd, connect, sizeof connect, 0) > 0 &&
                ::send(t.fd, kConnack, sizeof kConnack, MSG_NOSIGNAL) == sizeof kConnack)
              t.since.start();
            if (t.since.isValid() && t.since.elapsed() >= 200) {
              ::close(t.fd);
              t.fd = -1;
            }
          }
          std::erase_if(open, [](const Taken& t) { return t.fd < 0; });
          return false;
        },
        7500);
    for (const Taken& t : open) ::close(t.fd);
    ::close(listener);
    EXPECT_GE(attempts, 3);
    EXPECT_LE(attempts, 5);
    EXPECT_GE(rig.bridge->link().retryDelayMs(), 8000);
    EXPECT_LE(rig.bridge->link().retryDelayMs(), mqtt::MqttClient::kMaxRetryMs);
    const QStringList m = rig.messages();
    ASSERT_EQ(m.size(), c.messages) << m.join('\n').toStdString();
    if (c.connack) {
      EXPECT_TRUE(m.back().contains("ubrzo prekida")) << m.join('\n').toStdString();
    }
  }
}

}  // namespace
