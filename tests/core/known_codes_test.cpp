// SPDX-License-Identifier: GPL-3.0-or-later
// The known codes the engine keeps: the learned codes and kanali.ini's
// codes= and off_codes=, each once, in line order, then the codes [names]
// names alone; their names; up to date after a learn, a capture session and
// a reload, with `changed` only when they change.
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "engine_rig.h"
#include "test_pty.h"

using namespace irlpt;

namespace {

struct Rig : test::EngineRig {
  Rig() {
    write("diode.dat", FormatCodeLine(1, "AA") + FormatCodeLine(2, "BB"));
    write("kanali.ini", "[D3]\ncodes=CC,AA\noff_codes=DD\n");
    start();
  }
  const std::vector<Code>& codes() { return engine.knownCodes().codes(); }
};

TEST(KnownCodes, LearnedAndKanaliIniCodesOnceEachInLineOrder) {
  Rig rig;
  // Lines never learned hold the placeholder, which is no key.
  EXPECT_EQ(rig.codes(), (std::vector<Code>{"AA", "BB", "CC", "DD"}));
}

TEST(KnownCodes, ALearnACaptureAndAReloadChangeThem) {
  Rig rig;
  QSignalSpy changed(&rig.engine.knownCodes(), &KnownCodes::changed);
  ASSERT_TRUE(rig.learner().learn(5, Learner::Asker::Mqtt, Learner::IfBusy::Replace).isEmpty());
  rig.press("EE");
  ASSERT_TRUE(test::WaitFor([&] { return changed.count() == 1; }, 20 * Learner::kQuietMs));
  EXPECT_EQ(rig.codes(), (std::vector<Code>{"AA", "BB", "CC", "DD", "EE"}));
  // The capture window writes into the table; the codes count once it gives
  // the port back.
  ASSERT_TRUE(rig.reception().claimPort());
  rig.table().codes[0] = "FF";
  rig.write("diode.dat", FormatCodeLine(0, "FF") + FormatCodeLine(1, "AA") +
                             FormatCodeLine(2, "BB") + FormatCodeLine(5, "EE"));
  EXPECT_EQ(changed.count(), 1);
  rig.reception().releasePort();
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(rig.codes().front(), "FF");
  // A reload that changes nothing says nothing; one that does, once.
  rig.engine.reload();
  EXPECT_EQ(changed.count(), 2);
  rig.write("kanali.ini", "[D3]\noff_codes=DD,GG\n");
  rig.engine.reload();
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(rig.codes(), (std::vector<Code>{"FF", "AA", "BB", "DD", "GG", "EE"}));
}

// [names]: a held code has its name; a named code no line holds is a key
// too; a reload that only renames is a change.
TEST(KnownCodes, NamesComeFromKanaliIniAndARenameIsAChange) {
  Rig rig;
  rig.write("kanali.ini", "[D3]\ncodes=CC,AA\noff_codes=DD\n[names]\nAA=Play\nZZ=Samo ime\n");
  QSignalSpy changed(&rig.engine.knownCodes(), &KnownCodes::changed);
  rig.engine.reload();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(rig.codes(), (std::vector<Code>{"AA", "BB", "CC", "DD", "ZZ"}));
  const KnownCodes& known = rig.engine.knownCodes();
  EXPECT_EQ(known.name("AA"), "Play");
  EXPECT_EQ(known.name("ZZ"), "Samo ime");
  EXPECT_EQ(known.name("BB"), "");
  EXPECT_EQ(known.name("unknown"), "");
  rig.write("kanali.ini", "[D3]\ncodes=CC,AA\noff_codes=DD\n[names]\nAA=Pauza\nZZ=Samo ime\n");
  const qsizetype before = rig.messages().size();
  rig.engine.reload();
  const QStringList said = rig.messages().mid(before);
  EXPECT_EQ(changed.count(), 2);
  EXPECT_EQ(known.name("AA"), "Pauza");
  EXPECT_TRUE(said.back().contains("promijenjeno: [names]")) << said.back().toStdString();
}

}  // namespace
