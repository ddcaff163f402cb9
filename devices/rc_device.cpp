// SPDX-License-Identifier: GPL-3.0-or-later
#include "rc_device.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/lirc.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace irlpt {
namespace fs = std::filesystem;
namespace {

RcOpened Refused(RcRefusal refusal, int error = 0, std::string what = {}) {
  RcOpened r;
  r.refusal = refusal;
  r.error = error;
  r.what = std::move(what);
  return r;
}

RcRefusal OpenFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return RcRefusal::Missing;
    case EACCES:
    case EPERM:
      return RcRefusal::Permission;
    default:
      return RcRefusal::Other;
  }
}

// The number after `prefix` in a name such as "rc12", if that is all of it.
std::optional<unsigned long> Numbered(const std::string& name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  const std::string digits = name.substr(prefix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
    return std::nullopt;
  return std::stoul(digits);
}

// The entries of `dir` named prefix<N>, by N.
std::vector<std::string> NumberedEntries(const fs::path& dir, std::string_view prefix) {
  std::vector<std::pair<unsigned long, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (auto n = Numbered(it->path().filename().string(), prefix))
      found.emplace_back(*n, it->path().filename().string());
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [n, name] : found) names.push_back(std::move(name));
  return names;
}

// The event device below an rc device's folder: rcK/inputM/eventJ.
std::string EventDeviceIn(const fs::path& rcDir) {
  for (const std::string& input : NumberedEntries(rcDir, "input"))
    for (const std::string& event : NumberedEntries(rcDir / input, "event"))
      return "/dev/input/" + event;
  return {};
}

std::string UeventValue(const fs::path& dir, std::string_view key) {
  std::ifstream in(dir / "uevent");
  std::string line;
  while (std::getline(in, line))
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
        line[key.size()] == '=')
      return line.substr(key.size() + 1);
  return {};
}

// Whether the input device on `fd` reports MSC_SCAN.
bool ReportsScancodes(int fd) {
  unsigned long msc[(MSC_MAX + CHAR_BIT * sizeof(long)) / (CHAR_BIT * sizeof(long))] = {};
  if (::ioctl(fd, EVIOCGBIT(EV_MSC, sizeof msc), msc) < 0) return false;
  constexpr unsigned kBits = CHAR_BIT * sizeof(long);
  return (msc[MSC_SCAN / kBits] >> (MSC_SCAN % kBits)) & 1u;
}

std::string MajorMinor(dev_t device) {
  return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// Whether the receiver of `device` decodes no protocol (a receiver not found
// in sysfs is given the benefit of the doubt).
void LookAtProtocols(dev_t device, RcOpened& opened) {
  opened.rcDir = RcDirOf(MajorMinor(device));
  if (opened.rcDir.empty()) return;
  std::ifstream in(fs::path(opened.rcDir) / "protocols");
  std::string text;
  if (!in || !std::getline(in, text)) return;
  opened.noProtocols = EnabledProtocols(text).empty();
}

// Grabs the LIRC device's input device beside it, if it has one (found by
// the device's number, so a link to /dev/lirc0 finds it too).
void GrabSibling(dev_t device, RcOpened& opened) {
  const std::string input = InputBesideLirc(MajorMinor(device));
  if (input.empty()) return;
  opened.grabbed = input;
  const int fd = ::open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    opened.grabError = errno;
    return;
  }
  if (::ioctl(fd, EVIOCGRAB, 1) != 0) {
    opened.grabError = errno;
    ::close(fd);
    return;
  }
  opened.grabbedFd = fd;
}

}  // namespace

bool RcRefusalPasses(RcRefusal refusal) {
  switch (refusal) {
    case RcRefusal::Missing:
    case RcRefusal::Permission:
    case RcRefusal::Busy:
    case RcRefusal::Other:
      return true;
    default:
      return false;
  }
}

RcOpened OpenRcDevice(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return Refused(OpenFailure(errno), errno);
  // Nothing a receiver could be on; a FIFO is never opened, so nothing waits on it.
  if (!S_ISCHR(st.st_mode))
    return Refused(RcRefusal::NotDevice, 0,
                   S_ISDIR(st.st_mode)    ? "folder"
                   : S_ISFIFO(st.st_mode) ? "fifo"
                   : S_ISSOCK(st.st_mode) ? "socket"
                                          : "file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Refused(OpenFailure(errno), errno);
  RcOpened opened;
  opened.fd = fd;
  std::uint32_t features = 0;
  if (::ioctl(fd, LIRC_GET_FEATURES, &features) == 0) {
    std::uint32_t mode = LIRC_MODE_SCANCODE;
    if (!(features & LIRC_CAN_REC_SCANCODE) || ::ioctl(fd, LIRC_SET_REC_MODE, &mode) != 0) {
      ::close(fd);
      return Refused(RcRefusal::NoScancodeMode);
    }
    opened.kind = RcKind::LircScancode;
    GrabSibling(st.st_rdev, opened);
    LookAtProtocols(st.st_rdev, opened);
    return opened;
  }
  int version = 0;
  if (::ioctl(fd, EVIOCGVERSION, &version) == 0) {
    if (!ReportsScancodes(fd)) {
      ::close(fd);
      return Refused(RcRefusal::NoScanInput);
    }
    if (::ioctl(fd, EVIOCGRAB, 1) != 0) {
      const int error = errno;
      ::close(fd);
      return Refused(error == EBUSY ? RcRefusal::Busy : RcRefusal::Other, error);
    }
    opened.kind = RcKind::InputEvents;
    LookAtProtocols(st.st_rdev, opened);
    return opened;
  }
  ::close(fd);
  return Refused(RcRefusal::NotIr);
}

void CloseRcDevice(RcOpened& opened) {
  if (opened.fd >= 0) ::close(opened.fd);
  if (opened.grabbedFd >= 0) ::close(opened.grabbedFd);  // the grab ends with it
  opened.fd = opened.grabbedFd = -1;
}

RcFound FindRcDevice(const std::string& sysClassRc) {
  for (const std::string& rc : NumberedEntries(sysClassRc, "rc")) {
    const fs::path dir = fs::path(sysClassRc) / rc;
    RcFound found{{}, rc, UeventValue(dir, "DEV_NAME")};
    if (found.label.empty()) found.label = UeventValue(dir, "DRV_NAME");
    const std::vector<std::string> lirc = NumberedEntries(dir, "lirc");
    found.device = lirc.empty() ? EventDeviceIn(dir) : "/dev/" + lirc.front();
    if (!found.device.empty()) return found;
  }
  return {};
}

std::vector<std::string> EnabledProtocols(std::string_view protocolsFile) {
  std::vector<std::string> enabled;
  for (std::size_t open = protocolsFile.find('['); open != std::string_view::npos;
       open = protocolsFile.find('[', open + 1)) {
    const std::size_t close = protocolsFile.find(']', open);
    if (close == std::string_view::npos) break;
    const std::string name(protocolsFile.substr(open + 1, close - open - 1));
    if (!name.empty() && name != "lirc") enabled.push_back(name);
  }
  return enabled;
}

std::string RcDirOf(const std::string& majorMinor, const std::string& sysDevChar) {
  std::error_code ec;
  fs::path dir = fs::canonical(fs::path(sysDevChar) / majorMinor, ec);
  if (ec) return {};
  // lircN's parent, or eventJ's parent's parent: the folder rcK.
  for (int up = 0; up < 3 && dir.has_parent_path(); ++up) {
    dir = dir.parent_path();
    if (Numbered(dir.filename().string(), "rc")) return dir.string();
  }
  return {};
}

std::string InputBesideLirc(const std::string& majorMinor, const std::string& sysDevChar) {
  const std::string rc = RcDirOf(majorMinor, sysDevChar);
  return rc.empty() ? std::string() : EventDeviceIn(rc);
}

}  // namespace irlpt
