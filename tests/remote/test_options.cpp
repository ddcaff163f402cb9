// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_options.h"

#include <gtest/gtest.h>

using namespace irlpt::remote;
using Action = Options::Action;

namespace {

struct Case {
  std::vector<std::string> args;
  Action action;
  std::string link;
  std::vector<std::string> press;
  std::string errorHas;  // for Action::Error
};

TEST(Options, ParsesCommandLines) {
  const Case cases[] = {
      {{}, Action::Run, "", {}, ""},
      {{"--link", "/tmp/ir"}, Action::Run, "/tmp/ir", {}, ""},
      {{"--link=/tmp/ir2"}, Action::Run, "/tmp/ir2", {}, ""},
      {{"--press", "1,power,ch-"}, Action::Run, "", {"1", "power", "ch-"}, ""},
      {{"--press=vol+", "--link", "x"}, Action::Run, "x", {"vol+"}, ""},
      {{"-platform", "offscreen", "--link", "y"}, Action::Run, "y", {}, ""},
      {{"--help"}, Action::Help, "", {}, ""},
      {{"-h", "--bogus-after-help-is-still-an-error"}, Action::Error, "", {}, "--bogus"},
      {{"--link", "x", "-v"}, Action::Version, "x", {}, ""},
      {{"-V"}, Action::Version, "", {}, ""},  // the former short form, still taken
      {{"--version"}, Action::Version, "", {}, ""},
      {{"--link"}, Action::Error, "", {}, "--link"},
      {{"--link="}, Action::Error, "", {}, "--link"},
      {{"--press"}, Action::Error, "", {}, "--press"},
      {{"--press", "1,nope"}, Action::Error, "", {}, "nope"},
      {{"--press", "1,,2"}, Action::Error, "", {}, "tipka"},
      {{"--press", "Power"}, Action::Error, "", {}, "Power"},
      {{"--bogus"}, Action::Error, "", {}, "--bogus"},
      {{"link"}, Action::Error, "", {}, "link"},
      {{"-platform"}, Action::Error, "", {}, "-platform"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.action, c.action);
    if (c.action == Action::Error) {
      EXPECT_NE(o.error.find(c.errorHas), std::string::npos) << o.error;
    } else {
      EXPECT_EQ(o.link, c.link);
      EXPECT_EQ(o.press, c.press);
    }
  }
}

// --no-window is a flag; without it the window is there, as it always was.
TEST(Options, NoWindowIsAFlag) {
  EXPECT_FALSE(parseOptions({}).noWindow);
  EXPECT_FALSE(parseOptions({"--press", "1"}).noWindow);
  const Options o = parseOptions({"--no-window", "--press", "1"});
  EXPECT_EQ(o.action, Action::Run);
  EXPECT_TRUE(o.noWindow);
  EXPECT_EQ(o.press, std::vector<std::string>{"1"});
  EXPECT_EQ(parseOptions({"--no-window=yes"}).action, Action::Error);
}

}  // namespace
