// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A secret's file (the MQTT password, the web page's access token): its
// first line, read the one bounded way. Only a small regular file or a pipe
// (bash's <(...), a FIFO) is read: /dev/zero or a FIFO nobody writes to must
// not hold up the start. What was read is wiped before its memory goes back.

#include <string.h>

#include <string>

namespace irlpt {

// The secret's name in the three cases the messages need, e.g. "lozinka",
// "lozinku", "lozinkom"; "pristupni ključ", "pristupni ključ", "pristupnim
// ključem".
struct SecretWords {
  const char* nominative;
  const char* accusative;
  const char* instrumental;
};

inline constexpr std::size_t kMaxSecretFile = 4096;  // a real one is a few bytes
inline constexpr int kSecretPipeWaitMs = 2000;

// The first line of `path` (without its line end) into `secret`; empty on
// success, else why not, in words to follow "opcija --x: PATH ".
std::string ReadSecretFile(const std::string& path, const SecretWords& words, std::string& secret);

// With a secret in memory the process makes no core file.
void KeepOutOfCoreFiles();

// Overwrites a secret before its memory is given back, and empties it.
// (Inline: the modules wipe what they are handed too.)
inline void Wipe(std::string& secret) {
  if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
  secret.shrink_to_fit();
}

}  // namespace irlpt
