#include "code_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "file_io.h"

namespace irlpt {
namespace {

constexpr std::size_t kZone = 14;           // print zones start every 14 columns
constexpr std::size_t kIndexColumn = 7;     // 1-based, 7 characters wide
constexpr std::size_t kIndexWidth = 7;
constexpr std::size_t kCodeColumn = 29;     // 1-based, to the end of the line

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void PadToNextZone(std::string& s) {
  s.append(kZone - s.size() % kZone, ' ');
}

}  // namespace

std::string FormatCodeLine(int k, std::string_view code) {
  std::string line = "Dioda ";
  line += ' ';                              // sign position of the number
  line += static_cast<char>('0' + k);
  line += ' ';                              // a printed number ends with a space
  PadToNextZone(line);
  line += " Kod ";
  PadToNextZone(line);
  line += code;
  line += "\r\n";
  return line;
}

bool CodeFitsFile(std::string_view code) {
  return code.find_first_of("\r\n") == std::string_view::npos;
}

std::string FormatCodeFile(const std::array<Code, kChannels>& codes) {
  std::string out;
  for (int k = 0; k < kChannels; ++k) {
    if (codes[k] == kPlaceholderCode || !CodeFitsFile(codes[k])) continue;
    out += FormatCodeLine(k, codes[k]);
  }
  return out;
}

std::optional<CodeLine> ParseCodeLine(std::string_view line, LineBuffer& lineBuffer) {
  lineBuffer.fill(' ');
  std::memcpy(lineBuffer.data(), line.data(), std::min(line.size(), lineBuffer.size()));

  std::string_view index =
      TrimSpaces(std::string_view(lineBuffer.data() + kIndexColumn - 1, kIndexWidth));
  // A whole number 0-7 ("07" included); a blank, hand-edited or foreign line
  // names no channel and is skipped.
  if (index.empty() || index.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  while (index.size() > 1 && index.front() == '0') index.remove_prefix(1);
  if (index.size() != 1 || index[0] > '7') return std::nullopt;
  CodeLine parsed{index[0] - '0', {}};
  if (line.size() >= kCodeColumn) parsed.code.assign(line.substr(kCodeColumn - 1));
  return parsed;
}

bool ReadCodes(std::istream& in, std::array<Code, kChannels>& codes, LineBuffer& lineBuffer,
               int& i) {
  std::string line;
  while (std::getline(in, line, '\n')) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (auto parsed = ParseCodeLine(line, lineBuffer)) {
      i = parsed->channel;
      codes[i] = std::move(parsed->code);
    }
  }
  return !in.bad();
}

CodeFile::CodeFile(std::filesystem::path path) : path_(std::move(path)) {}

CodeFile::ReadStatus CodeFile::ReadAll(std::array<Code, kChannels>& codes,
                                       LineBuffer& lineBuffer, int& i, std::string* message) {
  auto fail = [&](int err) {
    readFailed_ = true;
    if (message)
      *message = "Datoteka s kodovima " + path_.string() + " postoji, ali se ne može pročitati (" +
                 FileErrorReason(err) +
                 "). Svi kanali imaju početni kod \"abcdefg\". Program tu datoteku neće "
                 "prepisati, da se kodovi u njoj ne izgube: popravite dozvole (chmod u+rw) "
                 "ili je maknite, pa ponovno pokrenite program.";
    return ReadStatus::Unreadable;
  };

  std::string content;
  int err = 0;
  switch (ReadRegularFile(path_, std::string::npos, content, err)) {
    case FileReadStatus::Missing: return ReadStatus::Missing;
    case FileReadStatus::NotRegular:
      readFailed_ = true;
      if (message)
        *message = "Datoteka s kodovima " + path_.string() +
                   " nije obična datoteka. Svi kanali imaju početni kod \"abcdefg\". "
                   "Maknite je i ponovno pokrenite program.";
      return ReadStatus::Unreadable;
    case FileReadStatus::TooBig:
    case FileReadStatus::Failed: return fail(err);
    case FileReadStatus::Read: break;
  }

  // Apply to a copy: a file is taken whole or not at all.
  std::array<Code, kChannels> loaded = codes;
  std::istringstream in(std::move(content));
  ReadCodes(in, loaded, lineBuffer, i);
  codes = std::move(loaded);
  return ReadStatus::Loaded;
}

void CodeFile::RemoveStaleTemporaries() const {
  irlpt::RemoveStaleTemporaries(path_, TemporaryPrefix());
}

std::string CodeFile::TemporaryPrefix() const { return "." + path_.filename().string() + "."; }

bool CodeFile::OpenForWriting(std::string* message) {
  open_ = true;
  if (!readFailed_) RemoveStaleTemporaries();
  if (readFailed_) {
    if (message)
      *message = "Kodovi se neće spremati u " + path_.string() +
                 ": datoteka se pri pokretanju nije mogla pročitati, pa je program ne "
                 "prepisuje, da se kodovi u njoj ne izgube. Naučeni kodovi vrijede do izlaska "
                 "iz programa. Popravite dozvole datoteke i ponovno pokrenite program.";
    return false;
  }
  std::filesystem::path dir = path_.parent_path().empty() ? "." : path_.parent_path();
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    if (message)
      *message = "U mapu " + dir.string() + " ne može se pisati (" + FileErrorReason(errno) +
                 "): naučeni kodovi vrijede samo do izlaska iz programa. Instalirajte program "
                 "u mapu u koju možete pisati (npr. cmake --install build --prefix ~/.local).";
    return false;
  }
  return true;
}

bool CodeFile::Store(const std::array<Code, kChannels>& codes, std::string* message) {
  if (readFailed_) return OpenForWriting(message);

  auto fail = [&](int err) {
    if (message)
      *message = "Kod je naučen, ali se nije mogao spremiti u " + path_.string() + " (" +
                 FileErrorReason(err) +
                 "). Vrijedi do izlaska iz programa; datoteka je ostala kakva je bila.";
    return false;
  };

  int err = 0;
  if (!ReplaceFile(path_, TemporaryPrefix(), FormatCodeFile(codes), err)) return fail(err);
  return true;
}

}  // namespace irlpt
