// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// USB HID relay boards without hardware: a sysfs tree of their own in a
// temporary folder (class/hidraw/hidrawN/device/uevent, as the kernel writes
// it) and a HidRaw whose boards behave as the boards' firmware does (the
// feature report's commands, the state and serial read back), each open
// descriptor a real pipe so that the event loop can watch it and see the
// board go (its write end closed at the unplug, as the kernel wakes a
// hidraw reader of a device removed).

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "hid_raw.h"
#include "hid_relay_discovery.h"

namespace irlpt::test {

struct FakeHidBoard {
  std::string serial;
  int relays = 8;
  std::uint8_t state = 0;
  std::uint8_t stuck = 0;  // relays that do not move (a dead relay)
  bool gone = false;
  bool hangs = false;                   // attached, but its control transfers time out
  int asked = 0;                        // get feature reports taken
  std::vector<hid_relay::Report> sets;  // every set feature report taken
  std::vector<int> writeEnds;           // of the pipes handed out for it
};

class FakeHidRaw : public HidRaw {
 public:
  std::map<std::string, std::shared_ptr<FakeHidBoard>> boards;  // by device node
  std::map<std::string, int> openErrors;                        // node: errno of open
  int opened = 0;

  int open(const std::string& path) override {
    if (auto e = openErrors.find(path); e != openErrors.end()) return -e->second;
    auto it = boards.find(path);
    if (it == boards.end() || it->second->gone) return -ENOENT;
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -errno;
    open_[ends[0]] = {it->second, ends[1]};
    it->second->writeEnds.push_back(ends[1]);
    ++opened;
    return ends[0];
  }
  int getFeature(int fd, hid_relay::Report& r) override {
    FakeHidBoard* b = board(fd);
    if (!b) return ENODEV;
    ++b->asked;
    if (b->hangs) return ETIMEDOUT;
    r.fill(0);
    for (std::size_t i = 0; i < b->serial.size() && i < 5; ++i)
      r[1 + i] = static_cast<std::uint8_t>(b->serial[i]);
    r[8] = b->state;
    return 0;
  }
  int setFeature(int fd, const hid_relay::Report& r) override {
    FakeHidBoard* b = board(fd);
    if (!b) return ENODEV;
    if (b->hangs) return ETIMEDOUT;
    b->sets.push_back(r);
    const auto all = static_cast<std::uint8_t>((1u << b->relays) - 1);
    std::uint8_t next = b->state;
    const int n = r[2];
    if (r[1] == hid_relay::kAllOn) next = all;
    if (r[1] == hid_relay::kAllOff) next = 0;
    if (r[1] == hid_relay::kOn && n >= 1 && n <= b->relays) next |= 1u << (n - 1);
    if (r[1] == hid_relay::kOff && n >= 1 && n <= b->relays) next &= ~(1u << (n - 1));
    b->state = static_cast<std::uint8_t>((next & ~b->stuck) | (b->state & b->stuck));
    return 0;
  }
  int drain(int fd) override {
    if (!board(fd)) return ENODEV;
    char c;
    while (::read(fd, &c, 1) > 0) {
    }
    return 0;
  }
  void close(int fd) override {
    open_.erase(fd);
    ::close(fd);
  }
  ~FakeHidRaw() override {
    for (auto& [fd, held] : open_) ::close(fd);
    for (auto& [node, b] : boards)
      for (int w : b->writeEnds) ::close(w);
  }

 private:
  FakeHidBoard* board(int fd) {
    auto it = open_.find(fd);
    return it == open_.end() || it->second.board->gone ? nullptr : it->second.board.get();
  }
  struct Held {
    std::shared_ptr<FakeHidBoard> board;
    int writeEnd;
  };
  std::map<int, Held> open_;
};

// The sysfs tree and /dev of the fake boards, in a temporary folder.
class FakeHidSystem {
 public:
  FakeHidSystem() {
    places.sysfs = dir.filePath("sys").toStdString();
    places.dev = dir.filePath("dev").toStdString();
    QDir().mkpath(dir.filePath("sys/class/hidraw"));
    QDir().mkpath(dir.filePath("dev"));
  }

  // A hidraw device `n` with this uevent file; returns its node. Its
  // "device" links to the HID device, named anew at each plug as the
  // kernel's are.
  std::string addDevice(int n, const std::string& uevent) {
    const std::string name = "hidraw" + std::to_string(n);
    const std::string hid = places.sysfs + "/devices/0003:16C0:05DF." + std::to_string(++plugs_);
    QDir().mkpath(QString::fromStdString(hid));
    QDir().mkpath(QString::fromStdString(places.sysfs + "/class/hidraw/" + name));
    std::filesystem::create_directory_symlink(hid,
                                              places.sysfs + "/class/hidraw/" + name + "/device");
    std::ofstream(hid + "/uevent") << uevent;
    const std::string node = places.dev + "/" + name;
    std::ofstream(node).flush();
    return node;
  }
  static std::string Uevent(const std::string& hidName,
                            const std::string& id = "0003:000016C0:000005DF") {
    return "DRIVER=hid-generic\nHID_ID=" + id + "\nHID_NAME=" + hidName +
           "\nHID_PHYS=usb-0000:00:14.0-2/input0\nHID_UNIQ=\nMODALIAS=hid:b0003g0001v000016C0"
           "p000005DF\n";
  }
  // A relay board plugged in as hidraw`n`.
  std::shared_ptr<FakeHidBoard> plug(int n, const std::string& serial, int relays,
                                     std::uint8_t state = 0) {
    const std::string node =
        addDevice(n, Uevent("www.dcttech.com USBRelay" + std::to_string(relays)));
    auto b = std::make_shared<FakeHidBoard>();
    b->serial = serial;
    b->relays = relays;
    b->state = state;
    raw->boards[node] = b;
    return b;
  }
  void unplug(int n) {
    const std::string name = "hidraw" + std::to_string(n);
    QDir(QString::fromStdString(places.sysfs + "/class/hidraw/" + name)).removeRecursively();
    ::unlink((places.dev + "/" + name).c_str());
    const auto it = raw->boards.find(places.dev + "/" + name);
    if (it == raw->boards.end()) return;
    it->second->gone = true;
    for (int w : it->second->writeEnds) ::close(w);
    it->second->writeEnds.clear();
    raw->boards.erase(it);
  }
  std::string node(int n) const { return places.dev + "/hidraw" + std::to_string(n); }

  // The HidRaw for a register, which owns it; `raw` stays usable meanwhile.
  std::unique_ptr<HidRaw> takeRaw() { return std::move(owned_); }

  QTemporaryDir dir;
  HidRelayPlaces places;

 private:
  std::unique_ptr<FakeHidRaw> owned_ = std::make_unique<FakeHidRaw>();
  int plugs_ = 0;

 public:
  FakeHidRaw* raw = owned_.get();
};

}  // namespace irlpt::test
