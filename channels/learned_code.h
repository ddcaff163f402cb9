// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeping a newly learned code, the same for every way of learning one (the
// capture window, or learning without a screen): into the channel table at
// once, the channel marked captured, and diode.dat rewritten.

#include <string>
#include <vector>

#include "channel_table.h"
#include "code_file.h"

namespace irlpt {

// Line k (0-7) gets `code`. Returns what the user must be told (UTF-8): a
// code the file cannot hold, a failed write. Nothing is written when the
// code file could not be read at start (its codes are not to be lost).
std::vector<std::string> KeepLearnedCode(ChannelTable& table, CodeFile& codeFile, int k,
                                         const Code& code);

}  // namespace irlpt
