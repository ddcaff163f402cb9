// SPDX-License-Identifier: GPL-3.0-or-later
// --link PATH: a symbolic link to the pty that lives as long as we do.
#pragma once

#include <memory>
#include <string>

namespace irlpt::remote {

class LinkGuard {
 public:
  // Makes `path` a symlink to `target`. Whatever is at `path` already is
  // left alone, a symlink too (one left by a run that was killed may point
  // at a terminal someone else now has): then, as for any other failure,
  // nullptr and in `error` a Croatian line that says what to do.
  static std::unique_ptr<LinkGuard> create(const std::string& path, const std::string& target,
                                           std::string& error);
  // Removes the link, unless it has been replaced by something else.
  ~LinkGuard();

  const std::string& path() const { return path_; }

 private:
  LinkGuard(std::string path, std::string target)
      : path_(std::move(path)), target_(std::move(target)) {}
  std::string path_, target_;
};

}  // namespace irlpt::remote
