// SPDX-License-Identifier: GPL-3.0-or-later
// The lines' names (kanali.ini) as the windows show them.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "window_rig.h"

using namespace irlpt;
using Window = irlpt::test::WindowRig;

namespace {

TEST(LineNames, TooltipsOfTheCircles) {
  Window w;
  w.write("kanali.ini", "[D0]\nname=Lampa\n[D7]\nname=Garažna vrata\n");
  w.load();
  EXPECT_EQ(w.form1.Shape1[0]->toolTip(), QStringLiteral("Lampa"));
  EXPECT_EQ(w.form1.Shape1[7]->toolTip(), QStringLiteral("Garažna vrata"));
  EXPECT_TRUE(w.form1.Shape1[3]->toolTip().isEmpty());
  EXPECT_EQ(w.engine.settings()[7].name, "Garažna vrata");
}

// A reload (SIGHUP) brings new names: the tooltips follow.
TEST(LineNames, TheTooltipsFollowAReload) {
  Window w;
  w.write("kanali.ini", "[D0]\nname=Lampa\n");
  w.load();
  w.write("kanali.ini", "[D0]\nname=Svjetlo\n[D5]\nname=Pumpa\n");
  w.engine.reload();
  EXPECT_EQ(w.form1.Shape1[0]->toolTip(), QStringLiteral("Svjetlo"));
  EXPECT_EQ(w.form1.Shape1[5]->toolTip(), QStringLiteral("Pumpa"));
}

// The capture window that "Setup" opens has the names as its list's tooltips
// (the hand-over gives them, as it gives the port).
TEST(LineNames, TheCaptureWindowThatSetupOpensShowsThem) {
  Window w;
  w.write("kanali.ini", "[D2]\nname=Pumpa\n");
  w.load();
  w.form1.Command1->click();
  ASSERT_TRUE(w.form2.loaded());
  ASSERT_EQ(w.form2.List1->count(), 8);
  EXPECT_EQ(w.form2.List1->item(2)->toolTip(), QStringLiteral("Pumpa"));
  EXPECT_TRUE(w.form2.List1->item(3)->toolTip().isEmpty());
}

// Names with markup, as a file from outside may hold them.
const char* const kMarkupNames[] = {"<b>Lampa</b>", "<img src=\"/etc/passwd\">",
                                    "Kotao & <i>peć</i>", "a <br> b  &amp;  c",
                                    "<table><tr><td>x</td></tr></table>"};

// What a tooltip shows, as text: Qt renders one that looks like HTML as HTML.
QString ShownText(const QString& toolTip) {
  if (!Qt::mightBeRichText(toolTip)) return toolTip;
  QTextDocument doc;
  doc.setHtml(toolTip);
  return doc.toPlainText();
}

TEST(LineNames, AreShownAsWrittenNeverAsMarkup) {
  std::string ini;
  for (std::size_t k = 0; k < std::size(kMarkupNames); ++k)
    ini += "[D" + std::to_string(k) + "]\nname=" + kMarkupNames[k] + "\n";
  Window w;
  w.write("kanali.ini", ini);
  w.load();
  Form2& form2 = w.form2;
  for (int k = 0; k < kChannels; ++k)
    form2.names[k] = QString::fromStdString(w.engine.settings()[k].name);
  form2.Load();
  for (std::size_t k = 0; k < std::size(kMarkupNames); ++k) {
    const QString name = QString::fromUtf8(kMarkupNames[k]);
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(ShownText(w.form1.Shape1[k]->toolTip()).toStdString(), name.toStdString());
    EXPECT_EQ(ShownText(form2.List1->item(static_cast<int>(k))->toolTip()).toStdString(),
              name.toStdString());
  }
  EXPECT_TRUE(w.form1.Shape1[7]->toolTip().isEmpty());
  EXPECT_TRUE(form2.List1->item(7)->toolTip().isEmpty());
}

TEST(LineNames, TooltipsOfTheCaptureListEntriesAtEveryLoad) {
  Window w;
  Form2& form2 = w.form2;
  form2.names[2] = QStringLiteral("Pumpa");
  for (int load = 0; load < 2; ++load) {
    form2.Load();
    ASSERT_EQ(form2.List1->count(), 8);
    EXPECT_EQ(form2.List1->item(2)->toolTip(), QStringLiteral("Pumpa"));
    EXPECT_EQ(form2.List1->item(2)->text(), QStringLiteral("Dioda-2"));
    EXPECT_TRUE(form2.List1->item(3)->toolTip().isEmpty());
    form2.Unload();
  }
}

}  // namespace
