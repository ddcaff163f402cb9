// SPDX-License-Identifier: GPL-3.0-or-later
#include "code_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "file_io.h"
#include "path_text.h"
#include "system_reason.h"
#include "translated.h"

namespace irlpt {
namespace {

namespace fs = std::filesystem;
using Table = std::array<Code, kChannels>;

// Another writer holds the lock for one rewrite (milliseconds); waiting
// longer would freeze the window.
constexpr int kLockTries = 10;
constexpr auto kLockPause = std::chrono::milliseconds(50);

std::string Shown(const fs::path& p) { return PathForMessage(p.native()); }

CodeFile::Stamp StampOf(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// One read of the whole file, checked before any byte is read.
struct Loaded {
  FileReadStatus result = FileReadStatus::Failed;
  std::string content;
  CodeFile::Stamp stamp;  // exists == false when Missing
  int err = 0;
};

Loaded Load(const fs::path& path) {
  Loaded l;
  struct stat st {};
  // It may grow while being read: still no more than the limit is taken.
  l.result =
      ReadRegularFile(path, static_cast<std::size_t>(CodeFile::kMaxSize), l.content, l.err, &st);
  if (l.result == FileReadStatus::Read) l.stamp = StampOf(st);
  return l;
}

// The advisory lock every writer of the file holds while it reads, merges
// and replaces it: flock on the folder the file is replaced in (the file
// itself is a new inode after every rewrite, and the folder needs no lock
// file left behind in it). Released when the object goes.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False only when another writer holds it for the whole bounded wait. A
  // folder that cannot be opened or locked (a write would fail there anyway,
  // or a file system without flock) is written unlocked.
  bool Acquire() {
    if (fd_ < 0) return true;
    for (int n = 0; n < kLockTries; ++n) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK && errno != EINTR) return true;
      std::this_thread::sleep_for(kLockPause);
    }
    return false;
  }

 private:
  int fd_;
};

std::string ChannelList(const std::vector<int>& channels) {
  std::string out;
  for (int k : channels) out += (out.empty() ? "D" : ", D") + std::to_string(k);
  return out;
}

}  // namespace

CodeFile::CodeFile(std::filesystem::path path) : path_(std::move(path)) {}

CodeFile CodeFile::Unavailable(std::string why) {
  CodeFile f{std::filesystem::path()};
  f.unavailable_ = std::move(why);
  return f;
}

std::string CodeFile::displayPath() const {
  return path_.empty() ? std::string("diode.dat") : Shown(path_);
}

CodeFile::ReadResult CodeFile::ReadAll() {
  const std::string shown = displayPath();
  auto result = [](ReadStatus status, CodesRead read = ReadCodes({}), std::string message = {}) {
    return ReadResult{status, std::move(read.codes), read.lastChannel, std::move(message)};
  };
  auto refuse = [&](std::string said, std::string refusal) {
    readFailed_ = true;
    refusal_ = std::move(refusal);
    return result(ReadStatus::Unreadable, ReadCodes({}), std::move(said));
  };
  auto fail = [&](int err) {
    return refuse(
        Filled(Translated("CodeFile",
                          "Datoteka s kodovima %1 postoji, ali se ne može pročitati (%2). Svi "
                          "kanali imaju početni kod \"abcdefg\". Program tu datoteku neće "
                          "prepisati, da se kodovi u njoj ne izgube: popravite dozvole (chmod "
                          "u+rw) ili je maknite, pa ponovno pokrenite program."),
               {shown, SystemReason(err)}),
        Filled(Translated("CodeFile",
                          "Kodovi se neće spremati u %1: datoteka se pri pokretanju nije mogla "
                          "pročitati, pa je program ne prepisuje, da se kodovi u njoj ne izgube. "
                          "Naučeni kodovi vrijede do izlaska iz programa. Popravite dozvole "
                          "datoteke i ponovno pokrenite program."),
               {shown}));
  };

  if (!unavailable_.empty()) return refuse(unavailable_, unavailable_);

  const LinkTarget target = FollowLinks(path_);
  if (target.err != 0) return fail(target.err);
  if (target.dangling()) {
    const std::string to = Shown(target.path);
    return refuse(
        Filled(Translated("CodeFile",
                          "Datoteka s kodovima %1 je simbolička veza na %2, a te datoteke nema. "
                          "Svi kanali imaju početni kod \"abcdefg\"; naučeni kodovi vrijede do "
                          "izlaska iz programa i ne spremaju se nikamo. Napravite datoteku "
                          "(touch %2) ili maknite vezu, pa ponovno pokrenite program."),
               {shown, to}),
        Filled(Translated("CodeFile",
                          "Kodovi se neće spremati u %1: to je simbolička veza na %2, a te "
                          "datoteke nema, pa program ne piše nikamo. Naučeni kodovi vrijede do "
                          "izlaska iz programa. Napravite datoteku (touch %2) ili maknite vezu, "
                          "pa ponovno pokrenite program."),
               {shown, to}));
  }

  Loaded file = Load(target.path);
  switch (file.result) {
    case FileReadStatus::Missing:
      known_ = Stamp{};
      return result(ReadStatus::Missing);
    case FileReadStatus::Failed:
      return fail(file.err);
    case FileReadStatus::NotRegular:
      return refuse(
          Filled(Translated("CodeFile",
                            "Datoteka s kodovima %1 nije obična datoteka. Svi kanali imaju "
                            "početni kod \"abcdefg\". Maknite je i ponovno pokrenite program."),
                 {shown}),
          Filled(Translated("CodeFile",
                            "Kodovi se neće spremati u %1: to nije obična datoteka, pa je program "
                            "ne prepisuje. Naučeni kodovi vrijede do izlaska iz programa. Maknite "
                            "je i ponovno pokrenite program."),
                 {shown}));
    case FileReadStatus::TooBig:
      return refuse(
          Filled(Translated("CodeFile",
                            "Datoteka s kodovima %1 je veća od 16 MiB (prava datoteka s kodovima "
                            "manja je od 1 KiB), pa je program nije pročitao. Svi kanali imaju "
                            "početni kod \"abcdefg\". Program tu datoteku neće prepisati, da se "
                            "ništa u njoj ne izgubi: maknite je ili zamijenite pravom, pa ponovno "
                            "pokrenite program."),
                 {shown}),
          Filled(Translated("CodeFile",
                            "Kodovi se neće spremati u %1: datoteka je veća od 16 MiB, pa je "
                            "program nije pročitao i ne prepisuje je. Naučeni kodovi vrijede do "
                            "izlaska iz programa. Maknite je i ponovno pokrenite program."),
                 {shown}));
    case FileReadStatus::Read:
      break;
  }
  known_ = file.stamp;
  return result(ReadStatus::Loaded, ReadCodes(file.content));
}

CodeFile::Reloaded CodeFile::Reload(ChannelTable& table) {
  Reloaded r;
  if (!unavailable_.empty()) {
    r.why = unavailable_;
    return r;
  }
  const LinkTarget target = FollowLinks(path_);
  if (target.err != 0) {
    r.why = SystemReason(target.err);
    return r;
  }
  if (target.dangling()) {
    r.why = Filled(Translated("CodeFile", "to je simbolička veza na %1, a te datoteke nema"),
                   {Shown(target.path)});
    return r;
  }
  Loaded file = Load(target.path);
  switch (file.result) {
    case FileReadStatus::Read:
    case FileReadStatus::Missing:  // as at start-up and in a rewrite: no codes
      break;
    case FileReadStatus::Failed:
      r.why = SystemReason(file.err);
      return r;
    case FileReadStatus::NotRegular:
      r.why = Translated("CodeFile", "to nije obična datoteka");
      return r;
    case FileReadStatus::TooBig:
      r.why = Translated("CodeFile", "datoteka je veća od 16 MiB");
      return r;
  }
  const Table theirs = ReadCodes(file.content).codes;
  for (int k = 0; k < kChannels; ++k) {
    if (theirs[k] == table.codes[k]) continue;
    if (table.captured[k]) {
      r.kept.push_back(k);
    } else {
      table.codes[k] = theirs[k];
      r.taken.push_back(k);
    }
  }
  known_ = file.stamp;
  readFailed_ = false;
  refusal_.clear();
  r.read = true;
  return r;
}

bool CodeFile::OpenForWriting(std::string* message) {
  open_ = true;
  if (!unavailable_.empty() || readFailed_) {
    if (message) *message = unavailable_.empty() ? refusal_ : unavailable_;
    return false;
  }
  const LinkTarget target = FollowLinks(path_);
  if (target.err == 0 && !target.dangling()) RemoveStaleTemporaries(target.path);
  if (target.err != 0 || target.dangling()) {
    if (message)
      *message = Filled(
          Translated("CodeFile",
                     "Kodovi se neće spremati u %1 (%2): naučeni kodovi vrijede samo do izlaska "
                     "iz programa."),
          {displayPath(),
           target.err
               ? SystemReason(target.err)
               : Filled(Translated("CodeFile", "to je simbolička veza na %1, a te datoteke nema"),
                        {Shown(target.path)})});
    return false;
  }
  const fs::path dir = FolderOf(target.path);
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    const int err = errno;
    if (message)
      *message =
          Filled(Translated("CodeFile",
                            "U mapu %1 ne može se pisati (%2): naučeni kodovi vrijede samo do "
                            "izlaska iz programa. %3"),
                 {Shown(dir), SystemReason(err),
                  target.throughLink
                      ? Filled(Translated("CodeFile",
                                          "Datoteka %1 je veza na %2: dajte si dozvolu pisanja u "
                                          "tu mapu ili neka veza vodi u mapu u koju možete "
                                          "pisati."),
                               {displayPath(), Shown(target.path)})
                      : Translated("CodeFile",
                                   "Zadajte mapu u koju možete pisati opcijom --data-dir MAPA ili "
                                   "instalirajte program u mapu u koju možete pisati (npr. cmake "
                                   "--install build --prefix ~/.local).")});
    return false;
  }
  return true;
}

bool CodeFile::Store(ChannelTable& table, std::string* message) {
  std::array<bool, kChannels> learned{};
  for (int k = 0; k < kChannels; ++k) learned[k] = table.captured[k];
  return StoreMerged(table.codes, learned, message);
}

bool CodeFile::Store(const std::array<Code, kChannels>& codes, std::string* message) {
  std::array<Code, kChannels> copy = codes;
  std::array<bool, kChannels> learned;
  learned.fill(true);
  return StoreMerged(copy, learned, message);
}

bool CodeFile::StoreMerged(std::array<Code, kChannels>& codes,
                           const std::array<bool, kChannels>& learned, std::string* message) {
  if (!unavailable_.empty() || readFailed_) return OpenForWriting(message);
  const std::string shown = displayPath();
  auto failText = [&](const std::string& why) {
    if (message)
      *message = Filled(Translated("CodeFile",
                                   "Kod je naučen, ali se nije mogao spremiti u %1 (%2). Vrijedi "
                                   "do izlaska iz programa; datoteka je ostala kakva je bila."),
                        {shown, why});
    return false;
  };
  auto fail = [&](int err) { return failText(SystemReason(err)); };

  const LinkTarget target = FollowLinks(path_);
  if (target.err != 0) return fail(target.err);
  if (target.dangling())
    return failText(Filled(Translated("CodeFile",
                                      "to je simbolička veza na %1, a te datoteke nema; program "
                                      "ne piše nikamo drugamo"),
                           {Shown(target.path)}));
  const fs::path dir = FolderOf(target.path);

  FolderLock lock(dir);
  if (!lock.Acquire()) {
    if (message)
      *message = Filled(Translated("CodeFile",
                                   "Kod je naučen, ali se nije mogao spremiti u %1: datoteku "
                                   "upravo sprema drugi program (možda drugi irlpt u istoj mapi). "
                                   "Kod vrijedi do izlaska iz programa i spremit će se s idućim "
                                   "naučenim kodom."),
                        {shown});
    return false;
  }

  // What the file holds now, under the lock.
  Loaded now = Load(target.path);
  switch (now.result) {
    case FileReadStatus::Read:
    case FileReadStatus::Missing:
      break;
    case FileReadStatus::Failed:
      return fail(now.err);
    case FileReadStatus::NotRegular:
      return failText(Translated("CodeFile", "to više nije obična datoteka"));
    case FileReadStatus::TooBig:
      return failText(Translated("CodeFile",
                                 "datoteka je u međuvremenu postala veća od 16 MiB, pa je "
                                 "program ne prepisuje"));
  }
  const bool changedOutside = known_ && *known_ != now.stamp;
  std::array<Code, kChannels> merged = codes;
  std::vector<int> overruled;  // learned here, but the file says otherwise
  if (!known_ || changedOutside) {
    const Table theirs = ReadCodes(now.content).codes;
    for (int k = 0; k < kChannels; ++k) {
      if (!learned[k])
        merged[k] = theirs[k];
      else if (theirs[k] != codes[k] && theirs[k] != kPlaceholderCode)
        overruled.push_back(k);
    }
  }

  // The file keeps its permissions (a user's 0600 stays 0600) and, where the
  // system lets us, its owner and group.
  struct stat st {};
  int err = 0;
  if (!ReplaceFile(target.path, FormatCodeFile(merged), err, {.keepOwner = true, .written = &st}))
    return fail(err);
  known_ = StampOf(st);
  codes = merged;

  if (changedOutside && message) {
    *message =
        overruled.empty()
            ? Filled(Translated("CodeFile",
                                "Datoteka %1 promijenjena je izvan programa otkad ju je program "
                                "pročitao ili spremio (ručna izmjena ili drugi irlpt u istoj "
                                "mapi). Izmjene su spojene: kanali koji u ovom pokretanju nisu "
                                "naučeni preuzeli su kodove iz datoteke."),
                     {shown})
            : Filled(Translated("CodeFile",
                                "Datoteka %1 promijenjena je izvan programa otkad ju je program "
                                "pročitao ili spremio (ručna izmjena ili drugi irlpt u istoj "
                                "mapi). Izmjene su spojene: kanali koji u ovom pokretanju nisu "
                                "naučeni preuzeli su kodove iz datoteke, a za %2, naučene u ovom "
                                "pokretanju, vrijede novi kodovi umjesto onih iz datoteke."),
                     {shown, ChannelList(overruled)});
  } else if (message) {
    message->clear();
  }
  return true;
}

}  // namespace irlpt
