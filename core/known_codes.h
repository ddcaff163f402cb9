// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remote's keys the program knows: each line's learned code (not the
// placeholder of a line never learned) and its codes= and off_codes= of
// kanali.ini, each once, in line order, then the codes kanali.ini's [names]
// names and no line holds (a key for Home Assistant's automations alone);
// and the codes' names. The engine keeps them up to date (after start-up, a
// learn, a capture session, a reload) and says when they changed; a face
// announces them (MQTT's device triggers) and shows a code's name (the page,
// <prefix>/received) without working them out itself.

#include <QObject>
#include <vector>

#include "channel_settings.h"
#include "channel_table.h"

namespace irlpt {

class KnownCodes : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  const std::vector<Code>& codes() const { return codes_; }
  // A code's name from [names]; empty for a code without one.
  std::string name(const Code& code) const {
    const auto it = names_.find(code);
    return it == names_.end() ? std::string() : it->second;
  }
  // Works them out again from the table and the settings; `changed` if they
  // differ from before.
  void update(const ChannelTable& table, const ChannelSettings& settings);

 signals:
  void changed();

 private:
  std::vector<Code> codes_;
  CodeNames names_;
};

}  // namespace irlpt
