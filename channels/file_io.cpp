// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace irlpt {
namespace {

// The temporaries of a replacement of `file` beside it: hidden, and named
// after it, so that a user who finds one knows whose it is.
std::string TemporaryPrefix(const std::filesystem::path& file) {
  return "." + file.filename().string() + ".";
}

}  // namespace

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.parent_path().empty() ? "." : path.parent_path();
}

LinkTarget FollowLinks(const std::filesystem::path& start) {
  LinkTarget t{start};
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(t.path.c_str(), &st) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) t.err = errno;
      return t;
    }
    if (!S_ISLNK(st.st_mode)) {
      t.exists = true;
      return t;
    }
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = ::readlink(t.path.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<std::size_t>(n) == buf.size()) {  // (longer: changed meanwhile)
      t.err = n < 0 ? errno : ENAMETOOLONG;
      return t;
    }
    std::filesystem::path next(std::string(buf.data(), static_cast<std::size_t>(n)));
    t.path = next.is_absolute() ? next : t.path.parent_path() / next;
    t.throughLink = true;
  }
  t.err = ELOOP;
  return t;
}

FileReadStatus ReadRegularFile(const std::filesystem::path& path, std::size_t maxSize,
                               std::string& content, int& err, struct stat* opened) {
  content.clear();
  // A device is not even opened (opening one can act: a serial line's
  // control lines change, a tape rewinds). The non-blocking open keeps a
  // FIFO put in its place meanwhile from hanging the start.
  struct stat pre {};
  if (::stat(path.c_str(), &pre) == 0 && !S_ISREG(pre.st_mode) && !S_ISDIR(pre.st_mode))
    return FileReadStatus::NotRegular;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    err = errno;
    return err == ENOENT ? FileReadStatus::Missing : FileReadStatus::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    err = EISDIR;
    return dir ? FileReadStatus::Failed : FileReadStatus::NotRegular;
  }
  if (opened) *opened = st;
  if (static_cast<std::uintmax_t>(st.st_size) > maxSize) {
    ::close(fd);
    return FileReadStatus::TooBig;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const int got = ReadToEnd(fd, maxSize, content);
  ::close(fd);
  if (got == 0) return FileReadStatus::Read;
  if (got == EFBIG) return FileReadStatus::TooBig;
  err = got;
  return FileReadStatus::Failed;
}

int ReadToEnd(int fd, std::size_t maxSize, std::string& content) {
  std::vector<char> chunk(64 * 1024);
  // The chunk is cleared before its memory goes back: a file may hold a
  // secret (the MQTT password file).
  struct Clear {
    std::vector<char>& chunk;
    ~Clear() { ::explicit_bzero(chunk.data(), chunk.size()); }
  } clear{chunk};
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      content.clear();
      return err;
    }
    if (n == 0) return 0;
    content.append(chunk.data(), static_cast<std::size_t>(n));
    if (content.size() > maxSize) {  // grew while being read
      content.clear();
      return EFBIG;
    }
  }
}

bool ReplaceFile(const std::filesystem::path& path, std::string_view content, int& err,
                 const ReplaceOptions& options) {
  const std::filesystem::path dir = FolderOf(path);
  std::string tmpl = (dir / (TemporaryPrefix(path) + "XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) {
    err = errno;
    return false;
  }

  // A user's 0600 stays 0600 (set after the owner: a change of owner clears
  // the set-id bits).
  mode_t mode = 0644;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
    if (options.keepOwner && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // refused (not root, not a group we are in): the file is ours then
    }
  }
  ::fchmod(fd, mode);

  // The status is taken from the temporary: a rename keeps inode, size and time.
  if (!WriteAll(fd, content) || ::fsync(fd) != 0 ||
      (options.written && ::fstat(fd, options.written) != 0)) {
    err = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return false;
  }
  if (::close(fd) != 0 || ::rename(tmpl.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmpl.c_str());
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string temporaryPrefix = TemporaryPrefix(path);
  // A write cut short (power loss, kill -9) leaves its temporary behind. One
  // older than a minute belongs to no write still in progress.
  const auto cutoff = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != temporaryPrefix.size() + 6 ||
        name.compare(0, temporaryPrefix.size(), temporaryPrefix) != 0)
      continue;
    std::error_code e;
    if (entry.is_regular_file(e) && entry.last_write_time(e) < cutoff)
      std::filesystem::remove(entry.path(), e);
  }
}

}  // namespace irlpt
