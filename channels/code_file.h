// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// diode.dat on disk: reading it at start and on a reload, rewriting it
// while learning. Its format is code_format.h's.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "channel_table.h"
#include "code_format.h"

namespace irlpt {

// The file itself: read once at start-up, rewritten while the capture window
// is open. Every write replaces the whole file atomically (temporary file in
// the same folder, flushed to disk, renamed over the old one), so the file on
// disk is always a complete old or new version.
//
// A symbolic link at the path is written through: the file at the end of the
// link chain is replaced in its own folder and the link stays as it is. A
// link to nothing is never written (nor anything in its place).
//
// Several programs may write one file (two irlpt in one folder, a hand edit
// while the program runs): every rewrite holds an advisory lock (flock on the
// file's folder) and, when the file changed since this object last read or
// wrote it, takes the file's current lines for the channels not learned in
// this run, so no code anybody saved is lost.
class CodeFile {
 public:
  enum class ReadStatus { Loaded, Missing, Unreadable };

  // A file larger than this is no code file (a real one is under 1 KiB); it
  // is refused unread, as an unreadable one.
  static constexpr std::int64_t kMaxSize = 16 * 1024 * 1024;

  // `path` is bytes, as the file system takes them.
  explicit CodeFile(std::filesystem::path path);

  // A code file whose place is unknown (the program's own folder cannot be
  // found): nothing is read or written, and every attempt says `why` (UTF-8).
  static CodeFile Unavailable(std::string why);

  const std::filesystem::path& path() const { return path_; }
  // The path for a message: UTF-8, every byte that is no UTF-8 shown as U+FFFD.
  std::string displayPath() const;

  struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    // The file's codes; the placeholder for every channel it names none
    // (for all of them unless Loaded).
    CodeTable codes;
    int lastChannel = -1;  // of the file's last valid line (-1: none)
    std::string message;   // UTF-8, for Unreadable only
  };
  // Loads the codes. After Unreadable the file is never written by this
  // object, so codes nobody could read are not lost.
  ReadResult ReadAll();

  // What a reload while running (SIGHUP) found.
  struct Reloaded {
    bool read = false;  // false: the table is as it was; `why` says why (UTF-8)
    std::string why;
    std::vector<int> taken;  // channels that took a new code from the file
    std::vector<int> kept;   // learned in this run: their code stays, the file's differs
  };
  // Reads the file again and merges it as a rewrite does after an edit
  // outside: channels not learned in this run (`!captured[k]`) take the
  // file's codes (the placeholder where it names none), the others keep
  // theirs. A missing file holds no codes, as at start-up; one that cannot
  // be read, is too big or is no regular file changes nothing. A file
  // unreadable at start-up that is read now may be rewritten again: nothing
  // in it is unknown any more.
  Reloaded Reload(ChannelTable& table);

  // Starts a writing session (the capture window is loaded): clears away
  // temporaries that interrupted writes left. Returns false, with a message,
  // when writes are known to be impossible.
  bool OpenForWriting(std::string* message);

  // Rewrites the file from the table. Channels learned in this run
  // (`captured[k]`) are written as the table has them; the others take
  // what the file holds now, if it changed since this object last read or
  // wrote it (or this object never looked at it), and the table takes those
  // codes too. Returns true when the file
  // was written; `message` is then set only when the file had changed outside
  // (it says what was merged). On failure (with a message) the old file stays
  // intact and the table keeps its codes.
  bool Store(ChannelTable& table, std::string* message);

  // The same with every channel counted as learned in this run.
  bool Store(const std::array<Code, kChannels>& codes, std::string* message);

  void Close() { open_ = false; }
  bool isOpen() const { return open_; }
  bool readFailed() const { return readFailed_; }

  // What identifies one version of the file on disk.
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };

 private:
  bool StoreMerged(std::array<Code, kChannels>& codes, const std::array<bool, kChannels>& learned,
                   std::string* message);

  std::filesystem::path path_;
  bool open_ = false;
  bool readFailed_ = false;
  std::string unavailable_;     // why there is no file at all
  std::string refusal_;         // why writes are refused after the read
  std::optional<Stamp> known_;  // the version last read or written
};

}  // namespace irlpt
