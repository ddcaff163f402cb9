#include "mqtt_options.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <QByteArray>
#include <QString>

#include "file_io.h"
#include "option_number.h"
#include "system_reason.h"

namespace irlpt::mqtt {
namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

std::string BadUrl(std::string_view why) {
  return "opcija --mqtt: " + std::string(why) +
         " (očekuje se mqtt://POSLUŽITELJ[:PORT] ili mqtts://POSLUŽITELJ[:PORT])";
}

// A password file is its first line; a real one is a few bytes.
constexpr std::size_t kMaxPasswordFile = 4096;
constexpr int kPipeWaitMs = 2000;

// A pipe in the password file's place (bash's <(...), a FIFO): what its
// writer sends up to the first line's end, waited for at most kPipeWaitMs,
// never for a writer that is not there. Empty on success, else the reason.
std::string ReadPasswordPipe(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "ne može se otvoriti (" + SystemReason(errno) + ")";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPipeWaitMs);
  char buf[512];
  std::string why;
  for (bool first = true;; first = false) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      content.append(buf, static_cast<std::size_t>(n));
      if (content.size() > kMaxPasswordFile) why = "šalje više od 4 KiB: to nije lozinka";
      if (!why.empty() || content.find('\n') != std::string::npos) break;
      continue;
    }
    if (n == 0) {  // the writer is done, or (at once) there is none
      if (first) why = "je cijev (FIFO) u koju nitko ne piše: lozinku treba upisati dok je irlpt čita";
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
      why = "je cijev kroz koju lozinka nije stigla u " + std::to_string(kPipeWaitMs / 1000) + " s";
      break;
    }
  }
  ::explicit_bzero(buf, sizeof buf);
  ::close(fd);
  return why;
}

// The first line of the password file into `password`; empty on success,
// else the error naming the option. Only a small regular file or a pipe is
// read: /dev/zero or a FIFO nobody writes to must not hold up the start.
std::string ReadPasswordFile(const std::string& path, std::string& password) {
  const std::string o = "opcija --mqtt-password-file: " + path + " ";
  std::string content, why;
  int err = 0;
  struct stat st {};
  switch (ReadRegularFile(path, kMaxPasswordFile, content, err)) {
    case FileReadStatus::Read:
      break;
    case FileReadStatus::Missing:
      why = "ne postoji";
      break;
    case FileReadStatus::TooBig:
      why = "veća je od 4 KiB: to nije datoteka s lozinkom (lozinka je njezin prvi redak)";
      break;
    case FileReadStatus::Failed:
      why = "ne može se pročitati (" + SystemReason(err) + ")";
      break;
    case FileReadStatus::NotRegular:
      if (::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
        why = ReadPasswordPipe(path, content);
      else
        why = "nije obična datoteka (nego uređaj ili utičnica): lozinka je prvi redak "
              "obične datoteke";
      break;
  }
  if (why.empty() && content.empty()) why = "je prazna (lozinka je njezin prvi redak)";
  if (why.empty()) {
    password = content.substr(0, content.find('\n'));
    if (password.ends_with('\r')) password.pop_back();
  }
  Wipe(content);
  return why.empty() ? std::string() : o + why;
}

}  // namespace

std::string ParseBrokerUrl(std::string_view url, BrokerUrl* out) {
  BrokerUrl b;
  std::string_view rest;
  if (url.starts_with("mqtt://")) {
    rest = url.substr(7);
  } else if (url.starts_with("mqtts://")) {
    rest = url.substr(8);
    b.tls = true;
    b.port = 8883;
  } else {
    return BadUrl("nepoznata shema adrese");
  }
  if (rest.ends_with('/')) rest.remove_suffix(1);
  if (rest.find('@') != std::string_view::npos)
    return "opcija --mqtt: korisnik i lozinka ne pišu se u adresu; koristite --mqtt-user i "
           "--mqtt-password-file";
  if (rest.find_first_of("/?#") != std::string_view::npos)
    return BadUrl("adresa ne smije imati putanju");
  std::string_view host = rest, port;
  if (rest.starts_with('[')) {  // [IPv6]:port
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return BadUrl("nezatvorena zagrada u adresi");
    host = rest.substr(1, close - 1);
    std::string_view after = rest.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return BadUrl("neispravna adresa");
    if (!after.empty()) port = after.substr(1);
    if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
      return BadUrl("neispravna IPv6 adresa");
    if (!after.empty() && port.empty()) return BadUrl("nedostaje broj porta");
  } else {
    const std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
      if (port.empty()) return BadUrl("nedostaje broj porta");
    }
    if (host.empty()) return BadUrl("nedostaje poslužitelj");
    for (char c : host)
      if (!IsHostChar(c)) return BadUrl("neispravno ime poslužitelja");
    if (host.starts_with('.') || host.starts_with('-')) return BadUrl("neispravno ime poslužitelja");
  }
  if (!port.empty()) {
    if (std::string err = CheckNumber(port, {"--mqtt", "broj porta", 1, 65535}, b.port);
        !err.empty())
      return err;
  }
  b.host = std::string(host);
  *out = b;
  return {};
}

std::string CheckTopicPrefix(std::string_view prefix, std::string_view option) {
  const std::string o = "opcija " + std::string(option) + ": ";
  if (prefix.empty()) return o + "prefiks tema ne smije biti prazan";
  if (prefix.size() > 200) return o + "prefiks tema je dulji od 200 znakova";
  if (prefix.find_first_of("+#") != std::string_view::npos)
    return o + "prefiks tema ne smije sadržavati + ni #";
  if (prefix.starts_with('/') || prefix.ends_with('/') || prefix.find("//") != std::string_view::npos)
    return o + "prefiks tema ne smije imati praznu razinu (/ na početku, na kraju ili //)";
  if (prefix.starts_with('$')) return o + "prefiks tema ne smije počinjati znakom $";
  for (unsigned char c : prefix)
    if (c < 0x20 || c == 0x7f) return o + "prefiks tema ne smije sadržavati kontrolne znakove";
  // A topic is UTF-8 (the broker drops a client that sends another); Qt
  // would otherwise put U+FFFD for each bad byte, a topic nobody expects.
  const QByteArray bytes(prefix.data(), static_cast<qsizetype>(prefix.size()));
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() != bytes)
    return o + "prefiks tema mora biti tekst u UTF-8 (je li kodna stranica terminala UTF-8?)";
  for (QChar c : text)
    if (c.unicode() >= 0x80 && c.unicode() < 0xa0)
      return o + "prefiks tema ne smije sadržavati kontrolne znakove";
  return {};
}

std::string CheckDeviceName(std::string_view name) {
  const std::string o = "opcija --mqtt-name: ";
  if (name.empty()) return o + "ime ne smije biti prazno";
  if (name.size() > 100) return o + "ime je dulje od 100 znakova";
  const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
  const QString text = QString::fromUtf8(bytes);
  if (text.toUtf8() != bytes) return o + "ime mora biti tekst u UTF-8";
  for (QChar c : text)
    if (c.category() == QChar::Other_Control) return o + "ime ne smije sadržavati kontrolne znakove";
  return {};
}

std::string DefaultTopicPrefix() {
  char name[256] = {};
  std::string host;
  if (::gethostname(name, sizeof name - 1) == 0) host = name;
  // a host name may hold none of the topic's special characters
  std::string clean;
  for (char c : host) clean += (IsHostChar(c) ? c : '_');
  return "irlpt/" + (clean.empty() ? std::string("localhost") : clean);
}

void Wipe(std::string& secret) {
  if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
  secret.shrink_to_fit();
}

std::string CompleteMqttOptions(MqttOptions& o) {
  // (Whether an --mqtt-... option came without --mqtt is the command line's
  // check: it knows which were given.)
  if (!o.enabled()) return {};
  if (!o.caFile.empty() && !o.broker.tls)
    return "opcija --mqtt-ca vrijedi samo uz adresu mqtts://";
  if (!o.caFile.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(o.caFile, ec))
      return "opcija --mqtt-ca: " + o.caFile +
             (std::filesystem::exists(o.caFile, ec) ? " nije datoteka" : " ne postoji") +
             " (očekuje se datoteka s CA certifikatom u obliku PEM)";
    std::ifstream in(o.caFile);
    if (!in) return "opcija --mqtt-ca: datoteka " + o.caFile + " ne može se pročitati";
    // A PEM certificate; anything else would show later as every broker's
    // certificate failing its check. (A CA file is small: the first 1 MiB.)
    std::string head(1 << 20, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (head.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
      return "opcija --mqtt-ca: u datoteci " + o.caFile +
             " nema certifikata u obliku PEM (-----BEGIN CERTIFICATE-----)";
  }
  if (!o.passwordFile.empty() && o.user.empty())
    return "opcija --mqtt-password-file vrijedi samo uz --mqtt-user";
  if (o.topic.empty()) o.topic = DefaultTopicPrefix();

  // The environment's copy goes first, whether it is used or not: children
  // and /proc/PID/environ must not see it.
  std::string fromEnv;
  if (char* env = std::getenv("IRLPT_MQTT_PASSWORD")) {
    fromEnv = env;
    ::explicit_bzero(env, std::strlen(env));
    ::unsetenv("IRLPT_MQTT_PASSWORD");
  }
  if (!o.passwordFile.empty()) {
    if (std::string err = ReadPasswordFile(o.passwordFile, o.password); !err.empty()) {
      Wipe(fromEnv);
      return err;
    }
  } else if (!o.user.empty()) {
    o.password = fromEnv;
  }
  Wipe(fromEnv);
  if (!o.password.empty()) {
    // no core file may hold the password
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
  return {};
}

std::optional<Command> ParseCommand(std::string_view payload) {
  if (payload == "ON") return Command::On;
  if (payload == "OFF") return Command::Off;
  if (payload == "TOGGLE") return Command::Toggle;
  return std::nullopt;
}

}  // namespace irlpt::mqtt
