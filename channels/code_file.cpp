#include "code_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <vector>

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

std::string Reason(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "nema dozvole";
    case EISDIR: return "to je mapa, a ne datoteka";
    case EROFS: return "datotečni sustav je samo za čitanje";
    case ENOSPC: return "disk je pun";
    case EDQUOT: return "prekoračena je kvota diska";
    case EFBIG: return "datoteka je prevelika za ograničenje sustava";
    case EIO: return "greška ulaza/izlaza na disku";
    case ENOENT: return "mapa ne postoji";
    default: return std::strerror(err);
  }
}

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
                 Reason(err) +
                 "). Svi kanali imaju početni kod \"abcdefg\". Program tu datoteku neće "
                 "prepisati, da se kodovi u njoj ne izgube: popravite dozvole (chmod u+rw) "
                 "ili je maknite, pa ponovno pokrenite program.";
    return ReadStatus::Unreadable;
  };

  // Non-blocking open, so a FIFO in its place cannot hang the start.
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    return fail(errno);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    if (err == EINVAL) {
      readFailed_ = true;
      if (message)
        *message = "Datoteka s kodovima " + path_.string() +
                   " nije obična datoteka. Svi kanali imaju početni kod \"abcdefg\". "
                   "Maknite je i ponovno pokrenite program.";
      return ReadStatus::Unreadable;
    }
    return fail(err);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  std::string content;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(err);
    }
    if (n == 0) break;
    content.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);

  // Apply to a copy: a file is taken whole or not at all.
  std::array<Code, kChannels> loaded = codes;
  std::istringstream in(std::move(content));
  ReadCodes(in, loaded, lineBuffer, i);
  codes = std::move(loaded);
  return ReadStatus::Loaded;
}

void CodeFile::RemoveStaleTemporaries() const {
  // A write cut short (power loss, kill -9) leaves its temporary behind. One
  // older than a minute belongs to no write still in progress.
  std::filesystem::path dir = path_.parent_path().empty() ? "." : path_.parent_path();
  const std::string prefix = TemporaryPrefix();
  const auto cutoff = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code e;
    if (entry.is_regular_file(e) && entry.last_write_time(e) < cutoff)
      std::filesystem::remove(entry.path(), e);
  }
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
      *message = "U mapu " + dir.string() + " ne može se pisati (" + Reason(errno) +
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
                 Reason(err) +
                 "). Vrijedi do izlaska iz programa; datoteka je ostala kakva je bila.";
    return false;
  };

  std::filesystem::path dir = path_.parent_path().empty() ? "." : path_.parent_path();
  std::string tmpl = (dir / (TemporaryPrefix() + "XXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return fail(errno);

  mode_t mode = 0644;
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) mode = st.st_mode & 07777;
  ::fchmod(fd, mode);

  std::string content = FormatCodeFile(codes);
  if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
    int err = errno;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return fail(err);
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return fail(err);
  }
  if (::rename(tmpl.c_str(), path_.c_str()) != 0) {
    int err = errno;
    ::unlink(tmpl.c_str());
    return fail(err);
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace irlpt
