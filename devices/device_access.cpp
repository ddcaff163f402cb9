// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_access.h"

#include "translated.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>
#include <vector>

namespace irlpt {
namespace {

// Groups Debian and its relatives give serial, parallel and GPIO devices to
// so that users may join them, and irlpt, which the package's udev rules
// give the HID relay boards and IR receivers to; any other group (root, tty,
// shadow, ...) is not one to join for a device.
constexpr std::array<std::string_view, 5> kDeviceGroups = {"dialout", "uucp", "lp", "gpio",
                                                           "irlpt"};

bool InGroup(gid_t gid) {
  if (::getegid() == gid) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(n));
  const int got = ::getgroups(n, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[static_cast<std::size_t>(i)] == gid) return true;
  return false;
}

}  // namespace

std::string PermissionRemedy(const std::string& path, const std::string& ruleMatch,
                             const std::string& ruleGroup) {
  struct stat st {};
  std::string group;
  if (::stat(path.c_str(), &st) == 0)
    if (const struct group* g = ::getgrgid(st.st_gid)) group = g->gr_name;
  bool joinable = false;
  for (std::string_view g : kDeviceGroups) joinable |= group == g;
  // Joining helps only where the group itself may read and write.
  joinable &= (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  if (joinable && !InGroup(st.st_gid))
    return Filled(Translated("DeviceAccess",
                             "Dodajte se u grupu %1 (sudo usermod -aG %1 $USER), "
                             "odjavite se i ponovno prijavite."),
                  {group});
  // Already in the group (its members may not write), or a group nobody
  // should join for this: the device itself must allow it.
  return Filled(Translated("DeviceAccess",
                           "Dozvole uređaja treba promijeniti tako da ga grupa korisnika smije "
                           "čitati i pisati, trajno pravilom udev (npr. %1GROUP=\"%2\", "
                           "MODE=\"0660\" u /etc/udev/rules.d/), pa se dodati u tu grupu."),
                {ruleMatch.empty() ? "" : ruleMatch + ", ", ruleGroup});
}

}  // namespace irlpt
