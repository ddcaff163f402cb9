// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_state_file.h"

#include <sys/stat.h>

#include "file_io.h"
#include "system_reason.h"
#include "translated.h"

namespace irlpt {
namespace {

constexpr std::size_t kSize = 12;  // "01001000 12\n"
const char kHex[] = "0123456789abcdef";

int Byte(const LineStates& states) {
  int b = 0;
  for (int k = 0; k < kChannels; ++k) b |= states[k] ? 1 << k : 0;
  return b;
}

}  // namespace

std::string FormatLineStates(const LineStates& states) {
  std::string out;
  for (bool on : states) out += on ? '1' : '0';
  const int b = Byte(states);
  out += ' ';
  out += kHex[b >> 4];
  out += kHex[b & 15];
  out += '\n';
  return out;
}

std::optional<LineStates> ParseLineStates(std::string_view text) {
  if (text.size() != kSize) return std::nullopt;
  LineStates states{};
  for (int k = 0; k < kChannels; ++k) {
    if (text[k] != '0' && text[k] != '1') return std::nullopt;
    states[k] = text[k] == '1';
  }
  if (FormatLineStates(states) != text) return std::nullopt;  // the check byte and the end
  return states;
}

LineStateFile::LineStateFile(std::filesystem::path path) : path_(std::move(path)) {}

std::filesystem::path LineStateFile::Beside(const std::filesystem::path& codeFile) {
  return codeFile.parent_path() / kLineStateFileName;
}

LineStateFile::ReadStatus LineStateFile::Read(LineStates& states, std::string* message) {
  states = {};
  // A write cut short (kill -9, power loss) leaves its temporary behind,
  // beside the file the states are kept in.
  const LinkTarget target = FollowLinks(path_);
  if (target.err == 0 && !target.dangling()) RemoveStaleTemporaries(target.path);
  std::string content;
  int err = 0;
  const FileReadStatus status = ReadRegularFile(path_, 64, content, err);
  if (status == FileReadStatus::Missing) return ReadStatus::Missing;
  std::optional<LineStates> read;
  if (status == FileReadStatus::Read) read = ParseLineStates(content);
  if (read) {
    states = *read;
    return ReadStatus::Loaded;
  }
  if (status == FileReadStatus::NotRegular) {
    // A FIFO or a device, in its place or through a link: nothing the
    // program wrote, and nothing it may put a file in the place of. Said
    // here once; Store then writes nothing and says nothing more.
    failing_ = true;
    if (message) *message = NotAFileText(target);
    return ReadStatus::Damaged;
  }
  if (message) {
    *message =
        status == FileReadStatus::Failed
            ? Filled(Translated("LineStateFile",
                                "Datoteka sa stanjima linija %1 ne može se pročitati (%2), pa "
                                "linije sa start=last počinju isključene. Program će je ponovno "
                                "zapisati pri prvoj promjeni."),
                     {path_.string(), SystemReason(err)})
            : Filled(Translated("LineStateFile",
                                "Datoteka sa stanjima linija %1 je oštećena, pa linije sa "
                                "start=last počinju isključene. Program će je ponovno zapisati "
                                "pri prvoj promjeni."),
                     {path_.string()});
  }
  return ReadStatus::Damaged;
}

std::string LineStateFile::NotAFileText(const LinkTarget& target) const {
  if (target.throughLink)
    return Filled(Translated("LineStateFile",
                             "Datoteka sa stanjima linija %1 je simbolička veza na %2, a to nije "
                             "obična datoteka (nego npr. FIFO ili uređaj), pa je program ne čita "
                             "i u nju ništa ne piše: linije sa start=last počinju isključene i "
                             "nakon ponovnog pokretanja neće biti kakve su sada. Neka veza vodi "
                             "na običnu datoteku ili je maknite."),
                  {path_.string(), target.path.string()});
  return Filled(Translated("LineStateFile",
                           "Datoteka sa stanjima linija %1 nije obična datoteka (nego npr. FIFO "
                           "ili uređaj), pa je program ne čita i u nju ništa ne piše: linije sa "
                           "start=last počinju isključene i nakon ponovnog pokretanja neće biti "
                           "kakve su sada. Maknite to što stoji na njezinu mjestu."),
                {path_.string()});
}

bool LineStateFile::Store(const LineStates& states, std::string* message) {
  // Through a link, the file it leads to is replaced in its own folder and
  // the link stays. A link to nothing is not followed by a write, and
  // anything but a plain file (a device, a FIFO), in its place or at the
  // end of a link, is never replaced: that would put a file in the place of
  // the node.
  const LinkTarget target = FollowLinks(path_);
  struct stat st {};
  const bool dangling = target.dangling();
  const bool special = target.err == 0 && target.exists &&
                       (::stat(target.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode));
  int err = target.err;
  if (err == 0 && !dangling && !special &&
      ReplaceFile(target.path, FormatLineStates(states), err)) {
    failing_ = false;
    return true;
  }
  if (!failing_ && message)
    *message =
        special ? NotAFileText(target)
        : dangling
            ? Filled(Translated("LineStateFile",
                                "Stanja linija ne mogu se spremiti u %1 (to je simbolička veza "
                                "na %2, a te datoteke nema): linije sa start=last nakon ponovnog "
                                "pokretanja neće biti kakve su sada. Napravite tu datoteku ili "
                                "maknite vezu."),
                     {path_.string(), target.path.string()})
            : Filled(Translated("LineStateFile",
                                "Stanja linija ne mogu se spremiti u %1 (%2): linije sa "
                                "start=last nakon ponovnog pokretanja neće biti kakve su sada. "
                                "Mapa %3 mora biti dostupna za pisanje (ili neka %4 bude veza na "
                                "datoteku u mapi u koju možete pisati)."),
                     {path_.string(), SystemReason(err), FolderOf(target.path).string(),
                      path_.filename().string()});
  failing_ = true;
  return false;
}

}  // namespace irlpt
