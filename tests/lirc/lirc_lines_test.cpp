// SPDX-License-Identifier: GPL-3.0-or-later
// lircd's line protocol: which lines are keys, and what they hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lirc_lines.h"

namespace {

using irlpt::LircKey;
using irlpt::LircLineReader;
using irlpt::ParseLircLine;

struct LineCase {
  const char* name;
  std::string line;
  std::optional<std::string> code;  // nullopt: no key
  unsigned repeat = 0;
};

std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.name; }

const LineCase kLines[] = {
    {"Press", "0000000000ff30cf 00 KEY_1 livingroom", "KEY_1 livingroom", 0},
    {"HeldKey", "0000000000ff30cf 1a KEY_1 livingroom", "KEY_1 livingroom", 0x1a},
    {"ShortHexFields", "0 0 A B", "A B", 0},
    {"LongestRepeat", "0 ffffffff A B", "A B", 0xffffffff},
    {"Utf8Remote", "0 00 KEY_OK dnevna_\xc4\x8d\xc4\x87", "KEY_OK dnevna_\xc4\x8d\xc4\x87", 0},
    {"Empty", "", std::nullopt},
    {"Begin", "BEGIN", std::nullopt},
    {"ReplyLine", "SUCCESS", std::nullopt},
    {"ThreeFields", "0000000000ff30cf 00 KEY_1", std::nullopt},
    {"FiveFields", "0000000000ff30cf 00 KEY_1 livingroom x", std::nullopt},
    {"TrailingSpace", "0 00 KEY_1 livingroom ", std::nullopt},
    {"DoubleSpace", "0  00 KEY_1 livingroom", std::nullopt},
    {"CodeNotHex", "00g0 00 KEY_1 livingroom", std::nullopt},
    {"CodeTooLong", "00000000000000000 00 KEY_1 livingroom", std::nullopt},
    {"RepeatNotHex", "0 -1 KEY_1 livingroom", std::nullopt},
    {"RepeatTooLong", "0 100000000 KEY_1 livingroom", std::nullopt},
    {"ControlByte", "0 00 KEY\x01_1 livingroom", std::nullopt},
    {"CarriageReturn", "0 00 KEY_1 livingroom\r", std::nullopt},
    {"Nul", std::string("0 00 KEY_1 living\0room", 22), std::nullopt},
    {"Tab", "0 00 KEY_1\tx livingroom", std::nullopt},
    {"Delete", "0 00 KEY_1 living\x7froom", std::nullopt},
    {"BrokenUtf8", "0 00 KEY_1 \xff\xfe", std::nullopt},
    {"CutUtf8", "0 00 KEY_1 dnevna_\xc4", std::nullopt},
    {"LoneContinuationByte", "0 00 KEY_1 \x80x", std::nullopt},
};

class LircLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LircLine, IsAKeyOrSkipped) {
  const LineCase& c = GetParam();
  const std::optional<LircKey> key = ParseLircLine(c.line);
  ASSERT_EQ(key.has_value(), c.code.has_value());
  if (!key) return;
  EXPECT_EQ(key->code(), *c.code);
  EXPECT_EQ(key->repeat, c.repeat);
}

INSTANTIATE_TEST_SUITE_P(Lines, LircLine, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// The stream: pieces as reads deliver them, and the codes that come out.
struct StreamCase {
  const char* name;
  std::vector<std::string> reads;
  std::vector<std::string> codes;
};

std::ostream& operator<<(std::ostream& os, const StreamCase& c) { return os << c.name; }

const std::string kKey1 = "0000000000ff30cf 00 KEY_1 r\n";
const std::string kKey2 = "0000000000ff18e7 00 KEY_2 r\n";

std::string Lines(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += "DATA\n";
  return s;
}

const StreamCase kStreams[] = {
    {"TwoKeysInOneRead", {kKey1 + kKey2}, {"KEY_1 r", "KEY_2 r"}},
    {"KeySplitAcrossReads", {"0000000000ff30cf 0", "0 KEY_", "1 r", "\n"}, {"KEY_1 r"}},
    {"UnfinishedLineWaits", {"0000000000ff30cf 00 KEY_1 r"}, {}},
    {"SighupBroadcastSkipped", {"BEGIN\nSIGHUP\nEND\n" + kKey1}, {"KEY_1 r"}},
    // A reply block may quote anything, even a line that looks like a key.
    {"KeyInsideReplySkipped",
     {"BEGIN\nLIST\nSUCCESS\nDATA\n1\n" + kKey2 + "END\n", kKey1},
     {"KEY_1 r"}},
    {"BlockSplitAcrossReads", {"BEG", "IN\n" + kKey2 + "EN", "D\n" + kKey1}, {"KEY_1 r"}},
    {"OverlongLineSkipped", {"0 00 " + std::string(600, 'K') + " r\n" + kKey1}, {"KEY_1 r"}},
    // Over the limit only by what later reads add: still skipped whole.
    {"OverlongAcrossReads",
     {"0 00 " + std::string(500, 'K'), std::string(100, 'K') + " r\n", kKey2},
     {"KEY_2 r"}},
    {"LongestLineKept",
     {"0 00 " + std::string(LircLineReader::kMaxLine - 7, 'K') + " r\n"},
     {std::string(LircLineReader::kMaxLine - 7, 'K') + " r"}},
    {"ManyReadsWithoutNewline",
     {std::string(100000, 'x'), std::string(100000, 'x'), "\n" + kKey1},
     {"KEY_1 r"}},
    {"BinaryJunkThenKey", {std::string("\x00\xff\x01\n", 4) + kKey2}, {"KEY_2 r"}},
    {"LongestReplyStillSkipped",
     {"BEGIN\n" + Lines(LircLineReader::kMaxReplyLines - 1) + kKey2 + "END\n" + kKey1},
     {"KEY_1 r"}},
    // A BEGIN that never ends is given up; keys in it and after it count.
    {"UnendedReplyGivenUp",
     {"BEGIN\n" + Lines(LircLineReader::kMaxReplyLines), kKey1},
     {"KEY_1 r"}},
    {"KeysHeldInAnUnendedReplyCome",
     {"BEGIN\n" + kKey1 + Lines(LircLineReader::kMaxReplyLines - 1) + kKey2},
     {"KEY_1 r", "KEY_2 r"}},
};

class LircStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(LircStream, YieldsTheKeysInOrder) {
  const StreamCase& c = GetParam();
  LircLineReader reader;
  std::vector<LircKey> keys;
  for (const std::string& r : c.reads)
    reader.feed(QByteArray(r.data(), static_cast<qsizetype>(r.size())), keys);
  std::vector<std::string> codes;
  for (const LircKey& k : keys) codes.push_back(k.code());
  EXPECT_EQ(codes, c.codes);
}

INSTANTIATE_TEST_SUITE_P(Streams, LircStream, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LircStream, ResetDropsAHalfLineAndAnOpenBlock) {
  LircLineReader reader;
  std::vector<LircKey> keys;
  reader.feed("BEGIN\n0000", keys);
  reader.reset();  // a new connection
  reader.feed(QByteArray::fromStdString(kKey1), keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].code(), "KEY_1 r");
}

// The receiver gives a block up after a time limit: its keys come then, and
// the giving up is said (once, by the receiver) only when there was a block.
TEST(LircStream, DroppingAnOpenReplyHandsOnItsKeysAndIsToldOnce) {
  LircLineReader reader;
  std::vector<LircKey> keys;
  reader.dropReply(keys);
  EXPECT_FALSE(reader.takeDroppedReply()) << "no block was open";
  reader.feed(QByteArray::fromStdString("BEGIN\nSIGHUP\n" + kKey2), keys);
  EXPECT_TRUE(reader.inReply());
  EXPECT_TRUE(keys.empty());
  reader.dropReply(keys);
  EXPECT_FALSE(reader.inReply());
  EXPECT_TRUE(reader.takeDroppedReply());
  EXPECT_FALSE(reader.takeDroppedReply());
  reader.feed(QByteArray::fromStdString(kKey1), keys);
  std::vector<std::string> codes;
  for (const LircKey& k : keys) codes.push_back(k.code());
  EXPECT_EQ(codes, (std::vector<std::string>{"KEY_2 r", "KEY_1 r"}));
}

}  // namespace
