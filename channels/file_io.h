// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file handling the channel files share: reading a small regular file
// whole, replacing a file atomically. (SystemReason in system_reason.h gives
// the Croatian words for why a file operation failed.)

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace irlpt {

// Writes all of `data` to `fd` (a write cut short by a signal goes on);
// false with errno set on failure.
bool WriteAll(int fd, std::string_view data);

// The folder `path` is in ("." for a bare name).
std::filesystem::path FolderOf(const std::filesystem::path& path);

// Where a write to a path goes: the file at the end of the chain of symbolic
// links at it (the path itself when it is no link). A user keeps a file
// elsewhere through a link (say, when the program's folder is read-only);
// a write replaces the file the link leads to and leaves the link alone.
struct LinkTarget {
  std::filesystem::path path;
  bool throughLink = false;
  bool exists = false;
  int err = 0;  // the chain cannot be followed (ELOOP, EACCES, ...)
  // A link to nothing: nothing is to be written in its place.
  bool dangling() const { return err == 0 && throughLink && !exists; }
};
LinkTarget FollowLinks(const std::filesystem::path& path);

enum class FileReadStatus { Read, Missing, NotRegular, TooBig, Failed };

// Reads a whole regular file of at most `maxSize` bytes into `content`. A
// FIFO or device in its place is not waited on (NotRegular). `err` gets the
// errno for Failed (EISDIR for a folder). `opened`, if given, gets the status
// of the file that was opened, once it is known to be a regular file.
FileReadStatus ReadRegularFile(const std::filesystem::path& path, std::size_t maxSize,
                               std::string& content, int& err, struct stat* opened = nullptr);

// Reads `fd` to its end into `content`: 0, EFBIG once more than `maxSize`
// bytes came (a file that grew while read), or the errno of a failed read;
// `content` is empty on failure.
int ReadToEnd(int fd, std::size_t maxSize, std::string& content);

struct ReplaceOptions {
  // The new file also takes the old one's owner and group, where the system
  // lets us (root, or a group we are in).
  bool keepOwner = false;
  // Gets the status of the new file, as it stands once renamed.
  struct stat* written = nullptr;
};

// Replaces `path` with `content` so that the file on disk is always a
// complete old or new version: a temporary file in the same folder (named
// "." + the file's name + "." + 6 characters), written, flushed to disk,
// renamed over the old one, then the folder flushed. The old file's
// permissions are kept. On failure the old file stays as it was, `err` gets
// the errno.
bool ReplaceFile(const std::filesystem::path& path, std::string_view content, int& err,
                 const ReplaceOptions& options = {});

// Removes temporaries of ReplaceFile beside `path` older than a minute,
// which no write in progress owns.
void RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace irlpt
