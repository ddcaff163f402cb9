// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine.h"

namespace irlpt {

Engine::Engine(SerialControl& receiver, SerialControl& captureReceiver, ParallelPort& port,
               CodeFile& codeFile, Face face, QObject* parent)
    : QObject(parent),
      codeFile_(codeFile),
      log_(face),
      lines_(table_, port, log_),
      reception_(receiver, captureReceiver, table_, lines_),
      learner_(table_, codeFile_, reception_, log_) {
  receiver.setAdvice(log_.advice());
  captureReceiver.setAdvice(log_.advice());
}

void Engine::start() {
  lines_.clearAll();
  reception_.collector().clear();
  for (int k = 0; k < kChannels; ++k) table_.Reset(k);
  LineBuffer lineBuffer{};
  int line = 0;
  std::string text;
  if (codeFile_.ReadAll(table_.codes, lineBuffer, line, &text) == CodeFile::ReadStatus::Unreadable)
    log_.post(text);
  readSettings();
  lines_.restoreStartStates(codeFile_.path());
  reception_.open();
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

}  // namespace irlpt
