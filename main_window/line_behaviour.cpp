// What the channel settings make of the main window's lines: their names,
// what a matched code does, and their state at start-up.
#include "form1.h"

namespace irlpt {

void Form1::LoadSettings() {
  // Where the code file's folder is unknown, kanali.ini is not looked for
  // in any other folder (the current one): every line keeps its defaults,
  // and so no state file is written anywhere either.
  if (codeFile_.path().empty()) return;
  std::vector<std::string> messages;
  settings = ReadChannelSettings(ChannelSettingsPath(codeFile_.path()), messages);
  for (const std::string& text : messages) emit message(QString::fromStdString(text));
  for (int k = 0; k < kChannels; ++k)
    Shape1[k]->setToolTip(PlainToolTip(QString::fromStdString(settings[k].name)));
}

bool Form1::Matches(int k) const { return MatchesOwnCode(k) || MatchesOffCode(k); }

bool Form1::MatchesOwnCode(int k) const {
  if (module1_.codes[k] == received) return true;
  for (const Code& code : settings[k].codes)
    if (code == received) return true;
  return false;
}

bool Form1::MatchesOffCode(int k) const {
  for (const Code& code : settings[k].offCodes)
    if (code == received) return true;
  return false;
}

void Form1::ActOnMatch(int k) {
  const bool on = module1_.outputOn[k] != 0;
  // The line's own codes do what its mode says; an off code only switches
  // it off (a remote's separate "off" button for a line whose mode is on).
  if (!MatchesOwnCode(k)) {
    if (on) SwitchLine(k, false);
    return;
  }
  switch (settings[k].mode) {
    case LineMode::Toggle: SwitchLine(k, !on); break;
    case LineMode::On:
      if (!on) SwitchLine(k, true);
      break;
    case LineMode::Off:
      if (on) SwitchLine(k, false);
      break;
    case LineMode::Pulse:
      // Timed from before the port call, so the pulse is pulse_ms long; a
      // match during a pulse only starts its time again.
      pulse_[k].start(settings[k].pulseMs);
      if (!on) SwitchLine(k, true);
      break;
  }
}

void Form1::RequestLine(int k, bool on) {
  if (k < 0 || k >= kChannels) return;
  SwitchLine(k, on);  // which makes a pulse line's switching on a pulse
}

void Form1::RestoreStartStates() {
  bool keepStates = false;
  for (const ChannelSetting& s : settings) keepStates = keepStates || s.start == StartState::Last;
  // Without a `last` line no state file is read or written.
  LineStates last{};
  if (keepStates) {
    lineStates_.emplace(LineStateFile::Beside(codeFile_.path()));
    std::string text;
    if (lineStates_->Read(last, &text) == LineStateFile::ReadStatus::Damaged)
      emit message(QString::fromStdString(text));
  }
  for (int k = 0; k < kChannels; ++k) {
    const StartState start = settings[k].start;
    if (start != StartState::On && !(start == StartState::Last && last[k])) continue;
    // A pulse line switched on here ends as any pulse does (SwitchLine): a
    // gate's relay is never left held after a crash in mid-pulse.
    SwitchLine(k, true);
  }
  if (!keepStates) return;
  // The file now says what the lines are (those not kept were cleared), and
  // follows every change from here on, a little after it and at the end.
  connect(&*lineStates_, &LineStateKeeper::message, this, &Form1::message);
  lineStates_->Keep(CurrentLineStates());
  lineStates_->Flush();
  connect(this, &Form1::lineChanged, &*lineStates_,
          [this] { lineStates_->Keep(CurrentLineStates()); });
  connect(this, &Form1::closing, &*lineStates_, &LineStateKeeper::Flush);
}

LineStates Form1::CurrentLineStates() const {
  LineStates states{};
  for (int k = 0; k < kChannels; ++k) states[k] = module1_.outputOn[k] != 0;
  return states;
}

}  // namespace irlpt
