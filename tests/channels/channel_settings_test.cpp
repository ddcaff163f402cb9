// SPDX-License-Identifier: GPL-3.0-or-later
// The kanali.ini reader and its escapes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "channel_settings.h"

using namespace irlpt;

namespace {

struct EscapeCase {
  const char* written;
  std::optional<std::string> code;  // nullopt: a bad escape
};

TEST(ChannelSettingsEscapes, Table) {
  const EscapeCase cases[] = {
      {"KD5E", "KD5E"},
      {"\\x1b[A", "\x1b[A"},
      {"\\x1B\\xff\\x00z", std::string("\x1b\xff\0z", 4)},
      {"a\\\\b", "a\\b"},
      {"a\\,b", "a,b"},
      {"\\n\\r\\t", "\n\r\t"},
      {"with space", "with space"},
      {"\\x20", " "},
      {"\\", std::nullopt},
      {"ab\\", std::nullopt},
      {"\\q", std::nullopt},
      {"\\0", std::nullopt},  // no octal: \x00
      {"\\x1", std::nullopt},
      {"\\xg0", std::nullopt},
      {"\\x", std::nullopt},
      {"\\e", std::nullopt},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.written);
    std::string error;
    const std::optional<Code> got = UnescapeCode(c.written, &error);
    EXPECT_EQ(got, c.code);
    EXPECT_EQ(error.empty(), c.code.has_value()) << error;
  }
}

TEST(ChannelSettingsEscapes, CodeListsSplitOnUnescapedCommasOnly) {
  struct Case {
    const char* value;
    std::optional<std::vector<Code>> codes;
  };
  const Case cases[] = {
      {"", std::vector<Code>{}},
      {"   ", std::vector<Code>{}},
      {"A", std::vector<Code>{"A"}},
      {"A,B", std::vector<Code>{"A", "B"}},
      {" A , B ", std::vector<Code>{"A", "B"}},
      {"A\\,B,C", std::vector<Code>{"A,B", "C"}},
      {"A\\\\,B", std::vector<Code>{"A\\", "B"}},
      {"\\x20A\\x20", std::vector<Code>{" A "}},
      {"\\x1bA,\\x1bB", std::vector<Code>{"\x1b"
                                          "A",
                                          "\x1b"
                                          "B"}},
      {"A,,B", std::nullopt},
      {"A,", std::nullopt},
      {",A", std::nullopt},
      {"A,\\q", std::nullopt},
      {"A\\", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    EXPECT_EQ(ParseCodeList(c.value, &error), c.codes);
    EXPECT_EQ(error.empty(), c.codes.has_value()) << error;
  }
}

ChannelSettings Parse(const std::string& text, std::vector<std::string>& messages) {
  return ParseChannelSettings(text, "/x/kanali.ini", messages);
}

TEST(ChannelSettingsReader, AFullFile) {
  const std::string text =
      "\xEF\xBB\xBF; irlpt\r\n"
      "# lines\n"
      "[D0]\n"
      "name = Lampa u dnevnoj sobi \n"
      "\n"
      "[ D3 ]\r\n"
      "name=Garažna vrata\n"
      "mode=pulse\n"
      "pulse_ms=300\n"
      "start=last\n"
      "codes=KD5E,\\x1bA\\,B\n"
      "[D7]\n"
      "mode=off\n"
      "start=on\n"
      "[D6]\n"
      "mode=on\n"
      "\t codes =\t\n"
      "off_codes=KD6E, \\x20x\n";
  std::vector<std::string> messages;
  const ChannelSettings s = Parse(text, messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(s[0].name, "Lampa u dnevnoj sobi");
  EXPECT_EQ(s[0].mode, LineMode::Toggle);
  EXPECT_EQ(s[3], (ChannelSetting{"Garažna vrata",
                                  LineMode::Pulse,
                                  300,
                                  StartState::Last,
                                  {"KD5E",
                                   "\x1b"
                                   "A,B"},
                                  {},
                                  {},
                                  {},
                                  0}));
  EXPECT_EQ(s[7].mode, LineMode::Off);
  EXPECT_EQ(s[7].start, StartState::On);
  EXPECT_EQ(s[6].mode, LineMode::On);
  EXPECT_TRUE(s[6].codes.empty());
  EXPECT_EQ(s[6].offCodes, (std::vector<Code>{"KD6E", " x"}));
  for (int k : {1, 2, 4, 5}) EXPECT_EQ(s[k], ChannelSetting{}) << k;
}

// Every kind of mistake: one message naming the file, the line, the group
// and the key with what was expected; that key keeps its default, the rest
// of the file still counts.
TEST(ChannelSettingsReader, EachMistakeOneMessageAndTheRestStands) {
  struct Case {
    const char* line;
    std::vector<const char*> said;  // all in the one message
  };
  const Case cases[] = {
      {"colour=red",
       {"[D2]", "\"colour\"",
        "name, mode, pulse_ms, start, codes, off_codes, hold_codes, interlock ili interlock_ms"}},
      {"mode=blink", {"[D2] mode", "\"blink\"", "toggle, pulse, on, off ili hold", "(toggle)"}},
      {"mode=Pulse", {"[D2] mode", "\"Pulse\""}},
      {"start=maybe", {"[D2] start", "off, on ili last", "(off)"}},
      {"pulse_ms=49", {"[D2] pulse_ms", "\"49\"", "od 50 do 60000", "(500)"}},
      {"pulse_ms=60001", {"[D2] pulse_ms", "od 50 do 60000"}},
      {"pulse_ms=-100", {"[D2] pulse_ms"}},
      {"pulse_ms=3e2", {"[D2] pulse_ms"}},
      {"pulse_ms=99999999999999999999", {"[D2] pulse_ms"}},
      {"codes=A,\\q", {"[D2] codes", "\\q", "\\xHH"}},
      {"codes=A,,B", {"[D2] codes", "prazan kod"}},
      {"off_codes=\\x4", {"[D2] off_codes", "\\xHH"}},
      {"hold_codes=\\q", {"[D2] hold_codes", "\\xHH"}},
      {"interlock=blinds up", {"[D2] interlock", "\"blinds up\"", "bez blokade"}},
      {"interlock=", {"[D2] interlock"}},
      {"interlock_ms=10001", {"[D2] interlock_ms", "od 0 do 10000", "(0)"}},
      {"just words", {"\"just words\"", "ključ=vrijednost"}},
      {"[D8]", {"\"[D8]\"", "[D0]"}},
      {"[Dioda-2]", {"\"[Dioda-2]\"", "[D0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // D2 gets the mistake after a good setting; D5 is set after it.
    const std::string text = std::string("[D2]\nname=Pumpa\n") + c.line + "\n[D5]\nmode=on\n";
    std::vector<std::string> messages;
    const ChannelSettings s = Parse(text, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("/x/kanali.ini, redak 3"), std::string::npos) << messages[0];
    for (const char* part : c.said)
      EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0];
    EXPECT_EQ(s[5].mode, LineMode::On);
    if (std::string(c.line).starts_with("[")) continue;  // D2's own group ended there
    EXPECT_EQ(s[2],
              (ChannelSetting{"Pumpa", LineMode::Toggle, 500, StartState::Off, {}, {}, {}, {}, 0}));
  }
}

// The interlock and long-press keys, and [general], which holds hold_ms only.
TEST(ChannelSettingsReader, InterlockHoldAndTheGeneralSection) {
  std::vector<std::string> messages;
  ChannelSettings s = Parse(
      "[D0]\ninterlock=blinds\ninterlock_ms=300\n[D1]\ninterlock=blinds\nmode=hold\n"
      "hold_codes=KOFF, KALL\n[general]\nhold_ms=1000\n",
      messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(s[0].interlock, "blinds");
  EXPECT_EQ(s[0].interlockMs, 300);
  EXPECT_EQ(s[1].mode, LineMode::Hold);
  EXPECT_EQ(s[1].holdCodes, (std::vector<Code>{"KOFF", "KALL"}));
  EXPECT_EQ(s.holdMs, 1000);
  EXPECT_TRUE(s.wantsHold());
  EXPECT_FALSE(Parse("[D0]\ninterlock=x\n", messages).wantsHold()) << "nothing asks for holds";

  const std::pair<const char*, std::vector<const char*>> bad[] = {
      {"hold_ms=99", {"redak 2", "[general] hold_ms", "\"99\"", "od 100 do 10000", "(600)"}},
      {"long=1", {"redak 2", "[general]", "\"long\"", "hold_ms"}},
  };
  for (const auto& [line, said] : bad) {
    SCOPED_TRACE(line);
    messages.clear();
    s = Parse(std::string("[general]\n") + line + "\n", messages);
    ASSERT_EQ(messages.size(), 1u);
    for (const char* part : said)
      EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0];
    EXPECT_EQ(s.holdMs, kHoldMsDefault);
    EXPECT_FALSE(s.wantsHold());
  }
}

// Lines may end in LF, CR LF or a bare CR (old editors), as in diode.dat;
// each ending counts as one line in the messages.
TEST(ChannelSettingsReader, AnyLineEndEndsALine) {
  std::vector<std::string> messages;
  const ChannelSettings s =
      Parse("[D1]\rmode=on\r\r[D2]\r\nstart=on\rcodes=A\\x0d\n\rmode=blink\r", messages);
  EXPECT_EQ(s[1].mode, LineMode::On);
  EXPECT_EQ(s[2].start, StartState::On);
  EXPECT_EQ(s[2].codes, std::vector<Code>{"A\r"});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("redak 8, [D2] mode"), std::string::npos) << messages[0];
}

// [names]: a code written as in codes= (its escapes, '=' as \x3d, a first
// '[' as \x5b), then its name; given again, the later name. Without the
// group no code has a name.
TEST(ChannelSettingsReader, TheNamesGroupNamesCodesWrittenAsInCodes) {
  std::vector<std::string> messages;
  const ChannelSettings s = Parse(
      "[D1]\ncodes=KD5E\n[names]\nKD5E=Play\n\\x1bA\\,B = Vrata \nKEY_VOLUMEUP tv=Glasnije\n"
      "\\x3dx=Jednako\n\\x5bA]=Zagrada\nKD5E=Pauza ⏸\n[D2]\nmode=on\n",
      messages);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(s.codeNames, (CodeNames{{"KD5E", "Pauza ⏸"},
                                    {"\x1b"
                                     "A,B",
                                     "Vrata"},
                                    {"KEY_VOLUMEUP tv", "Glasnije"},
                                    {"=x", "Jednako"},
                                    {"[A]", "Zagrada"}}));
  EXPECT_EQ(s[1].codes, std::vector<Code>{"KD5E"});
  EXPECT_EQ(s[2].mode, LineMode::On);  // a line's group after it
  EXPECT_TRUE(Parse("[D1]\ncodes=KD5E\n", messages).codeNames.empty());
}

// A bad name is one message naming the file, the line and the code; that
// code has no name, every other setting and name stands.
TEST(ChannelSettingsReader, ABadNameIsOneMessageAndTheRestStands) {
  struct Case {
    const char* line;
    std::vector<const char*> said;
  };
  const Case cases[] = {
      {"=Play", {"[names]", "KOD=ime"}},
      {"KD\\q=Play", {"[names] \"KD\\q\"", "\\xHH"}},
      {"KD7E=", {"[names] \"KD7E\"", "prazno ime"}},
      {"KD7E", {"\"KD7E\"", "ključ=vrijednost"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> messages;
    const ChannelSettings s = Parse(
        std::string("[names]\nKD5E=Play\n") + c.line + "\nKD6E=Stop\n[D5]\nmode=on\n", messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("/x/kanali.ini, redak 3"), std::string::npos) << messages[0];
    for (const char* part : c.said)
      EXPECT_NE(messages[0].find(part), std::string::npos) << messages[0];
    EXPECT_EQ(s.codeNames, (CodeNames{{"KD5E", "Play"}, {"KD6E", "Stop"}}));
    EXPECT_EQ(s[5].mode, LineMode::On);
  }
}

TEST(ChannelSettingsReader, AnUnknownGroupIsSaidOnceAndItsKeysIgnored) {
  std::vector<std::string> messages;
  const ChannelSettings s =
      Parse("[D9]\nmode=pulse\nfoo=1\nstart=on\n[D1]\nmode=pulse\n", messages);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(s[1].mode, LineMode::Pulse);
  for (int k : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(s[k], ChannelSetting{});
}

TEST(ChannelSettingsReader, SettingsBeforeAnyGroupAndKeysGivenTwice) {
  std::vector<std::string> messages;
  const ChannelSettings s =
      Parse("mode=on\n[D4]\nmode=on\nmode=pulse\npulse_ms=100\npulse_ms=x\n", messages);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("prije prve skupine"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("[D4] pulse_ms"), std::string::npos) << messages[1];
  EXPECT_EQ(s[4].mode, LineMode::Pulse);     // the later one
  EXPECT_EQ(s[4].pulseMs, kPulseMsDefault);  // a bad later one: the default
  EXPECT_EQ(s[0], ChannelSetting{});
}

TEST(ChannelSettingsReader, AnyBytesGiveBoundedMessagesAndNoCrash) {
  std::string garbage;
  for (int n = 0; n < 200000; ++n) garbage += static_cast<char>((n * 7919) & 0xff);
  std::vector<std::string> messages;
  Parse("[D1]\n" + garbage, messages);
  ASSERT_FALSE(messages.empty());
  EXPECT_LE(messages.size(), kChannelSettingsMaxMessages + 1);
  for (const std::string& m : messages) {
    EXPECT_LT(m.size(), 600u);
    for (char ch : m) EXPECT_FALSE(ch >= 0 && ch < 0x20) << m;  // control bytes are escaped
  }
  EXPECT_NE(messages.back().find("nije prikazano"), std::string::npos);
}

class ChannelSettingsFile : public ::testing::Test {
 protected:
  std::filesystem::path path() const {
    return ChannelSettingsPath(dir_.filePath("diode.dat").toStdString());
  }
  void write(const std::string& content) { std::ofstream(path(), std::ios::binary) << content; }
  QTemporaryDir dir_;
};

TEST_F(ChannelSettingsFile, BesideTheCodeFile) {
  EXPECT_EQ(path().filename(), "kanali.ini");
  EXPECT_EQ(path().parent_path().string(), dir_.path().toStdString());
}

TEST_F(ChannelSettingsFile, MissingIsTheDefaultsWithoutAWord) {
  std::vector<std::string> messages;
  EXPECT_EQ(ReadChannelSettings(path(), messages), ChannelSettings{});
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelSettingsFile, ReadWhole) {
  write("[D1]\nmode=on\n");
  std::vector<std::string> messages;
  EXPECT_EQ(ReadChannelSettings(path(), messages)[1].mode, LineMode::On);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ChannelSettingsFile, RefusedWholeAbove1MiB) {
  write("[D1]\nmode=on\n" + std::string(kChannelSettingsMaxSize, ';'));
  std::vector<std::string> messages;
  EXPECT_EQ(ReadChannelSettings(path(), messages), ChannelSettings{});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("1 MiB"), std::string::npos);
  EXPECT_NE(messages[0].find(path().string()), std::string::npos);
}

TEST_F(ChannelSettingsFile, AFolderOrFifoInItsPlace) {
  std::filesystem::create_directory(path());
  std::vector<std::string> messages;
  EXPECT_EQ(ReadChannelSettings(path(), messages), ChannelSettings{});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("mapa"), std::string::npos) << messages[0];
  std::filesystem::remove(path());
  ASSERT_EQ(::mkfifo(path().c_str(), 0600), 0);
  messages.clear();
  EXPECT_EQ(ReadChannelSettings(path(), messages), ChannelSettings{});  // and does not hang
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("obična"), std::string::npos) << messages[0];
}

// The keys the reader knows (as its own message for an unknown key lists
// them) are the keys of kanali.ini(5) and of docs/kanali-ini.md's table, no more,
// no less; and each documented key is taken by the reader.
std::set<std::string> KeysIn(const std::string& text, const std::regex& pattern) {
  std::set<std::string> keys;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it)
    keys.insert((*it)[1]);
  return keys;
}

std::string FileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ChannelSettingsDocs, EveryKeyIsDocumentedAndEveryDocumentedKeyIsRead) {
  std::vector<std::string> messages;
  ParseChannelSettings("[D0]\nbogus=1\n", "kanali.ini", messages);
  ASSERT_EQ(messages.size(), 1u);
  const std::smatch listed = [&] {
    std::smatch m;
    std::regex_search(messages[0], m, std::regex("očekuje se ([a-z_, ]+) ili ([a-z_]+)"));
    return m;
  }();
  ASSERT_FALSE(listed.empty()) << messages[0];
  const std::string list = listed[1].str() + ", " + listed[2].str();
  const std::set<std::string> known = KeysIn(list, std::regex("([a-z_]+)"));

  const std::string manual = FileText(IRLPT_KANALI_MANUAL);
  const std::string doc = FileText(IRLPT_KANALI_DOC);
  ASSERT_FALSE(manual.empty()) << IRLPT_KANALI_MANUAL;
  ASSERT_NE(doc.find("# What each line does"), std::string::npos) << IRLPT_KANALI_DOC;
  const std::string table = doc.substr(doc.find("# What each line does"));
  // [general]'s keys, as its own message lists them, are in the manual too.
  std::vector<std::string> general;
  ParseChannelSettings("[general]\nbogus=1\n", "kanali.ini", general);
  ASSERT_EQ(general.size(), 1u);
  std::smatch generalKeys;
  ASSERT_TRUE(std::regex_search(general[0], generalKeys, std::regex("očekuje se ([a-z_, ]+)\\.")));
  std::set<std::string> all = known;
  for (const std::string& key : KeysIn(generalKeys[1].str(), std::regex("([a-z_]+)"))) {
    all.insert(key);
    messages.clear();
    ParseChannelSettings("[general]\n" + key + "=\n", "kanali.ini", messages);
    for (const std::string& m : messages)
      EXPECT_EQ(m.find("nepoznata postavka"), std::string::npos) << m;
  }
  EXPECT_EQ(KeysIn(manual, std::regex("\n\\.B ([a-z_]+)=\n")), all) << list;
  EXPECT_EQ(KeysIn(table.substr(0, table.find("\n## ")), std::regex("\n\\| `([a-z_]+)=` \\|")),
            known)
      << list;
  for (const std::string& key : known) {
    messages.clear();
    ParseChannelSettings("[D0]\n" + key + "=\n", "kanali.ini", messages);
    for (const std::string& m : messages)
      EXPECT_EQ(m.find("nepoznata postavka"), std::string::npos) << m;
  }
}

}  // namespace
