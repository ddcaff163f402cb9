// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's decoded IR records as codes, without a kernel: a table of
// real protocols' presses as rc-core writes them (struct lirc_scancode and
// struct input_event), held keys and their repeats, records cut anywhere,
// and the code's form, which never is a lircd key.
#include <gtest/gtest.h>

#include "channel_settings.h"
#include "code_format.h"
#include "lirc_lines.h"
#include "rc_decode.h"
#include "rc_records.h"

namespace {

using namespace irlpt;
using irlpt::test::Event;
using irlpt::test::Frame;
using irlpt::test::Scancode;

// A press as "code/repeat".
std::vector<std::string> Seen(const std::vector<RcPress>& presses) {
  std::vector<std::string> seen;
  for (const RcPress& p : presses) seen.push_back(p.code + "/" + std::to_string(p.repeat));
  return seen;
}

constexpr unsigned kToggle = LIRC_SCANCODE_FLAG_TOGGLE, kRepeat = LIRC_SCANCODE_FLAG_REPEAT;

struct RecordsCase {
  const char* name;
  std::string records;
  std::vector<std::string> presses;  // "code/repeat"
};

std::ostream& operator<<(std::ostream& os, const RecordsCase& c) { return os << c.name; }

// The records whole, and cut in two at each place (every byte of the first
// ones): a part of a record waits for the rest.
template <class Decoder>
void ExpectPressesAtEveryCut(const RecordsCase& c) {
  for (std::size_t cut = 0; cut <= c.records.size(); cut += cut < 30 ? 1 : 7) {
    Decoder decoder;
    std::vector<RcPress> presses;
    decoder.feed(c.records.data(), cut, presses);
    decoder.feed(c.records.data() + cut, c.records.size() - cut, presses);
    EXPECT_EQ(Seen(presses), c.presses) << "cut at " << cut;
  }
}

const RecordsCase kScancodeCases[] = {
    // NEC (an LG TV's power key: address 0x04, command 0x08), held: NEC's
    // repeat frames every 108 ms carry the kernel's repeat flag.
    {"NecHeldByRepeatFrames",
     Scancode(0, RC_PROTO_NEC, 0x0408) + Scancode(40, RC_PROTO_NEC, 0x0408, kRepeat) +
         Scancode(148, RC_PROTO_NEC, 0x0408, kRepeat),
     {"nec:0x408/0", "nec:0x408/1", "nec:0x408/2"}},
    // The same key pressed again after a pause is a new press.
    {"NecPressedTwice",
     Scancode(0, RC_PROTO_NEC, 0x0408) + Scancode(600, RC_PROTO_NEC, 0x0408),
     {"nec:0x408/0", "nec:0x408/0"}},
    // A Samsung TV's power key: address 0x07 twice (not inverted), so the
    // kernel decodes it as extended NEC; Samsung repeats whole frames every
    // 108 ms, without the repeat flag.
    {"SamsungNecxHeldByWholeFrames",
     Scancode(0, RC_PROTO_NECX, 0x070702) + Scancode(108, RC_PROTO_NECX, 0x070702) +
         Scancode(216, RC_PROTO_NECX, 0x070702),
     {"necx:0x70702/0", "necx:0x70702/1", "necx:0x70702/2"}},
    // 32-bit NEC (an Apple remote): all 32 bits are the scancode.
    {"Nec32", Scancode(0, RC_PROTO_NEC32, 0x87ee5d02), {"nec32:0x87ee5d02/0"}},
    // RC-5 (a Philips TV's standby: system 0, command 12): held, the same
    // toggle every 114 ms; the next press flips the toggle, even at once.
    {"Rc5ToggleTellsANewPress",
     Scancode(0, RC_PROTO_RC5, 0x000c, kToggle) + Scancode(114, RC_PROTO_RC5, 0x000c, kToggle) +
         Scancode(228, RC_PROTO_RC5, 0x000c),
     {"rc5:0xc/0", "rc5:0xc/1", "rc5:0xc/0"}},
    // RC-6 of an MCE remote (power): the kernel keeps the toggle bit out of
    // the scancode.
    {"Rc6MceToggle",
     Scancode(0, RC_PROTO_RC6_MCE, 0x800f040c) + Scancode(114, RC_PROTO_RC6_MCE, 0x800f040c) +
         Scancode(400, RC_PROTO_RC6_MCE, 0x800f040c, kToggle),
     {"rc6_mce:0x800f040c/0", "rc6_mce:0x800f040c/1", "rc6_mce:0x800f040c/0"}},
    // Sony 12-bit (a Sony TV's power: device 1, function 21): every press is
    // sent at least three times, 45 ms apart: one press.
    {"Sony12SentThriceIsOnePress",
     Scancode(0, RC_PROTO_SONY12, 0x10015) + Scancode(45, RC_PROTO_SONY12, 0x10015) +
         Scancode(90, RC_PROTO_SONY12, 0x10015),
     {"sony12:0x10015/0", "sony12:0x10015/1", "sony12:0x10015/2"}},
    // Another key at once is a new press; a repeat flag for a key not seen
    // (the device opened while it was held) is a repeat still.
    {"AnotherKeyAndAStrayRepeat",
     Scancode(0, RC_PROTO_NEC, 0x0408) + Scancode(50, RC_PROTO_NEC, 0x0409) +
         Scancode(900, RC_PROTO_NEC, 0x0410, kRepeat),
     {"nec:0x408/0", "nec:0x409/0", "nec:0x410/1"}},
    // Zero, the widest scancode, and a protocol newer than this program.
    {"EdgesOfTheNumbers",
     Scancode(0, RC_PROTO_UNKNOWN, 0) + Scancode(500, RC_PROTO_XBOX_DVD, ~0ull) +
         Scancode(1000, 40, 0x1),
     {"unknown:0x0/0", "xbox_dvd:0xffffffffffffffff/0", "proto40:0x1/0"}},
};

class ScancodeRecords : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(ScancodeRecords, AreCodesAndRepeats) {
  ExpectPressesAtEveryCut<LircScancodeDecoder>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(RcDecode, ScancodeRecords, ::testing::ValuesIn(kScancodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RcDecode, ScancodeRecordKeepsToggleAndKeycode) {
  const std::string rec = Scancode(0, RC_PROTO_RC6_MCE, 0x800f040c, kToggle, KEY_POWER);
  LircScancodeDecoder decoder;
  std::vector<RcPress> presses;
  decoder.feed(rec.data(), rec.size(), presses);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_TRUE(presses[0].toggle);
  EXPECT_EQ(presses[0].keycode, static_cast<std::uint32_t>(KEY_POWER));
  EXPECT_EQ(LircScancodeDecoder::RecordSize(), 24u);
  EXPECT_EQ(InputEventDecoder::RecordSize(), sizeof(input_event));
}

const RecordsCase kInputCases[] = {
    // A key of the keymap: down with the first frame, the scancode again with
    // each repeat, the input layer's autorepeat (no scancode: no press), up
    // after the key-up time; pressed again at once, it is a new press.
    {"MappedKeyHeldReleasedPressed",
     Frame(0, 0x800f040c, KEY_POWER, 1) + Frame(114, 0x800f040c) +
         Event(200, EV_KEY, KEY_POWER, 2) + Event(200, EV_SYN, SYN_REPORT, 0) +
         Frame(228, 0x800f040c) + Event(300, EV_KEY, KEY_POWER, 0) +
         Event(300, EV_SYN, SYN_REPORT, 0) + Frame(400, 0x800f040c, KEY_POWER, 1),
     {"unknown:0x800f040c/0", "unknown:0x800f040c/1", "unknown:0x800f040c/2",
      "unknown:0x800f040c/0"}},
    // No keymap: only scancodes; the time between frames tells a held key.
    {"UnmappedKeyByTime",
     Frame(0, 0x0408) + Frame(108, 0x0408) + Frame(700, 0x0408) + Frame(750, 0x0409),
     {"unknown:0x408/0", "unknown:0x408/1", "unknown:0x408/0", "unknown:0x409/0"}},
    // The kernel's buffer overran: the frame it cut is skipped, the next counts.
    {"DroppedFrameIsSkipped",
     Event(0, EV_MSC, MSC_SCAN, 0x0408) + Event(0, EV_SYN, SYN_DROPPED, 0) +
         Event(0, EV_MSC, MSC_SCAN, 0x0999) + Event(0, EV_SYN, SYN_REPORT, 0) + Frame(600, 0x0410),
     {"unknown:0x410/0"}},
};

class InputRecords : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(InputRecords, AreCodesAndRepeats) { ExpectPressesAtEveryCut<InputEventDecoder>(GetParam()); }

INSTANTIATE_TEST_SUITE_P(RcDecode, InputRecords, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The form: a name of the kernel's protocols, ':0x', hex without leading
// zeros. No such code holds a space, and every lircd key does ("<button>
// <remote>"), so a learned lircd key and a kernel code are never the same.
TEST(RcDecode, TheCodesFormNeverMeetsALircdKeyOrASerialBurst) {
  for (unsigned protocol = 0; protocol < 40; ++protocol)
    for (std::uint64_t scancode : {0ull, 1ull, 0x408ull, 0x800f040cull, ~0ull}) {
      const std::string code = RcCode(protocol, scancode);
      EXPECT_TRUE(IsRcCode(code)) << code;
      EXPECT_EQ(code.find_first_of(" \r\n"), std::string::npos) << code;
      // Kept in diode.dat and written in kanali.ini's codes= as it is.
      const auto line = ParseCodeLine(FormatCodeLine(3, code).substr(0, 28 + code.size()));
      ASSERT_TRUE(line && CodeFitsFile(code)) << code;
      EXPECT_EQ(line->code, code);
      std::string error;
      EXPECT_EQ(ParseCodeList(code + "," + code, &error), (std::vector<Code>{code, code})) << error;
    }
  EXPECT_EQ(RcProtocolName(RC_PROTO_RC6_MCE), "rc6_mce");
  EXPECT_EQ(RcProtocolName(RC_PROTO_SONY12), "sony12");
  for (const char* line : {"0000000000ff30cf 00 KEY_1 livingroom",
                           "000000000000040c 00 KEY_POWER mce", "00000000000c 00 nec:0x408 r"}) {
    const auto key = ParseLircLine(line);
    ASSERT_TRUE(key) << line;
    EXPECT_NE(key->code().find(' '), std::string::npos) << key->code();
    EXPECT_FALSE(IsRcCode(key->code())) << key->code();
  }
  // Typical serial receivers' codes, the placeholder of an unlearned line,
  // and near misses of the form.
  for (const char* text : {"KD5E", "\x1b[A", "abcdefg", "", "nec:0x", "nec:408", "nec:0x0408",
                           "NEC:0x408", "nec:0X408", "nec:0x40G", ":0x408", "nec 0x408",
                           "nec:0x408 ", "rc-5:0xc", "nec:0x10000000000000000"})
    EXPECT_FALSE(IsRcCode(text)) << text;
}

}  // namespace
