// SPDX-License-Identifier: GPL-3.0-or-later
// GPIO lines. This machine has no GPIO chip, so the bit-to-line mapping is
// tested through the register's interface with recorded lines, and the real
// libgpiod part at the faults it can meet here: no chip, not a chip.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <fstream>

#include "gpio_register.h"

using namespace irlpt;

namespace {

// Lines that remember the request and every setting.
struct RecordedLines : GpioLines {
  bool Request(const std::string& chip, const std::vector<unsigned>& offsets,
               std::string* message) override {
    requests.push_back({chip, offsets});
    if (!requestOk) *message = "request refused";
    return requestOk;
  }
  bool Set(const std::vector<int>& values, std::string* message) override {
    sets.push_back(values);
    if (!setOk) *message = "set refused";
    return setOk;
  }
  std::vector<std::pair<std::string, std::vector<unsigned>>> requests;
  std::vector<std::vector<int>> sets;
  bool requestOk = true, setOk = true;
};

struct Fixture {
  explicit Fixture(std::vector<unsigned> offsets, bool requestOk = true, bool setOk = true) {
    auto l = std::make_unique<RecordedLines>();
    l->requestOk = requestOk;
    l->setOk = setOk;
    lines = l.get();
    io = std::make_unique<PortIo>(
        std::make_unique<GpioRegister>("gpiochip0", std::move(offsets), std::move(l)));
    messages = std::make_unique<QSignalSpy>(io.get(), &PortIo::message);
  }
  RecordedLines* lines;
  std::unique_ptr<PortIo> io;
  std::unique_ptr<QSignalSpy> messages;
};

}  // namespace

TEST(GpioRegister, EachPortCallSetsTheLinesOfItsBits) {
  struct Case {
    std::vector<unsigned> offsets;
    std::vector<std::vector<int>> sets;  // after PortOut 0, Set 0, Set 2, Clr 0, Set 7
    bool notice;
  };
  for (const Case& c : {
           Case{{17, 27, 22, 5, 6, 13, 19, 26},
                {{0, 0, 0, 0, 0, 0, 0, 0},
                 {1, 0, 0, 0, 0, 0, 0, 0},
                 {1, 0, 1, 0, 0, 0, 0, 0},
                 {0, 0, 1, 0, 0, 0, 0, 0},
                 {0, 0, 1, 0, 0, 0, 0, 1}},
                false},
           Case{{4, 3, 2}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 1}}, true},
           Case{{9}, {{0}, {1}, {1}, {0}, {0}}, true},
       }) {
    Fixture f(c.offsets);
    f.io->PortOut(888, 0);
    f.io->SetPortBit(888, 0);
    f.io->SetPortBit(888, 2);
    f.io->ClrPortBit(888, 0);
    f.io->SetPortBit(888, 7);
    ASSERT_EQ(f.lines->requests.size(), 1u);
    EXPECT_EQ(f.lines->requests[0].first, "gpiochip0");
    EXPECT_EQ(f.lines->requests[0].second, c.offsets);  // in bit order
    EXPECT_EQ(f.lines->sets, c.sets);
    EXPECT_EQ(f.io->shadow(888), 0x84);
    ASSERT_EQ(f.messages->count(), c.notice ? 1 : 0);
    if (c.notice) {
      const QString notice = (*f.messages)[0][0].toString();
      EXPECT_TRUE(notice.contains(QString("D%1-D7").arg(c.offsets.size()))) << notice.toStdString();
      EXPECT_TRUE(notice.contains(QString::number(c.offsets.front()))) << notice.toStdString();
    }
  }
}

TEST(GpioRegister, RefusedRequestIsOneMessageAndNoLineIsTouched) {
  Fixture f({17, 27}, false);
  f.io->PortOut(888, 0);
  f.io->SetPortBit(888, 1);
  ASSERT_EQ(f.messages->count(), 1);
  EXPECT_TRUE((*f.messages)[0][0].toString().startsWith("request refused Program radi dalje"))
      << (*f.messages)[0][0].toString().toStdString();
  EXPECT_TRUE(f.lines->sets.empty());
  EXPECT_EQ(f.io->shadow(888), 0x02);
}

TEST(GpioRegister, FailingSetsAreReportedOncePerRun) {
  Fixture f({17, 27, 22, 5, 6, 13, 19, 26}, true, false);
  f.io->PortOut(888, 0);
  f.io->SetPortBit(888, 1);
  f.lines->setOk = true;
  f.io->SetPortBit(888, 2);
  f.lines->setOk = false;
  f.io->SetPortBit(888, 3);
  EXPECT_EQ(f.messages->count(), 2);
  EXPECT_EQ(f.lines->sets.size(), 4u);
}

// The real binding on this machine: nothing throws, each fault is a
// Croatian message naming the chip.
TEST(LibgpiodLines, FaultsAtRequestBecomeMessages) {
  QTemporaryDir dir;
  const std::string notAChip = dir.filePath("gpiochip0").toStdString();
  std::ofstream(notAChip) << "x";
  struct Case {
    std::string chip;
    std::vector<std::string> words;
  };
  for (const Case& c :
       {Case{"gpiochip99", {"gpiochip99", "nije pronađen", "gpiodetect"}},
        Case{"/dev/gpiochip99", {"/dev/gpiochip99", "nije pronađen"}},
        Case{notAChip, {notAChip, "nije GPIO čip"}},
        // a folder (say /dev instead of /dev/gpiochip0)
        Case{dir.path().toStdString(), {dir.path().toStdString(), "nije GPIO čip"}}}) {
    LibgpiodLines lines;
    std::string msg;
    EXPECT_FALSE(lines.Request(c.chip, {17, 27}, &msg)) << c.chip;
    for (const std::string& w : c.words) EXPECT_NE(msg.find(w), std::string::npos) << msg;
    EXPECT_FALSE(lines.Set({1, 0}, &msg));  // nothing requested: a message, no throw
    // The register adds what the program does meanwhile, by its face.
    for (const auto& [face, meanwhile] : {std::pair{Face::Windows, "krugovi na zaslonu"},
                                          std::pair{Face::Service, "program pamti"}}) {
      GpioRegister reg(c.chip, {17, 27});
      reg.setAdvice(Advice(face));
      std::string text;
      EXPECT_FALSE(reg.Open(888, &text));
      for (const std::string& w : c.words) EXPECT_NE(text.find(w), std::string::npos) << text;
      EXPECT_NE(text.find(meanwhile), std::string::npos) << text;
      EXPECT_EQ(text.find("krug") == std::string::npos, face == Face::Service) << text;
    }
  }
}
