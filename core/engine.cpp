// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine.h"

#include <utility>
#include <vector>

namespace irlpt {

Engine::Engine(Receiver& receiver, Receiver& captureReceiver, ParallelPort& port,
               CodeFile& codeFile, Face face, QObject* parent)
    : QObject(parent),
      codeFile_(codeFile),
      log_(face),
      lines_(table_, port, log_),
      reception_(receiver, captureReceiver, table_, lines_),
      learner_(table_, codeFile_, reception_, log_) {
  receiver.setAdvice(log_.advice());
  captureReceiver.setAdvice(log_.advice());
  health_.followReceiver(reception_);
  // The known codes follow what can change them: a learn, the capture
  // window's learns (in the table once it gives the port back), a reload
  // (reload() itself).
  connect(&learner_, &Learner::learned, this, &Engine::updateKnownCodes);
  connect(&reception_, &Reception::portGivenBack, this, &Engine::updateKnownCodes);
}

void Engine::updateKnownCodes() { knownCodes_.update(table_, std::as_const(lines_).settings()); }

void Engine::start() {
  lines_.clearAll();
  reception_.collector().clear();
  for (int k = 0; k < kChannels; ++k) table_.Reset(k);
  CodeFile::ReadResult read = codeFile_.ReadAll();
  table_.codes = std::move(read.codes);
  if (read.status == CodeFile::ReadStatus::Unreadable) log_.post(read.message);
  readSettings();
  reception_.applySettings();
  updateKnownCodes();
  lines_.restoreStartStates(codeFile_.path());
  reception_.open();
  health_.receiverOpened();
}

void Engine::readSettings() {
  // Where the code file's folder is unknown, kanali.ini is not looked for
  // in any other folder (the current one): every line keeps its defaults,
  // and so no state file is written anywhere either.
  if (codeFile_.path().empty()) return;
  std::vector<std::string> messages;
  lines_.setSettings(ReadChannelSettings(ChannelSettingsPath(codeFile_.path()), messages));
  for (const std::string& text : messages) log_.post(text);
}

namespace {

QString LineList(const std::vector<int>& lines) {
  QStringList names;
  for (int k : lines) names << QStringLiteral("D") + QLatin1Char(LineDigit(k));
  return names.join(QStringLiteral(", "));
}

}  // namespace

void Engine::reload() {
  ReloadReport report;
  reloadSettings(report);
  reception_.applySettings();
  reloadCodes(report);
  updateKnownCodes();
  emit reloading(report);
  log_.post(report.text());
  emit reloaded();
}

void Engine::reloadSettings(ReloadReport& report) {
  if (codeFile_.path().empty()) return;  // never looked for (readSettings)
  std::vector<std::string> messages;
  ChannelSettings next = ReadChannelSettings(ChannelSettingsPath(codeFile_.path()), messages);
  if (!messages.empty()) {
    for (const std::string& text : messages) log_.post(text);
    report.refused(
        tr("kanali.ini zbog grešaka iz poruka iznad: sve linije zadržavaju "
           "dosadašnje postavke (ne zadane); popravite datoteku i ponovno pošaljite "
           "SIGHUP"));
    return;
  }
  std::vector<int> changed, startLater;
  for (int k = 0; k < kChannels; ++k) {
    const ChannelSetting& now = std::as_const(lines_).settings()[k];
    if (next[k].start != now.start) startLater.push_back(k);
    next[k].start = now.start;
    if (next[k] != now) changed.push_back(k);
  }
  const ChannelSettings& now = std::as_const(lines_).settings();
  QString changedText = LineList(changed);
  const auto add = [&changedText](const char* group) {
    changedText +=
        (changedText.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(group);
  };
  if (next.codeNames != now.codeNames) add("[names]");
  if (next.holdMs != now.holdMs || next.holdMsGiven != now.holdMsGiven) add("[general]");
  // A pulse under way ends after the time it started with.
  lines_.setSettings(next);
  QString what = changedText.isEmpty() ? tr("kanali.ini (bez promjena)")
                                       : tr("kanali.ini (promijenjeno: %1)").arg(changedText);
  if (!startLater.empty())
    what += u' ' + tr("(start= za %1 vrijedi od idućeg pokretanja)").arg(LineList(startLater));
  report.reloaded(what);
}

void Engine::reloadCodes(ReloadReport& report) {
  const CodeFile::Reloaded r = codeFile_.Reload(table_);
  const QString shown = QString::fromStdString(codeFile_.displayPath());
  if (!r.read) {
    report.refused(
        tr("%1 (%2), kodovi su ostali kakvi su bili").arg(shown, QString::fromStdString(r.why)));
    return;
  }
  QString what = r.taken.empty() ? tr("%1 (bez promjena)").arg(shown)
                                 : tr("%1 (novi kodovi: %2)").arg(shown, LineList(r.taken));
  if (!r.kept.empty())
    what +=
        u' ' + tr("(%1 naučeni u ovom pokretanju zadržavaju svoje kodove)").arg(LineList(r.kept));
  report.reloaded(what);
}

}  // namespace irlpt
