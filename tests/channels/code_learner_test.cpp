// Learning a code without the capture window.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <filesystem>

#include "code_learner.h"
#include "test_pty.h"
#include "window_rig.h"

using namespace irlpt;
using irlpt::test::FakeComm;
using irlpt::test::RecordingPort;
using irlpt::test::WaitFor;

namespace {

struct Result {
  int k;
  Code code;
  bool stored;
  bool operator==(const Result&) const = default;
};

// A loaded main window with a learner; what the learner says is recorded.
struct Rig : irlpt::test::Window {
  Rig() {
    load();
    port.calls.clear();
    QObject::connect(&learner, &CodeLearner::learned,
                     [this](int k, const Code& code, bool stored) { results.push_back({k, code, stored}); });
    QObject::connect(&learner, &CodeLearner::message, [this](const QString& m) { said << m; });
    QObject::connect(&learner, &CodeLearner::notLearned,
                     [this](int k, CodeLearner::Failure why, const QString& text) {
                       failures.push_back({k, why});
                       EXPECT_TRUE(said.contains(text)) << "the reason is told the user too";
                     });
  }
  bool waitLearned() {
    return WaitFor([&] { return !results.empty(); }, 20 * CodeLearner::kQuietMs);
  }

  CodeLearner learner{module1, file, form};
  std::vector<Result> results;
  std::vector<std::pair<int, CodeLearner::Failure>> failures;
  QStringList said;
};

TEST(CodeLearner, TheNextBurstBecomesTheLinesCodeAndIsStoredAsTheCaptureWindowDoes) {
  Rig rig;
  rig.module1.codes[1] = "KD5E";
  rig.module1.captured[3] = 1;  // learned in this run already: may be learned again
  ASSERT_TRUE(rig.learner.Learn(3));
  EXPECT_EQ(rig.learner.waitingFor(), 3);
  rig.comm.receive("KD");
  rig.comm.receive("5E");  // one burst in two reads
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{3, "KD5E", true}}));
  EXPECT_TRUE(rig.port.calls.empty()) << "a line switched while learning";
  EXPECT_EQ(rig.module1.codes[3], "KD5E");
  EXPECT_EQ(rig.module1.captured[3], 1);
  EXPECT_EQ(rig.read("diode.dat"), FormatCodeLine(1, "KD5E") + FormatCodeLine(3, "KD5E"));
  EXPECT_FALSE(rig.file.isOpen());
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_TRUE(rig.said.isEmpty());
  // From now on it switches like any code: both lines that hold it.
  rig.form.Timer1_Timer();
  rig.comm.receive("KD5E");
  EXPECT_EQ(rig.port.calls, (std::vector<std::string>{"SetPortBit 888 1", "SetPortBit 888 3"}));
}

TEST(CodeLearner, OnlyLinesZeroToSevenAndCancelLeavesEverything) {
  Rig rig;
  EXPECT_FALSE(rig.learner.Learn(8));
  EXPECT_FALSE(rig.learner.Learn(-1));
  EXPECT_FALSE(rig.learner.waitingFor());
  ASSERT_TRUE(rig.learner.Learn(2));
  rig.learner.Cancel();
  EXPECT_TRUE(rig.failures.empty());
  rig.module1.codes[2] = "X";
  rig.comm.receive("X");
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 2"});
  EXPECT_FALSE(rig.waitLearned());
  EXPECT_EQ(rig.module1.codes[2], "X");
}

TEST(CodeLearner, ACodeTheFileCannotHoldIsKeptUntilExitAndSaid) {
  Rig rig;
  ASSERT_TRUE(rig.learner.Learn(5));
  rig.comm.receive("A\r\n");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{5, "A\r\n", false}}));
  EXPECT_EQ(rig.module1.codes[5], "A\r\n");
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("CR ili LF"))) << rig.said[0].toStdString();
}

TEST(CodeLearner, AnUnreadableCodeFileIsNotOverwritten) {
  QTemporaryDir dir;
  const std::filesystem::path path = dir.filePath("diode.dat").toStdString();
  std::filesystem::create_directory(path);  // in the file's place: cannot be read
  Module1 module1;
  FakeComm comm;
  RecordingPort port;
  CodeFile file(path);
  Form1 form(module1, comm, port, file);
  form.Load();
  CodeLearner learner(module1, file, form);
  QSignalSpy learned(&learner, &CodeLearner::learned);
  QSignalSpy said(&learner, &CodeLearner::message);
  ASSERT_TRUE(learner.Learn(0));
  comm.receive("Z");
  ASSERT_TRUE(WaitFor([&] { return learned.count() == 1; }, 20 * CodeLearner::kQuietMs));
  EXPECT_FALSE(learned[0][2].toBool());
  EXPECT_EQ(module1.codes[0], "Z");
  ASSERT_EQ(said.count(), 1);
  EXPECT_TRUE(said[0][0].toString().contains(QStringLiteral("neće spremati")));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(CodeLearner, AFloodIsNoCode) {
  Rig rig;
  ASSERT_TRUE(rig.learner.Learn(4));
  for (int n = 0; n < 5; ++n) rig.comm.receive(std::string(1000, 'F'));
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_FALSE(rig.waitLearned());
  EXPECT_EQ(rig.module1.codes[4], kPlaceholderCode);
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("D4")));
  EXPECT_EQ(rig.failures, (std::vector<std::pair<int, CodeLearner::Failure>>{
                              {4, CodeLearner::Failure::Flood}}));
}

TEST(CodeLearner, NoCodeWithinTheTimeLimitGivesUpAndReceptionSwitchesAgain) {
  Rig rig;
  EXPECT_EQ(CodeLearner::kWaitMs, 60000);
  rig.learner.setWaitLimitMs(300);
  ASSERT_TRUE(rig.learner.Learn(6));
  ASSERT_TRUE(WaitFor([&] { return !rig.failures.empty(); }, 5000));
  EXPECT_EQ(rig.failures, (std::vector<std::pair<int, CodeLearner::Failure>>{
                              {6, CodeLearner::Failure::TimedOut}}));
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("D6"))) << rig.said[0].toStdString();
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("0.3 s"))) << rig.said[0].toStdString();
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_EQ(rig.module1.codes[6], kPlaceholderCode);
  rig.module1.codes[6] = "W6";
  rig.press("W6");
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 6"});
  EXPECT_TRUE(rig.results.empty());
}

TEST(CodeLearner, ABurstStartedInTimeIsLearnedPastTheLimit) {
  Rig rig;
  rig.learner.setWaitLimitMs(CodeLearner::kQuietMs / 2);  // ends before the burst's quiet
  ASSERT_TRUE(rig.learner.Learn(1));
  rig.comm.receive("QR");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{1, "QR", true}}));
  EXPECT_TRUE(rig.failures.empty());
}

TEST(CodeLearner, ALaterRequestReplacesAWaitingOne) {
  Rig rig;
  ASSERT_TRUE(rig.learner.Learn(2));
  ASSERT_TRUE(rig.learner.Learn(5));
  EXPECT_EQ(rig.failures, (std::vector<std::pair<int, CodeLearner::Failure>>{
                              {2, CodeLearner::Failure::Replaced}}));
  rig.comm.receive("N5");
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{5, "N5", true}}));
  EXPECT_EQ(rig.module1.codes[2], kPlaceholderCode);
}

TEST(CodeLearner, AClosedReceiverRefusesAtOnceAndSetupEndsAWait) {
  Rig rig;
  rig.comm.setPortOpen(false);  // as while the capture window has the receiver
  ASSERT_TRUE(rig.learner.Learn(3));
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_FALSE(rig.form.learning);
  EXPECT_EQ(rig.failures, (std::vector<std::pair<int, CodeLearner::Failure>>{
                              {3, CodeLearner::Failure::ReceiverClosed}}));
  ASSERT_EQ(rig.said.size(), 1);
  EXPECT_TRUE(rig.said[0].contains(QStringLiteral("prozor za učenje"))) << rig.said[0].toStdString();

  rig.comm.setPortOpen(true);
  ASSERT_TRUE(rig.learner.Learn(4));
  QTest::mouseClick(rig.form.Command1, Qt::LeftButton);  // "Setup", the port still open: no effect
  EXPECT_EQ(rig.learner.waitingFor(), 4);
  rig.comm.setPortOpen(false);  // what the switcher does on "Setup"
  QTest::mouseClick(rig.form.Command1, Qt::LeftButton);
  EXPECT_FALSE(rig.learner.waitingFor());
  EXPECT_EQ(rig.failures.back(), std::make_pair(4, CodeLearner::Failure::ReceiverClosed));
}

// lircd hands over whole keys: the first is the code, a second one in the
// same read is no part of it, and the learned key switches nothing until
// it comes again.
TEST(CodeLearner, AWholeKeyIsOneCode) {
  Rig rig;
  rig.comm.wholeCodes = true;
  ASSERT_TRUE(rig.learner.Learn(7));
  rig.comm.receiveKeys({"KEY_1 remote", "KEY_2 remote"});
  ASSERT_TRUE(rig.waitLearned());
  EXPECT_EQ(rig.results, (std::vector<Result>{{7, "KEY_1 remote", true}}));
  EXPECT_TRUE(rig.port.calls.empty());
  EXPECT_EQ(rig.read("diode.dat"), FormatCodeLine(7, "KEY_1 remote"));
  rig.comm.receiveKeys({"KEY_1 remote"});
  EXPECT_EQ(rig.port.calls, std::vector<std::string>{"SetPortBit 888 7"});
}

}  // namespace
