// SPDX-License-Identifier: GPL-3.0-or-later
#include "hid_relay_discovery.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace irlpt {
namespace {

// A uevent file is a few hundred bytes; more is not one.
constexpr std::size_t kMaxUevent = 4096;

std::string ReadSmallFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(kMaxUevent, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return text;
}

// hidraw2 before hidraw10.
unsigned long Number(const std::string& name) {
  const std::size_t digits = name.find_first_of("0123456789");
  return digits == std::string::npos ? 0 : std::strtoul(name.c_str() + digits, nullptr, 10);
}

}  // namespace

HidDiscovery FindHidRelayBoards(const HidRelayPlaces& places, HidRaw& raw,
                                const std::set<std::string>& skip) {
  namespace fs = std::filesystem;
  HidDiscovery found;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(places.sysfs) / "class/hidraw", ec), end;
       !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return Number(a) != Number(b) ? Number(a) < Number(b) : a < b;
  });
  for (const std::string& name : names) {
    const fs::path device = fs::path(places.sysfs) / "class/hidraw" / name / "device";
    const auto id = hid_relay::ParseUevent(ReadSmallFile(device / "uevent"));
    if (!id || !id->isRelayBoardId()) continue;
    FoundHidBoard board;
    board.node = places.dev + "/" + name;
    board.name = id->name;
    board.relays = hid_relay::RelayCount(id->name);
    std::error_code noLink;
    board.hidDevice = fs::canonical(device, noLink).filename().string();
    if (board.relays == 0) {
      found.others.push_back(id->name.empty() ? board.node : id->name);
      continue;
    }
    const int fd = skip.count(board.hidDevice) ? -ETIMEDOUT : raw.open(board.node);
    if (fd < 0) {
      board.error = -fd;
    } else {
      hid_relay::Report report{};
      board.error = raw.getFeature(fd, report);
      if (board.error == 0) board.serial = hid_relay::ParseState(report).serial;
      raw.close(fd);
    }
    found.boards.push_back(std::move(board));
  }
  return found;
}

}  // namespace irlpt
