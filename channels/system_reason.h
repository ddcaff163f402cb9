// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Croatian reasons for the system's error numbers, for the brackets of the
// program's messages: the system's own texts are English and never go into
// a message.

#include <string>

namespace irlpt {

// E.g. "disk je pun" for ENOSPC; a number without a reason of its own gives
// "greška sustava N" (N as in errno), so a message is never empty.
std::string SystemReason(int err);

}  // namespace irlpt
