// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names on Linux are bytes; messages are UTF-8. A path is kept as its
// bytes for every file call and turned into text only to be shown.

#include <string>
#include <string_view>

namespace irlpt {

// `bytes` as UTF-8 text: valid UTF-8 sequences are kept, every byte that is
// not part of one is shown as U+FFFD, so a Latin-1 folder name from an old
// USB stick still shows where it is.
std::string PathForMessage(std::string_view bytes);

}  // namespace irlpt
