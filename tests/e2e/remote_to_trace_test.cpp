// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual remote drives the program through a real pseudo-terminal at
// 2400-baud pacing; the port trace shows which lines the presses toggled.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "code_file.h"
#include "e2e_util.h"
#include "keys.h"
#include "test_pty.h"

namespace {

using namespace irlpt::e2e;
using irlpt::test::WaitFor;

struct Case {
  const char* name;
  std::map<int, std::string> learned;  // channel -> remote key whose code it holds
  std::vector<std::string> presses;    // keys the remote presses, 500 ms apart
  std::set<int> toggled;               // lines that must change
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// A press whose characters straddle the end of the program's 300 ms collect
// period is not recognised (by design), so every case presses each key more
// than once; each recognised press toggles its lines once.
const Case kCases[] = {
    {"OneKeyOneLine", {{3, "5"}}, {"5", "5", "5"}, {3}},
    {"TwoKeysTwoLines",
     {{0, "power"}, {7, "ch-"}},
     {"power", "ch-", "power", "ch-", "power", "ch-"},
     {0, 7}},
    // Every line whose code matches toggles; a line learned for another key
    // stays as it is.
    {"SharedCodeTogglesBothLines",
     {{2, "vol+"}, {6, "vol+"}, {4, "vol-"}},
     {"vol+", "vol+", "vol+"},
     {2, 6}},
};

class RemoteToTrace : public ::testing::TestWithParam<Case> {};

TEST_P(RemoteToTrace, PressesToggleTheLearnedLines) {
  const Case& c = GetParam();
  ProgramFolder folder;
  ASSERT_TRUE(QFileInfo(folder.exe()).isExecutable());
  std::string codes;
  for (const auto& [channel, key] : c.learned) {
    const irlpt::remote::Key* k = irlpt::remote::findKey(key);
    ASSERT_NE(k, nullptr) << key;
    codes += irlpt::FormatCodeLine(channel, k->code);
  }
  folder.writeCodeFile(codes);

  QString pressArg;
  for (const std::string& key : c.presses)
    pressArg += (pressArg.isEmpty() ? "" : ",") + QString::fromStdString(key);
  const QString link = folder.file(QStringLiteral("receiver"));
  Child remote(Offscreen());
  ASSERT_TRUE(remote.start(QStringLiteral(IRLPT_REMOTE_BIN),
                           {QStringLiteral("--link"), link, QStringLiteral("--press"), pressArg}));
  ASSERT_EQ(remote.firstLine(), link) << remote.err().toStdString();

  const QString trace = folder.file(QStringLiteral("trace"));
  Child program(Offscreen());
  ASSERT_TRUE(program.start(folder.exe(),
                            {QStringLiteral("--serial"), link, QStringLiteral("--parallel"),
                             QStringLiteral("sim"), QStringLiteral("--parallel-trace"), trace}));
  ASSERT_TRUE(WaitFor([&] { return !TraceLines(trace).isEmpty(); }, 15000))
      << program.err().toStdString();
  QElapsedTimer sinceStart;
  sinceStart.start();
  EXPECT_EQ(TraceLines(trace).front(), QStringLiteral("PortOut 888 0"));

  auto setLine = [](int bit) { return QStringLiteral("SetPortBit 888 %1").arg(bit); };
  const bool allToggled = WaitFor(
      [&] {
        const QStringList lines = TraceLines(trace);
        for (int bit : c.toggled)
          if (!lines.contains(setLine(bit))) return false;
        return true;
      },
      20000);
  // Give the remaining presses time to arrive, so that a line toggled by
  // mistake shows up in the trace too.
  const qint64 lastPress = 300 + 500 * static_cast<qint64>(c.presses.size() - 1) + 1000;
  if (sinceStart.elapsed() < lastPress)
    QTest::qWait(static_cast<int>(lastPress - sinceStart.elapsed()));

  const QStringList lines = TraceLines(trace);
  ASSERT_TRUE(allToggled) << lines.join('\n').toStdString() << "\n" << program.err().toStdString();

  // Each line's calls alternate Set, Clr, Set, ... as the line starts off,
  // and only the expected lines appear.
  std::map<int, QStringList> perBit;
  for (qsizetype n = 1; n < lines.size(); ++n) {
    const QStringList f = lines[n].split(u' ');
    ASSERT_EQ(f.size(), 3) << lines[n].toStdString();
    EXPECT_EQ(f[1], QStringLiteral("888")) << lines[n].toStdString();
    perBit[f[2].toInt()] << f[0];
  }
  for (const auto& [bit, calls] : perBit) {
    SCOPED_TRACE("D" + std::to_string(bit));
    EXPECT_TRUE(c.toggled.count(bit)) << "a line the case does not expect toggled";
    for (qsizetype n = 0; n < calls.size(); ++n)
      EXPECT_EQ(calls[n], n % 2 == 0 ? QStringLiteral("SetPortBit") : QStringLiteral("ClrPortBit"));
    int matchingPresses = 0;
    if (auto it = c.learned.find(bit); it != c.learned.end())
      for (const std::string& key : c.presses) matchingPresses += key == it->second;
    EXPECT_LE(calls.size(), matchingPresses) << "more toggles than presses";
  }
  EXPECT_TRUE(Messages(program.err()).isEmpty()) << program.err().toStdString();
  EXPECT_TRUE(program.running()) << program.err().toStdString();
}

INSTANTIATE_TEST_SUITE_P(E2e, RemoteToTrace, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
