// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// diode.dat: the learned codes, one fixed-column text line per channel.
//
//   columns 1-6   "Dioda "
//   column  7     space (sign of the number)
//   column  8     channel number, one digit
//   columns 9-14  spaces
//   columns 15-19 " Kod "
//   columns 20-28 spaces
//   column  29 on the code, byte for byte, up to the end of the line
//   CR LF
//
// The reader takes the channel number from columns 7-13 and the code from
// column 29 to the end of the line. Lines end at CR LF; a bare LF or a bare
// CR (files from old editors) ends a line too. A line whose channel field is
// not a whole number 0-7 is skipped.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "module1.h"

namespace irlpt {

inline constexpr std::size_t kLineBufferSize = 80;
using LineBuffer = std::array<char, kLineBufferSize>;

// The line (with CR LF) that keeps `code` for channel k (0-7).
std::string FormatCodeLine(int k, std::string_view code);

// Whether a code survives the line layout: it must hold no CR and no LF.
bool CodeFitsFile(std::string_view code);

// The whole file for a table: a line for every channel, in channel order,
// whose code is not the placeholder and fits the layout.
std::string FormatCodeFile(const std::array<Code, kChannels>& codes);

struct CodeLine {
  int channel;
  Code code;
};

// One line without its line end. `lineBuffer` receives the line cut or padded
// with spaces to 80 characters, as the channel field is read from it.
std::optional<CodeLine> ParseCodeLine(std::string_view line, LineBuffer& lineBuffer);

// Applies every valid line of `in` to `codes` in file order; `i` is left at
// the channel of the last applied line. Returns false on a read error.
bool ReadCodes(std::istream& in, std::array<Code, kChannels>& codes, LineBuffer& lineBuffer,
               int& i);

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

  // Loads the codes. On Missing or Unreadable `codes` is left as it was.
  // `message` (UTF-8) is set for Unreadable only. After Unreadable the file is
  // never written by this object, so codes nobody could read are not lost.
  ReadStatus ReadAll(std::array<Code, kChannels>& codes, LineBuffer& lineBuffer, int& i,
                     std::string* message);

  // What a reload while running (SIGHUP) found.
  struct Reloaded {
    bool read = false;  // false: the table is as it was; `why` says why (UTF-8)
    std::string why;
    std::vector<int> taken;  // channels that took a new code from the file
    std::vector<int> kept;   // learned in this run: their code stays, the file's differs
  };
  // Reads the file again and merges it as a rewrite does after an edit
  // outside: channels not learned in this run (`captured[k] != 1`) take the
  // file's codes (the placeholder where it names none), the others keep
  // theirs. A missing file holds no codes, as at start-up; one that cannot
  // be read, is too big or is no regular file changes nothing. A file
  // unreadable at start-up that is read now may be rewritten again: nothing
  // in it is unknown any more.
  Reloaded Reload(Module1& module1);

  // Starts a writing session (the capture window is loaded): clears away
  // temporaries that interrupted writes left. Returns false, with a message,
  // when writes are known to be impossible.
  bool OpenForWriting(std::string* message);

  // Rewrites the file from the table. Channels learned in this run
  // (`captured[k] == 1`) are written as the table has them; the others take
  // what the file holds now, if it changed since this object last read or
  // wrote it (or this object never looked at it), and the table takes those
  // codes too. Returns true when the file
  // was written; `message` is then set only when the file had changed outside
  // (it says what was merged). On failure (with a message) the old file stays
  // intact and the table keeps its codes.
  bool Store(Module1& module1, std::string* message);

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
  std::string unavailable_;         // why there is no file at all
  std::string refusal_;             // why writes are refused after the read
  std::optional<Stamp> known_;      // the version last read or written
};

}  // namespace irlpt
