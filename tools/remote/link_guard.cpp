// SPDX-License-Identifier: GPL-3.0-or-later
#include "link_guard.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include "system_reason.h"
#include "translated.h"

namespace irlpt::remote {

namespace {

std::string readLink(const std::string& path) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n < 0 ? std::string() : std::string(buf, std::size_t(n));
}

// `path` as one word for a shell command the user may copy.
std::string shellWord(const std::string& path) {
  if (path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                             "0123456789/._-+") == std::string::npos)
    return path;
  std::string quoted = "'";
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Why an existing `path` is left alone, and what the user can do.
std::string refusal(const std::string& path, const struct stat& st) {
  if (S_ISLNK(st.st_mode))
    return irlpt::Filled(
        irlpt::Translated("LinkGuard",
                          "%1 već postoji (simbolička veza na %2); ne prepisujem je. Ako je "
                          "ostala od ranijeg pokretanja, uklonite je (rm %3) i pokrenite program "
                          "ponovno."),
        {path, readLink(path), shellWord(path)});
  return irlpt::Filled(
      S_ISDIR(st.st_mode)
          ? irlpt::Translated("LinkGuard",
                              "%1 je mapa; ne prepisujem ga. Zadajte drugu putanju za --link.")
          : irlpt::Translated("LinkGuard",
                              "%1 već postoji i nije simbolička veza; ne prepisujem ga. Zadajte "
                              "drugu putanju za --link."),
      {path});
}

}  // namespace

std::unique_ptr<LinkGuard> LinkGuard::create(const std::string& path, const std::string& target,
                                             std::string& error) {
  // symlink() never replaces anything, so a path that appears meanwhile
  // is refused as well.
  if (symlink(target.c_str(), path.c_str()) != 0) {
    const int err = errno;
    struct stat st {};
    if (err == EEXIST && lstat(path.c_str(), &st) == 0)
      error = refusal(path, st);
    else
      error = irlpt::Filled(irlpt::Translated("LinkGuard", "ne mogu napraviti vezu %1 (%2)"),
                            {path, irlpt::SystemReason(err)});
    return nullptr;
  }
  return std::unique_ptr<LinkGuard>(new LinkGuard(path, target));
}

LinkGuard::~LinkGuard() {
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && readLink(path_) == target_)
    unlink(path_.c_str());
}

}  // namespace irlpt::remote
