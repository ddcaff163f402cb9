#pragma once
// What to tell a user who may not open a device: join the device's group
// when that group may read and write it, otherwise have its permissions
// changed by a udev rule (joining root's group never helps).

#include <string>

namespace irlpt {

// `udevMatch` and `group`: the rule to suggest when no group helps, e.g.
// "SUBSYSTEM==\"gpio\"" and "gpio".
std::string PermissionRemedy(const std::string& path, const std::string& udevMatch,
                             const std::string& group);

}  // namespace irlpt
