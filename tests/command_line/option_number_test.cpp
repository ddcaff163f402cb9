// SPDX-License-Identifier: GPL-3.0-or-later
#include "option_number.h"

#include <gtest/gtest.h>

using namespace irlpt;

TEST(OptionNumber, AcceptsOnlyDigitsWithinTheRuleAndNamesOptionAndValueOtherwise) {
  struct Case {
    std::string_view text;
    NumberRule rule;
    std::uint64_t value;  // when `error` is empty
    std::string_view error;
  };
  const NumberRule port{"--mqtt", "broj porta", 1, 65535};
  const NumberRule line{"--gpio", "broj linije"};
  const Case cases[] = {
      {"1883", port, 1883, ""},
      {"1", port, 1, ""},
      {"65535", port, 65535, ""},
      {"01883", port, 1883, ""},
      {"0", port, 0, "opcija --mqtt: broj porta \"0\" je premalen (cijeli broj od 1 do 65535)"},
      {"65536", port, 0,
       "opcija --mqtt: broj porta \"65536\" je prevelik (cijeli broj od 1 do 65535)"},
      {"12ab", port, 0, "opcija --mqtt: \"12ab\" nije broj porta (cijeli broj od 1 do 65535)"},
      {"", port, 0, "opcija --mqtt: \"\" nije broj porta (cijeli broj od 1 do 65535)"},
      {"0", line, 0, ""},
      {"18446744073709551615", line, 18446744073709551615u, ""},
      {"18446744073709551616", line, 0,
       "\"18446744073709551616\" je prevelik (cijeli broj od 0 naviše)"},
      {"-1", line, 0, "opcija --gpio: \"-1\" nije broj linije"},
      {"+3", line, 0, "\"+3\" nije"},
      {" 3", line, 0, "\" 3\" nije"},
      {"0x10", line, 0, "\"0x10\" nije"},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 7;
    const std::string error = CheckNumber(c.text, c.rule, value);
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.text;
      EXPECT_EQ(value, c.value) << c.text;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
      EXPECT_EQ(value, 7u) << c.text << ": a refused number is not taken";
    }
  }
}

TEST(OptionNumber, OneOfAFewValues) {
  for (std::string_view text : {"1", "2", "4", "8", "04"}) {
    int relays = 0;
    EXPECT_EQ(CheckNumber(text, {"--relay-board", "broj releja", 1, 8, {1, 2, 4, 8}}, relays), "")
        << text;
    EXPECT_EQ(relays, std::stoi(std::string(text)));
  }
  for (std::string_view text : {"0", "3", "16", "99999999999999999999999"}) {
    int relays = 8;
    EXPECT_EQ(CheckNumber(text, {"--relay-board", "broj releja", 1, 8, {1, 2, 4, 8}}, relays),
              "opcija --relay-board: broj releja \"" + std::string(text) + "\" nije 1, 2, 4 ni 8");
    EXPECT_EQ(relays, 8);
  }
}
