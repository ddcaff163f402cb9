// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a user can do about a device they may not open: join its group when
// that is a group users are meant to join, otherwise have the device's
// permissions changed. Croatian sentences for the devices' messages.

#include <string>

namespace irlpt {

// The advice for a device the process may not read and write, e.g. "Dodajte
// se u grupu dialout (...)" or, for a device of group root, that its
// permissions must be changed by a udev rule; `ruleMatch` and `ruleGroup`
// fill in that rule's example, e.g. "SUBSYSTEM==\"gpio\"" and "gpio".
std::string PermissionRemedy(const std::string& path, const std::string& ruleMatch = {},
                             const std::string& ruleGroup = "dialout");

}  // namespace irlpt
