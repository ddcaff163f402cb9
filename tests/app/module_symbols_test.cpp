// SPDX-License-Identifier: GPL-3.0-or-later
// Each function and variable of the program exists once in a run: in
// libirlpt-program.so, which irlptd, irlpt and every module link. A second
// copy in a module would be bound to the first at run time by the dynamic
// linker, so that a module setting "its own" state (the translation of its
// texts, once) set the program's, and one change of the program's classes
// would need every binary rebuilt together.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace {

// The program's own symbols (namespace irlpt) that `file` defines with code
// or data of its own: not the inline functions and templates that every
// object using them carries as weak symbols.
QSet<QString> OwnSymbols(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), file});
  EXPECT_TRUE(p.waitForFinished(10000)) << file.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << file.toStdString();
  static const QRegularExpression own(QStringLiteral("^[0-9a-f]+ [TDBR] (_ZN?K?5irlpt\\S+)$"));
  QSet<QString> symbols;
  for (const QString& line : QString::fromLatin1(p.readAllStandardOutput()).split(u'\n'))
    if (const QRegularExpressionMatch m = own.match(line); m.hasMatch())
      symbols.insert(m.captured(1));
  return symbols;
}

TEST(ProgramLibrary, EachOfTheProgramsSymbolsIsDefinedOnce) {
  const QDir folder(QStringLiteral(IRLPT_MODULE_DIR));
  const QString library = folder.filePath(QStringLiteral("libirlpt-program.so"));
  ASSERT_TRUE(QFileInfo::exists(library)) << library.toStdString();
  EXPECT_TRUE(
      OwnSymbols(library).contains(QStringLiteral("_ZN5irlpt5Lines7requestEiNS0_7RequestE")))
      << "Lines::request is the library's";
  QStringList files{QStringLiteral(IRLPTD_BINARY)};
  for (const QString& name : folder.entryList({QStringLiteral("libirlpt-*.so")}, QDir::Files))
    files << folder.filePath(name);
  for (const char* module : {"libirlpt-mqtt.so", "libirlpt-http.so", "libirlpt-gpio.so"})
    EXPECT_TRUE(files.contains(folder.filePath(QString::fromLatin1(module)))) << module;
  QList<QSet<QString>> symbols;
  for (const QString& file : files) symbols.push_back(OwnSymbols(file));
  for (qsizetype a = 0; a < files.size(); ++a)
    for (qsizetype b = a + 1; b < files.size(); ++b) {
      const QSet<QString> both = QSet<QString>(symbols[a]).intersect(symbols[b]);
      EXPECT_TRUE(both.isEmpty()) << files[a].toStdString() << " and " << files[b].toStdString()
                                  << " both define "
                                  << QStringList(both.values()).join(u' ').toStdString();
    }
}

}  // namespace
