// SPDX-License-Identifier: GPL-3.0-or-later
// Which language the program speaks, from --language, IRLPT_LANGUAGE and
// the locale variables.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "language.h"

namespace irlpt {
namespace {

struct Case {
  const char* name;
  std::string option;
  std::map<std::string, std::string> environment;
  Language expected;
};

constexpr Language hr = Language::Croatian;
constexpr Language en = Language::English;

class LanguageChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(LanguageChoiceTest, Chooses) {
  const Case& c = GetParam();
  const Language chosen = ChooseLanguage(c.option, [&c](const char* name) {
    const auto it = c.environment.find(name);
    return it == c.environment.end() ? std::string() : it->second;
  });
  EXPECT_EQ(chosen, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LanguageChoiceTest,
    ::testing::Values(
        Case{"nothing set", "", {}, hr}, Case{"C", "", {{"LANG", "C"}}, hr},
        Case{"C.UTF-8", "", {{"LANG", "C.UTF-8"}}, hr},
        Case{"POSIX", "", {{"LC_ALL", "POSIX"}}, hr},
        Case{"Croatian", "", {{"LANG", "hr_HR.UTF-8"}}, hr},
        Case{"Bosnian", "", {{"LANG", "bs_BA.UTF-8"}}, hr},
        Case{"Serbian, Latin", "", {{"LANG", "sr_RS.UTF-8@latin"}}, hr},
        Case{"bare sr", "", {{"LANG", "sr"}}, hr},
        Case{"English", "", {{"LANG", "en_GB.UTF-8"}}, en},
        Case{"any other language", "", {{"LANG", "de_DE.UTF-8"}}, en},
        Case{"not the Serbian prefix of a longer code", "", {{"LANG", "srx_XX"}}, en},
        Case{"LC_ALL before LANG", "", {{"LC_ALL", "de_DE"}, {"LANG", "hr_HR"}}, en},
        Case{"LC_MESSAGES before LANG", "", {{"LC_MESSAGES", "hr_HR"}, {"LANG", "en_US"}}, hr},
        Case{"LC_ALL before LC_MESSAGES", "", {{"LC_ALL", "hr_HR"}, {"LC_MESSAGES", "en_US"}}, hr},
        Case{"an empty LC_ALL is passed over", "", {{"LC_ALL", ""}, {"LANG", "de_DE"}}, en},
        Case{"LANGUAGE before the locale", "", {{"LANGUAGE", "hr"}, {"LANG", "en_US.UTF-8"}}, hr},
        Case{"LANGUAGE: the first entry the program has",
             "",
             {{"LANGUAGE", "de:fr_FR:hr_HR:en"}, {"LANG", "en_US.UTF-8"}},
             hr},
        Case{"LANGUAGE without a known entry: the locale",
             "",
             {{"LANGUAGE", "de:fr"}, {"LANG", "hr_HR.UTF-8"}},
             hr},
        Case{"LANGUAGE is not read in the C locale", "", {{"LANGUAGE", "en"}, {"LANG", "C"}}, hr},
        Case{"nor with no locale at all", "", {{"LANGUAGE", "en"}}, hr},
        Case{"IRLPT_LANGUAGE before the locale", "", {{"IRLPT_LANGUAGE", "en"}}, en},
        Case{"IRLPT_LANGUAGE before LANGUAGE",
             "",
             {{"IRLPT_LANGUAGE", "hr"}, {"LANGUAGE", "en"}, {"LANG", "en_US"}},
             hr},
        Case{"another IRLPT_LANGUAGE is passed over",
             "",
             {{"IRLPT_LANGUAGE", "de"}, {"LANG", "en_US"}},
             en},
        Case{"--language before everything",
             "en",
             {{"IRLPT_LANGUAGE", "hr"}, {"LANG", "hr_HR"}},
             en},
        Case{"--language hr in an English locale", "hr", {{"LANG", "en_US.UTF-8"}}, hr},
        Case{"--language in capitals", "EN", {{"LANG", "hr_HR"}}, en},
        Case{"IRLPT_LANGUAGE in capitals", "", {{"IRLPT_LANGUAGE", "Hr"}, {"LANG", "en_US"}}, hr}));

// The value of IRLPT_LANGUAGE passed over is handed back (to be said), and
// only when it was read and is no language.
TEST(LanguageChoice, AnIrlptLanguagePassedOverIsHandedBack) {
  const struct {
    std::string option, variable, passedOver;
  } cases[] = {
      {"", "xx", "xx"},
      {"", "EN", ""},
      {"", "", ""},
      // not read: --language decides, or its own mistake is said by the
      // command line
      {"en", "xx", ""},
      {"de", "xx", ""},
  };
  for (const auto& c : cases) {
    std::string passedOver;
    ChooseLanguage(
        c.option,
        [&c](const char* name) { return std::string(name) == "IRLPT_LANGUAGE" ? c.variable : ""; },
        &passedOver);
    EXPECT_EQ(passedOver, c.passedOver) << c.option << " " << c.variable;
  }
}

TEST(LanguageOption, TheLastOneGivenInEitherForm) {
  EXPECT_EQ(LanguageOption({"--serial", "/dev/ttyS1"}), "");
  EXPECT_EQ(LanguageOption({"--language", "en"}), "en");
  EXPECT_EQ(LanguageOption({"--language=en"}), "en");
  EXPECT_EQ(LanguageOption({"--language", "en", "--language=hr"}), "hr");
  EXPECT_EQ(LanguageOption({"--language"}), "");  // the parser names what is missing
}

}  // namespace
}  // namespace irlpt
