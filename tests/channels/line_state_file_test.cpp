// SPDX-License-Identifier: GPL-3.0-or-later
// stanje.dat: its one line, its check, and the atomic replacement.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "line_state_file.h"

using namespace irlpt;

namespace {

TEST(LineStates, FormatAndBack) {
  LineStates s{};
  s[1] = s[4] = true;
  EXPECT_EQ(FormatLineStates(s), "01001000 12\n");
  EXPECT_EQ(FormatLineStates(LineStates{}), "00000000 00\n");
  for (int b = 0; b < 256; ++b) {
    LineStates states{};
    for (int k = 0; k < kChannels; ++k) states[k] = (b >> k) & 1;
    EXPECT_EQ(ParseLineStates(FormatLineStates(states)), states) << b;
  }
}

TEST(LineStates, AnythingElseIsDamaged) {
  for (const char* text : {"", "01001000 12", "01001000 13\n", "01001000 12\n\n", "0100100 12\n",
                           "01002000 12\n", "01001000 12\r\n", "01001000  12\n", "11111111 FF\n"})
    EXPECT_EQ(ParseLineStates(text), std::nullopt) << text;
}

class LineStateFileTest : public ::testing::Test {
 protected:
  std::filesystem::path path() const {
    return LineStateFile::Beside(dir_.filePath("diode.dat").toStdString());
  }
  QTemporaryDir dir_;
};

TEST_F(LineStateFileTest, StoredAndReadBack) {
  EXPECT_EQ(path().filename(), "stanje.dat");
  LineStateFile file(path());
  LineStates s{};
  std::string message;
  EXPECT_EQ(file.Read(s, &message), LineStateFile::ReadStatus::Missing);
  EXPECT_TRUE(message.empty());
  s[0] = s[7] = true;
  ASSERT_TRUE(file.Store(s, &message)) << message;
  LineStates back{};
  EXPECT_EQ(LineStateFile(path()).Read(back, &message), LineStateFile::ReadStatus::Loaded);
  EXPECT_EQ(back, s);
  // nothing else is left in the folder
  int entries = 0;
  for ([[maybe_unused]] const auto& e :
       std::filesystem::directory_iterator(dir_.path().toStdString()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST_F(LineStateFileTest, DamagedCountsAsAllOffWithAMessage) {
  std::ofstream(path(), std::ios::binary) << "11111111 ff\ngarbage";
  LineStates s{};
  s[3] = true;
  std::string message;
  EXPECT_EQ(LineStateFile(path()).Read(s, &message), LineStateFile::ReadStatus::Damaged);
  EXPECT_EQ(s, LineStates{});
  EXPECT_NE(message.find(path().string()), std::string::npos) << message;
  EXPECT_NE(message.find("oštećena"), std::string::npos) << message;
}

TEST_F(LineStateFileTest, AFailingFolderIsSaidOnceUntilAWriteWorksAgain) {
  const std::filesystem::path dir = dir_.filePath("gone").toStdString();
  LineStateFile file(LineStateFile::Beside(dir / "diode.dat"));
  LineStates s{};
  std::string message;
  EXPECT_FALSE(file.Store(s, &message));
  EXPECT_NE(message.find("mapa ne postoji"), std::string::npos) << message;
  message.clear();
  EXPECT_FALSE(file.Store(s, &message));
  EXPECT_TRUE(message.empty()) << "said twice";
  std::filesystem::create_directory(dir);
  EXPECT_TRUE(file.Store(s, &message));
  std::filesystem::remove_all(dir);
  EXPECT_FALSE(file.Store(s, &message));
  EXPECT_FALSE(message.empty()) << "a new failure after a success is said again";
}

}  // namespace
