// SPDX-License-Identifier: GPL-3.0-or-later
// The message log, and the advice that depends on the face the program shows.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "message_log.h"

using namespace irlpt;

namespace {

TEST(MessageLog, EveryMessageIsKeptAndFollowedAndTheOldestGoFirst) {
  MessageLog log;
  QSignalSpy posted(&log, &MessageLog::posted);
  log.post(std::string("Prva čćž"));
  log.post(QStringLiteral("druga"));
  ASSERT_EQ(posted.count(), 2);
  EXPECT_EQ(posted[0][0].toString(), QStringLiteral("Prva čćž"));
  EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("Prva čćž"), QStringLiteral("druga")}));
  for (int n = 0; n < MessageLog::kKept; ++n) log.post(QString::number(n));
  EXPECT_EQ(log.messages().size(), MessageLog::kKept);
  EXPECT_EQ(log.messages().front(), QStringLiteral("0"));
}

// With windows the advice speaks of them and of the circles; as a service of
// neither (a service has no "Setup", "Povratak" or circles to point to).
TEST(Advice, SpeaksOfTheFaceThereIs) {
  struct Sentence {
    const char* name;
    std::string (Advice::*text)() const;
    const char* windowsWord;  // in the windows' sentence only
  };
  const Sentence sentences[] = {
      {"reopenReceiver", &Advice::reopenReceiver, "Povratak"},
      {"linesMeanwhile", &Advice::linesMeanwhile, "krugovi"},
      {"linesShownBy", &Advice::linesShownBy, "krugovi"},
      {"linesStill", &Advice::linesStill, "Krugovi"},
      {"linesShownOnly", &Advice::linesShownOnly, "krugovima"},
      {"relayBoardWhenBack", &Advice::relayBoardWhenBack, "Setup"},
  };
  const Advice windows(Face::Windows), service(Face::Service);
  for (const Sentence& s : sentences) {
    SCOPED_TRACE(s.name);
    const std::string w = (windows.*s.text)(), d = (service.*s.text)();
    EXPECT_NE(w.find(s.windowsWord), std::string::npos) << w;
    for (const char* word : {"krug", "Krug", "Setup", "Povratak", "zaslon", "prozor"})
      EXPECT_EQ(d.find(word), std::string::npos) << d;
    EXPECT_FALSE(d.empty());
  }
  EXPECT_NE(service.reopenReceiver().find("systemctl --user restart irlpt"), std::string::npos);
  EXPECT_NE(service.reopenReceiver().find("sudo systemctl restart irlptd"), std::string::npos);
}

}  // namespace
