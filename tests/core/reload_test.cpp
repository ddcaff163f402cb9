// SPDX-License-Identifier: GPL-3.0-or-later
// Engine::reload (SIGHUP): kanali.ini taken whole or not at all, diode.dat
// merged without losing what this run learned, a face's own part in the one
// message.
#include <gtest/gtest.h>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;
using irlpt::test::WaitFor;

namespace {

struct Rig : irlpt::test::EngineRig {
  Rig() {
    write("diode.dat", FormatCodeLine(1, "AA") + FormatCodeLine(2, "BB"));
    write("kanali.ini", "[D1]\nname=Lampa\nmode=pulse\npulse_ms=300\n[D4]\nstart=on\n");
    start();
    port.calls.clear();
  }
  QString learn(int k) {
    return learner().learn(k, Learner::Asker::Mqtt, Learner::IfBusy::Replace);
  }
  // What the reload said, the one message last.
  QStringList reload() {
    const qsizetype before = messages().size();
    engine.reload();
    return messages().mid(before);
  }
};

TEST(Reload, TakesTheLinesSettingsButNotTheirStartStates) {
  Rig rig;
  rig.write(
      "kanali.ini",
      "[D1]\nname=Svjetlo\nmode=on\ncodes=CC\noff_codes=DD\n[D4]\nstart=off\n[D6]\nname=Pumpa\n");
  int reloaded = 0;
  QObject::connect(&rig.engine, &Engine::reloaded, [&] { ++reloaded; });
  const QStringList said = rig.reload();
  ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("kanali.ini (promijenjeno: D1, D6)")))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("start= za D4 vrijedi od idućeg pokretanja")))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("ponovnog pokretanja"))) << said[0].toStdString();
  EXPECT_EQ(reloaded, 1);
  EXPECT_EQ(rig.setting(1).name, "Svjetlo");
  EXPECT_EQ(rig.setting(1).mode, LineMode::On);
  EXPECT_EQ(rig.setting(6).name, "Pumpa");
  EXPECT_EQ(rig.setting(4).start, StartState::On) << "counts at the next start only";
  // The new codes match, in the new mode.
  rig.press("CC");
  rig.press("AA");  // mode=on: already on
  rig.press("DD");
  EXPECT_EQ(rig.port.calls, (std::vector<std::string>{"SetPortBit 888 1", "ClrPortBit 888 1"}));
}

// [general] is reloaded as the lines are, and said as a change of its own.
TEST(Reload, TakesGeneralAndSaysSo) {
  Rig rig;
  rig.write("kanali.ini",
            "[D1]\nname=Lampa\nmode=pulse\npulse_ms=300\n[D4]\nstart=on\n[general]\nhold_ms=900\n");
  const QStringList said = rig.reload();
  ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("kanali.ini (promijenjeno: [general])")))
      << said[0].toStdString();
  EXPECT_EQ(std::as_const(rig.lines()).settings().holdMs, 900);
  EXPECT_TRUE(rig.fakeComm.repeatsWanted) << "long presses are looked for from now on";
}

// An editor's half-written file, or any mistake: every line keeps what it
// had (not the defaults the messages speak of at start-up).
TEST(Reload, AFileWithAMistakeChangesNothing) {
  const char* const kBad[] = {"[D1]\nname=Novo\nmode=puls", "[D1]\npulse_ms=10\n", "[D9]\n",
                              "[D1]\ncodes=\\q\n"};
  for (const char* bad : kBad) {
    Rig rig;
    const ChannelSettings before = rig.engine.settings();
    rig.write("kanali.ini", bad);
    const QStringList said = rig.reload();
    ASSERT_EQ(said.size(), 2) << bad << "\n" << said.join(u'\n').toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("kanali.ini"))) << said[0].toStdString();
    EXPECT_TRUE(said[1].contains(QStringLiteral("zadržavaju dosadašnje postavke")))
        << said[1].toStdString();
    EXPECT_TRUE(rig.engine.settings() == before) << bad;
  }
}

// Codes added or changed by hand are taken; one learned in this run stays;
// a learn that waits goes on and its code is kept beside the new ones.
TEST(Reload, MergesTheCodeFileAndLosesNothingLearnedInThisRun) {
  Rig rig;
  ASSERT_EQ(rig.learn(3), "");
  rig.fakeComm.receive("EE");
  ASSERT_TRUE(WaitFor([&] { return !rig.learner().waitingFor(); }, 2000));
  ASSERT_EQ(rig.learn(5), "");  // waits over the reload
  rig.write("diode.dat",
            FormatCodeLine(1, "A1") + FormatCodeLine(3, "XX") + FormatCodeLine(7, "GG"));
  const QStringList said = rig.reload();
  ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("(novi kodovi: D1, D2, D7)")))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("D3 naučeni u ovom pokretanju")))
      << said[0].toStdString();
  EXPECT_EQ(rig.table().codes[1], "A1");
  EXPECT_EQ(rig.table().codes[2], kPlaceholderCode) << "gone from the file";
  EXPECT_EQ(rig.table().codes[3], "EE");
  EXPECT_EQ(rig.table().codes[7], "GG");
  EXPECT_EQ(rig.learner().waitingFor(), 5);
  rig.fakeComm.receive("FF");
  ASSERT_TRUE(WaitFor([&] { return !rig.learner().waitingFor(); }, 2000));
  EXPECT_EQ(rig.read("diode.dat"), FormatCodeLine(1, "A1") + FormatCodeLine(3, "EE") +
                                       FormatCodeLine(5, "FF") + FormatCodeLine(7, "GG"));
}

TEST(Reload, AnUnreadableCodeFileChangesNoCode) {
  Rig rig;
  std::filesystem::remove(rig.dir.filePath("diode.dat").toStdString());
  std::filesystem::create_directory(rig.dir.filePath("diode.dat").toStdString());
  const QStringList said = rig.reload();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("kodovi su ostali kakvi su bili")))
      << said[0].toStdString();
  EXPECT_EQ(rig.table().codes[1], "AA");
}

// A face that holds something of its own adds to the one message.
TEST(Reload, AFaceAddsItsPartToTheOneMessage) {
  Rig rig;
  QObject::connect(&rig.engine, &Engine::reloading, [](ReloadReport& report) {
    report.reloaded(QStringLiteral("ključ A"));
    report.refused(QStringLiteral("ključ B"));
  });
  const QStringList said = rig.reload();
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(QStringLiteral("kanali.ini (bez promjena); ")))
      << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("; ključ A. Nije ponovno učitano: ključ B.")))
      << said[0].toStdString();
}

}  // namespace
