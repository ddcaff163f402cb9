// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remote's keys the program knows: each line's learned code (not the
// placeholder of a line never learned) and its codes= and off_codes= of
// kanali.ini, each once, in line order. The engine keeps them up to date
// (after start-up, a learn, a capture session, a reload) and says when they
// changed; a face announces them (MQTT's device triggers) without working
// them out itself.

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
  // Works them out again from the table and the settings; `changed` if they
  // differ from before.
  void update(const ChannelTable& table, const ChannelSettings& settings);

 signals:
  void changed();

 private:
  std::vector<Code> codes_;
};

}  // namespace irlpt
