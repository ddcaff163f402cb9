// SPDX-License-Identifier: GPL-3.0-or-later
#include "secret_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "file_io.h"
#include "system_reason.h"
#include "translated.h"

namespace irlpt {
namespace {

// `text` (in the language in use) with %N, %A and %I replaced by the
// secret's name in that case, also in the language in use (the callers mark
// the names with IRLPT_NOOP("SecretFile", ...)). %1 ... stay for Filled().
std::string Words(const std::string& text, const SecretWords& w) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const char* word = text[i] != '%' ? nullptr
                       : next == 'N'  ? w.nominative
                       : next == 'A'  ? w.accusative
                       : next == 'I'  ? w.instrumental
                                      : nullptr;
    if (!word) {
      out += text[i];
      continue;
    }
    out += Translated("SecretFile", word);
    ++i;
  }
  return out;
}

std::string CannotRead(int err) {
  return Filled(Translated("SecretFile", "ne može se pročitati (%1)"), {SystemReason(err)});
}

// A pipe in the file's place: what its writer sends up to the first line's
// end, waited for at most kSecretPipeWaitMs, never for a writer that is not
// there. Empty on success, else the reason.
std::string ReadSecretPipe(const std::string& path, const SecretWords& w, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return Filled(Translated("SecretFile", "ne može se otvoriti (%1)"), {SystemReason(errno)});
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kSecretPipeWaitMs);
  char buf[512];
  std::string why;
  for (bool first = true;; first = false) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      content.append(buf, static_cast<std::size_t>(n));
      if (content.size() > kMaxSecretFile)
        why = Words(Translated("SecretFile", "šalje više od 4 KiB: to nije %N"), w);
      if (!why.empty() || content.find('\n') != std::string::npos) break;
      continue;
    }
    if (n == 0) {  // the writer is done, or (at once) there is none
      if (first)
        why = Words(Translated("SecretFile",
                               "je cijev (FIFO) u koju nitko ne piše: %A treba upisati dok je "
                               "irlpt čita"),
                    w);
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      why = CannotRead(errno);
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      why = Filled(Words(Translated("SecretFile", "je cijev kroz koju %N nije stigla u %1 s"), w),
                   {std::to_string(kSecretPipeWaitMs / 1000)});
      break;
    }
  }
  ::explicit_bzero(buf, sizeof buf);
  ::close(fd);
  return why;
}

}  // namespace

std::string ReadSecretFile(const std::string& path, const SecretWords& w, std::string& secret) {
  std::string content, why;
  int err = 0;
  struct stat st {};
  switch (ReadRegularFile(path, kMaxSecretFile, content, err)) {
    case FileReadStatus::Read:
      break;
    case FileReadStatus::Missing:
      why = Translated("SecretFile", "ne postoji");
      break;
    case FileReadStatus::TooBig:
      why = Words(Translated("SecretFile",
                             "veća je od 4 KiB: to nije datoteka s %I (%N je njezin prvi redak)"),
                  w);
      break;
    case FileReadStatus::Failed:
      why = CannotRead(err);
      break;
    case FileReadStatus::NotRegular:
      if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        why = ReadSecretPipe(path, w, content);
      else
        why = Words(Translated("SecretFile",
                               "nije obična datoteka (nego uređaj ili utičnica): %N je prvi "
                               "redak obične datoteke"),
                    w);
      break;
  }
  if (why.empty() && content.empty())
    why = Words(Translated("SecretFile", "je prazna (%N je njezin prvi redak)"), w);
  if (why.empty()) {
    secret = content.substr(0, content.find('\n'));
    if (secret.ends_with('\r')) secret.pop_back();
  }
  ::explicit_bzero(content.data(), content.size());
  return why;
}

void KeepOutOfCoreFiles() {
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

}  // namespace irlpt
