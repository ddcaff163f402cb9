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
// column 29 to the end of the line. Lines end at CR LF; a bare LF is taken
// too. A line whose channel field is not a whole number 0-7 is skipped.

#include <array>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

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
class CodeFile {
 public:
  enum class ReadStatus { Loaded, Missing, Unreadable };

  explicit CodeFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // Loads the codes. On Missing or Unreadable `codes` is left as it was.
  // `message` (UTF-8) is set for Unreadable only. After Unreadable the file is
  // never written by this object, so codes nobody could read are not lost.
  ReadStatus ReadAll(std::array<Code, kChannels>& codes, LineBuffer& lineBuffer, int& i,
                     std::string* message);

  // Starts a writing session (the capture window is loaded): clears away
  // temporaries that interrupted writes left. Returns false, with a message,
  // when writes are known to be impossible.
  bool OpenForWriting(std::string* message);

  // Rewrites the file from the table. On failure the old file stays intact.
  bool Store(const std::array<Code, kChannels>& codes, std::string* message);

  void Close() { open_ = false; }
  bool isOpen() const { return open_; }
  bool readFailed() const { return readFailed_; }

 private:
  std::string TemporaryPrefix() const;
  void RemoveStaleTemporaries() const;

  std::filesystem::path path_;
  bool open_ = false;
  bool readFailed_ = false;
};

}  // namespace irlpt
