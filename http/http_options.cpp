#include "http_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QHostAddress>
#include <charconv>

namespace irlpt::http {
namespace {

constexpr std::size_t kTokenFileMaxBytes = 4096;

// The first line of a regular file, without its line end; nullopt-like
// empty `error` on success.
std::string ReadFirstLine(const std::string& path, std::string* line) {
  // O_NONBLOCK: a FIFO given by mistake must not hang the start.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "datoteka " + path + " ne može se otvoriti";
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return path + " nije obična datoteka";
  }
  std::string text(kTokenFileMaxBytes, '\0');
  const ssize_t n = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (n < 0) return "datoteka " + path + " ne može se pročitati";
  text.resize(static_cast<std::size_t>(n));
  *line = text.substr(0, text.find('\n'));
  if (line->ends_with('\r')) line->pop_back();
  ::explicit_bzero(text.data(), text.size());
  return {};
}

}  // namespace

bool HttpOptions::loopback() const {
  return QHostAddress(QString::fromStdString(address)).isLoopback();
}

std::string ParseListen(const std::string& value, HttpOptions* o) {
  std::string address = o->address, port = value;
  if (const std::size_t colon = value.rfind(':'); colon != std::string::npos) {
    address = value.substr(0, colon);
    port = value.substr(colon + 1);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
      address = address.substr(1, address.size() - 2);
    else if (address.find(':') != std::string::npos)
      return "opcija --http: adresu IPv6 napišite u uglatim zagradama, npr. --http [::1]:8080";
  }
  int n = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || n < 1 ||
      n > 65535)
    return "opcija --http: \"" + port + "\" nije broj porta (1-65535), npr. --http 8080 ili "
           "--http 192.168.1.10:8080";
  if (address == "localhost") address = "127.0.0.1";
  QHostAddress parsed;
  if (!parsed.setAddress(QString::fromStdString(address)))
    return "opcija --http: \"" + address + "\" nije IP adresa (npr. 127.0.0.1, 0.0.0.0 ili "
           "[::1])";
  o->enabled = true;
  o->address = address;
  o->port = n;
  return {};
}

std::string CompleteHttpOptions(HttpOptions& o) {
  if (!o.tokenFile.empty()) {
    if (!o.enabled) return "opcija --http-token-file vrijedi samo uz --http";
    if (std::string err = ReadFirstLine(o.tokenFile, &o.token); !err.empty())
      return "opcija --http-token-file: " + err;
    bool printable = true;
    for (unsigned char c : o.token) printable = printable && c > 0x20 && c < 0x7f;
    if (o.token.size() < kTokenMinBytes || o.token.size() > kTokenMaxBytes || !printable) {
      ::explicit_bzero(o.token.data(), o.token.size());
      o.token.clear();
      return "opcija --http-token-file: prvi redak datoteke " + o.tokenFile +
             " mora biti pristupni ključ od 16 do 256 vidljivih znakova ASCII bez razmaka "
             "(npr. iz: head -c 24 /dev/urandom | base64)";
    }
  }
  if (o.enabled && !o.loopback() && o.token.empty())
    return "opcija --http: adresa " + o.address +
           " dostupna je s mreže, pa traži i --http-token-file DATOTEKA s pristupnim ključem "
           "(ili koristite 127.0.0.1)";
  return {};
}

}  // namespace irlpt::http
