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

namespace irlpt {
namespace {

std::string Words(const char* text, const SecretWords& w) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    out += *p == 'N' ? w.nominative : *p == 'A' ? w.accusative : w.instrumental;
  }
  return out;
}

// A pipe in the file's place: what its writer sends up to the first line's
// end, waited for at most kSecretPipeWaitMs, never for a writer that is not
// there. Empty on success, else the reason.
std::string ReadSecretPipe(const std::string& path, const SecretWords& w, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "ne može se otvoriti (" + SystemReason(errno) + ")";
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kSecretPipeWaitMs);
  char buf[512];
  std::string why;
  for (bool first = true;; first = false) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      content.append(buf, static_cast<std::size_t>(n));
      if (content.size() > kMaxSecretFile) why = Words("šalje više od 4 KiB: to nije %N", w);
      if (!why.empty() || content.find('\n') != std::string::npos) break;
      continue;
    }
    if (n == 0) {  // the writer is done, or (at once) there is none
      if (first)
        why = Words("je cijev (FIFO) u koju nitko ne piše: %A treba upisati dok je irlpt čita", w);
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      why = "ne može se pročitati (" + SystemReason(errno) + ")";
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      why = Words("je cijev kroz koju %N nije stigla u ", w) +
            std::to_string(kSecretPipeWaitMs / 1000) + " s";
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
      why = "ne postoji";
      break;
    case FileReadStatus::TooBig:
      why = Words("veća je od 4 KiB: to nije datoteka s %I (%N je njezin prvi redak)", w);
      break;
    case FileReadStatus::Failed:
      why = "ne može se pročitati (" + SystemReason(err) + ")";
      break;
    case FileReadStatus::NotRegular:
      if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        why = ReadSecretPipe(path, w, content);
      else
        why = Words(
            "nije obična datoteka (nego uređaj ili utičnica): %N je prvi redak "
            "obične datoteke",
            w);
      break;
  }
  if (why.empty() && content.empty()) why = Words("je prazna (%N je njezin prvi redak)", w);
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
