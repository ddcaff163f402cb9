// SPDX-License-Identifier: GPL-3.0-or-later
// Learning a code on request (MQTT, a web page), and one learner at a time.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::FakeReceiver;
using irlpt::test::RecordingPort;
using irlpt::test::WaitFor;

namespace {

struct Result {
  int k;
  Code code;
  bool stored;
  bool operator==(const Result&) const = default;
};

// A started engine; what its learner says, and the log, are recorded.
struct Rig : irlpt::test::EngineRig {
  explicit Rig(bool startNow = true) {
    QObject::connect(&learner, &Learner::learned, [this](int k, const Code& code, bool stored) {
      results.push_back({k, code, stored});
    });
    QObject::connect(&engine.log(), &MessageLog::posted, [this](const QString& m) { said << m; });
    QObject::connect(&learner, &Learner::notLearned,
                     [this](int k, Learner::Failure why, const QString& text) {
                       failures.push_back({k, why});
                       EXPECT_TRUE(said.contains(text)) << "the reason is told the user too";
                     });
    if (!startNow) return;
    start();
    port.calls.clear();
  }
  // A request as MQTT asks (a later one replaces a waiting one); empty when
  // the line waits now, else why not.
  QString learn(int k) { return learner.learn(k, Learner::Asker::Mqtt, Learner::IfBusy::Replace); }
  bool waitLearned() {
    return WaitFor([&] { return !results.empty(); }, 20 * Learner::kQuietMs);
  }

  Learner& learner = engine.learner();
  std::vector<Result> results;
  std::vector<std::pair<int, Learner::Failure>> failures;
  QStringList said;
};

TEST(Learner, TheNextBurstBecomesTheLinesCodeAndIsStoredAsTheCaptureWindowDoes) {
  Rig rig;
  rig.table().codes[1] = "KD5E";
  rig.table().captured[3] = 1;  // learned in this run already: may be learned again
  ASSERT_EQ(rig.learn(3), "");
  EXPECT_EQ(rig.learner.waitingFor(), 3);
  rig.fakeComm.receive("KD");
  rig.fakeComm.receive("5E");  // one burst in two reads
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{3, "KD5E", true}}));
  EXPECT_TRUE(rig.port.calls.empty()) << "a line switched while learning";
  EXPECT_EQ(rig.table().codes[3], "KD5E");
  EXPECT_EQ(rig.table().captured[3], 1);
  EXPECT_EQ(rig.read("diode.dat"), FormatCodeLine(1, "KD5E") + FormatCodeLine(3, "KD5E"));
  EXPECT_FALSE(rig.file.isOpen());
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_TRUE(rig.said.isEmpty());
  // From now on it switches like any code: both lines that hold it.
  rig.tick();
  rig.fakeComm.receive("KD5E");
  EXPECT_EQ(rig.port.calls, (std::vector<std::string>{"SetPortBit 888 1", "SetPortBit 888 3"}));
}

TEST(Learner, OnlyLinesZeroToSevenAndCancelLeavesEverything) {
  Rig rig;
  EXPECT_FALSE(rig.learn(8).isEmpty());
  EXPECT_FALSE(rig.learn(-1).isEmpty());
  EXPECT_FALSE(rig.learner.waitingFor());
  ASSERT_EQ(rig.learn(2), "");
  rig.learner.drop(Learner::Asker::Mqtt);
  EXPECT_TRUE(rig.failures.empty());
  rig.table().codes[2] = "X";
  rig.fakeComm.receive("X");
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 2"});
  EXPECT_FALSE(rig.waitLearned());
  EXPECT_EQ(rig.table().codes[2], "X");
}

TEST(Learner, ACodeTheFileCannotHoldIsKeptUntilExitAndSaid) {
  Rig rig;
  ASSERT_EQ(rig.learn(5), "");
  rig.fakeComm.receive("A\r\n");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{5, "A\r\n", false}}));
  EXPECT_EQ(rig.table().codes[5], "A\r\n");
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("CR ili LF"))) << rig.said[0].toStdString();
}

TEST(Learner, AnUnreadableCodeFileIsNotOverwritten) {
  Rig rig(false);
  const std::filesystem::path path = rig.file.path();
  std::filesystem::create_directory(path);  // in the file's place: cannot be read
  rig.start();
  rig.said.clear();  // the start-up's message
  ASSERT_EQ(rig.learn(0), "");
  rig.fakeComm.receive("Z");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_FALSE(rig.results[0].stored);
  EXPECT_EQ(rig.table().codes[0], "Z");
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("neće spremati")));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(Learner, AFloodIsNoCode) {
  Rig rig;
  ASSERT_EQ(rig.learn(4), "");
  for (int n = 0; n < 5; ++n) rig.fakeComm.receive(std::string(1000, 'F'));
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_FALSE(rig.waitLearned());
  EXPECT_EQ(rig.table().codes[4], kPlaceholderCode);
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("D4")));
  EXPECT_EQ(rig.failures,
            (std::vector<std::pair<int, Learner::Failure>>{{4, Learner::Failure::Flood}}));
}

TEST(Learner, NoCodeWithinTheTimeLimitGivesUpAndReceptionSwitchesAgain) {
  Rig rig;
  EXPECT_EQ(Learner::kWaitMs, 60000);
  rig.learner.setWaitLimitMs(300);
  ASSERT_EQ(rig.learn(6), "");
  ASSERT_TRUE(WaitFor([&] { return !rig.failures.empty(); }, 5000));
  EXPECT_EQ(rig.failures,
            (std::vector<std::pair<int, Learner::Failure>>{{6, Learner::Failure::TimedOut}}));
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("D6"))) << rig.said[0].toStdString();
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("0.3 s"))) << rig.said[0].toStdString();
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_EQ(rig.table().codes[6], kPlaceholderCode);
  rig.table().codes[6] = "W6";
  rig.press("W6");
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 6"});
  EXPECT_TRUE(rig.results.empty());
}

TEST(Learner, ABurstStartedInTimeIsLearnedPastTheLimit) {
  Rig rig;
  rig.learner.setWaitLimitMs(Learner::kQuietMs / 2);  // ends before the burst's quiet
  ASSERT_EQ(rig.learn(1), "");
  rig.fakeComm.receive("QR");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{1, "QR", true}}));
  EXPECT_TRUE(rig.failures.empty());
}

TEST(Learner, ALaterRequestReplacesAWaitingOne) {
  Rig rig;
  ASSERT_EQ(rig.learn(2), "");
  ASSERT_EQ(rig.learn(5), "");
  EXPECT_EQ(rig.failures,
            (std::vector<std::pair<int, Learner::Failure>>{{2, Learner::Failure::Replaced}}));
  rig.fakeComm.receive("N5");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{5, "N5", true}}));
  EXPECT_EQ(rig.table().codes[2], kPlaceholderCode);
}

TEST(Learner, AClosedReceiverRefusesAtOnceAndACaptureSessionEndsAWait) {
  Rig rig;
  rig.fakeComm.close();  // as while the capture window has the receiver
  const QString refusal = rig.learn(3);
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_FALSE(rig.reception().codesClaimed());
  EXPECT_EQ(rig.failures,
            (std::vector<std::pair<int, Learner::Failure>>{{3, Learner::Failure::ReceiverClosed}}));
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_EQ(refusal, rig.said[0]) << "the refusal is the request's answer";
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("prozor za učenje")))
      << rig.said[0].toStdString();

  rig.fakeComm.open();
  ASSERT_EQ(rig.learn(4), "");
  EXPECT_TRUE(rig.reception().codesClaimed());
  ASSERT_TRUE(rig.learner.beginCapture());  // the capture window opens ("Setup")
  EXPECT_FALSE(rig.fakeComm.isOpen());
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_FALSE(rig.reception().codesClaimed());
  EXPECT_EQ(rig.failures.back(), std::make_pair(4, Learner::Failure::ReceiverClosed));
  // One learner at a time: while the session holds the port, a learn is
  // refused the same way, and a second session too.
  EXPECT_NE(rig.learn(5), "");
  EXPECT_EQ(rig.failures.back(), std::make_pair(5, Learner::Failure::ReceiverClosed));
  EXPECT_FALSE(rig.learner.beginCapture());
  rig.learner.endCapture();
  rig.reception().releasePort();
  EXPECT_TRUE(rig.fakeComm.isOpen());
  ASSERT_EQ(rig.learn(6), "");
  EXPECT_EQ(rig.learner.waitingFor(), 6);
}

// The capture window's rule: a line is captured once per run, a later code
// for it is not kept; a learn on request may learn it again.
TEST(Learner, ACaptureKeepsOneCodePerLineAndRun) {
  Rig rig;
  ASSERT_TRUE(rig.learner.beginCapture());
  EXPECT_TRUE(rig.learner.mayCapture(2));
  EXPECT_TRUE(rig.learner.capture(2, "C2"));
  EXPECT_FALSE(rig.learner.mayCapture(2));
  EXPECT_FALSE(rig.learner.capture(2, "C2bis"));
  EXPECT_FALSE(rig.learner.capture(8, "C8"));
  rig.learner.endCapture();
  rig.reception().releasePort();
  EXPECT_EQ(rig.table().codes[2], "C2");
  EXPECT_EQ(rig.read("diode.dat"), FormatCodeLine(2, "C2"));
  ASSERT_EQ(rig.learn(2), "");
  rig.fakeComm.receive("C2ter");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.table().codes[2], "C2ter");
}

// lircd hands over whole keys: the first is the code, a second one in the
// same read is no part of it, and the learned key switches nothing until
// it comes again.
TEST(Learner, AWholeKeyIsOneCode) {
  Rig rig;
  rig.fakeComm.wholeKeys = true;
  ASSERT_EQ(rig.learn(7), "");
  rig.fakeComm.receiveKeys({"KEY_1 remote", "KEY_2 remote"});
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{7, "KEY_1 remote", true}}));
  EXPECT_TRUE(rig.port.calls.empty());
  EXPECT_EQ(rig.read("diode.dat"), FormatCodeLine(7, "KEY_1 remote"));
  rig.fakeComm.receiveKeys({"KEY_1 remote"});
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 7"});
}

// Refused the same way to every face that asks, in the words of the face the
// program shows: without windows there is no capture window to close.
TEST(Learner, AClosedReceiverIsExplainedForTheFaceThereIs) {
  struct Case {
    Face face;
    const char* says;
    const char* never;
  };
  for (const Case& c : {Case{Face::Windows, "Povratak", "systemctl"},
                        Case{Face::Service, "systemctl --user restart irlpt", "prozor"}}) {
    FakeReceiver receiver, capture;
    RecordingPort port;
    CodeFile file("/nonexistent/irlpt-learner/diode.dat");
    Engine engine(receiver, capture, port, file, c.face);
    QSignalSpy refused(&engine.learner(), &Learner::notLearned);
    // never started: the receiver is closed
    const QString text = engine.learner().learn(1, Learner::Asker::Mqtt, Learner::IfBusy::Replace);
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][2].toString(), text);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromUtf8(c.never))) << text.toStdString();
    EXPECT_EQ(engine.log().messages(), QStringList{text});
  }
}

// One learner for every face: who asked is kept, a page's request is
// refused (naming who waits) rather than replacing, any face cancels any
// learn, and each line keeps the result of its last learn.
TEST(Learner, WhoAskedIsKeptAndAnyFaceCancelsAnyLearn) {
  using A = Learner::Asker;
  using B = Learner::IfBusy;
  Rig rig;
  QSignalSpy started(&rig.learner, &Learner::started);
  ASSERT_EQ(rig.learner.learn(2, A::Mqtt, B::Replace), "");
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(started[0][0].toInt(), 2);
  ASSERT_TRUE(rig.learner.waiting());
  EXPECT_EQ(rig.learner.waiting()->asker, A::Mqtt);
  const QString busy = rig.learner.learn(4, A::Web, B::Refuse);
  EXPECT_TRUE(busy.contains(QStringLiteral("D2 (učenje preko MQTT-a)"))) << busy.toStdString();
  EXPECT_EQ(rig.learner.waitingFor(), 2) << "a refused request replaces nothing";
  EXPECT_TRUE(rig.failures.empty());
  EXPECT_TRUE(rig.said.isEmpty()) << "a refusal because of a wait is only answered";
  EXPECT_EQ(started.count(), 1);

  EXPECT_NE(rig.learner.cancel(5), "") << "nothing waits for D5";
  EXPECT_EQ(rig.learner.waitingFor(), 2);
  EXPECT_EQ(rig.learner.cancel(2), "");  // the page cancels MQTT's learn
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_EQ(rig.failures,
            (std::vector<std::pair<int, Learner::Failure>>{{2, Learner::Failure::Cancelled}}));
  EXPECT_EQ(Learner::FailureName(Learner::Failure::Cancelled), "cancelled");
  ASSERT_TRUE(rig.learner.lastResult(2));
  EXPECT_EQ(rig.learner.lastResult(2)->asker, A::Mqtt);
  EXPECT_FALSE(rig.learner.lastResult(2)->learned);
  EXPECT_EQ(rig.learner.lastResult(2)->why, Learner::Failure::Cancelled);
  rig.table().codes[2] = "X";
  rig.fakeComm.receive("X");  // reception matches again
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 2"});

  // The page's own learn: asked again for its line it goes on waiting, for
  // another line it is refused in the page's words; MQTT replaces it.
  ASSERT_EQ(rig.learner.learn(6, A::Web, B::Refuse), "");
  EXPECT_EQ(rig.learner.learn(6, A::Web, B::Refuse), "");
  const QString own = rig.learner.learn(1, A::Web, B::Refuse);
  EXPECT_TRUE(own.contains(QStringLiteral("čeka se kod za D6"))) << own.toStdString();
  rig.learner.drop(A::Mqtt);  // not MQTT's learn: it goes on
  EXPECT_EQ(rig.learner.waitingFor(), 6);
  ASSERT_EQ(rig.learner.learn(7, A::Mqtt, B::Replace), "");
  EXPECT_EQ(rig.failures.back(), std::make_pair(6, Learner::Failure::Replaced));
  EXPECT_EQ(rig.learner.lastResult(6)->asker, A::Web);
  rig.tick();
  rig.fakeComm.receive("K7");
  ASSERT_TRUE(rig.waitLearned());
  ASSERT_TRUE(rig.learner.lastResult(7));
  EXPECT_TRUE(rig.learner.lastResult(7)->learned);
  EXPECT_EQ(rig.learner.lastResult(7)->code, "K7");
  EXPECT_EQ(rig.learner.lastResult(7)->asker, A::Mqtt);

  // Refused at once (the receiver closed): the answer, no line's result.
  rig.fakeComm.close();
  std::optional<Learner::Asker> refusing;
  QObject::connect(&rig.learner, &Learner::notLearned,
                   [&] { refusing = rig.learner.refusingAtOnce(); });
  EXPECT_NE(rig.learner.learn(0, A::Web, B::Refuse), "");
  EXPECT_EQ(refusing, A::Web);
  EXPECT_FALSE(rig.learner.refusingAtOnce());
  EXPECT_FALSE(rig.learner.lastResult(0));
}

// A receiver lost while a learn waits (a pty hung up, lircd stopped) ends
// the learn at once: no code could come until the time limit.
TEST(Learner, AReceiverLostWhileALearnWaitsEndsIt) {
  Rig rig;
  ASSERT_EQ(rig.learn(3), "");
  rig.fakeComm.lose();
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_FALSE(rig.reception().codesClaimed());
  EXPECT_EQ(rig.failures,
            (std::vector<std::pair<int, Learner::Failure>>{{3, Learner::Failure::ReceiverClosed}}));
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("D3"))) << rig.said[0].toStdString();
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("prestao primati"))) << rig.said[0].toStdString();
  ASSERT_TRUE(rig.learner.lastResult(3));
  EXPECT_EQ(rig.learner.lastResult(3)->why, Learner::Failure::ReceiverClosed);
  rig.fakeComm.lose();  // nothing waits: nothing more is said
  EXPECT_EQ(rig.failures.size(), 1u);
  EXPECT_EQ(rig.table().codes[3], kPlaceholderCode);
}

}  // namespace
