// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page: its HTML is made here from the lines' present state, so that
// it reads without JavaScript; page.js (compiled in, as page.css is) then
// follows the event stream and sends the buttons' requests. Nothing is
// fetched from anywhere else.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "channel_table.h"

namespace irlpt::http {

// One device's state for the status panel; `device` empty: none in use.
struct Device {
  QString device;
  bool ok = false;
  QString text;  // said for the user, e.g. "otvoren"
  bool operator==(const Device&) const = default;
};
struct Devices {
  Device receiver, outputs, broker;
  // lircd's connection, only for a receiver it feeds (--lirc); else none.
  Device lircd;
  bool operator==(const Devices&) const = default;
};

struct PageState {
  QStringList names, modes;  // names: Lines::name, never empty
  std::array<bool, kChannels> on{}, named{};
  std::optional<int> learning;
  Devices status;
  QStringList messages;
  bool loggedIn = false;  // a token is in use: the page offers to log out
  QString host;           // the machine's name
  QString outputs;        // the device the lines drive ("paralelni port /dev/parport0")
};

// The newest this many messages are shown.
inline constexpr int kPageMessages = 20;

QByteArray MainPage(const PageState& state);
QByteArray LoginPage(const QString& error);

struct Asset {
  QByteArray bytes, type;
};
// /page.js, /page.css, /favicon.svg; nullopt for any other path.
std::optional<Asset> PageAsset(const QString& path);

// The page's Content-Security-Policy: its own files only.
inline constexpr char kContentSecurityPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
    "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

}  // namespace irlpt::http
