// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_options.h"

#include <arpa/inet.h>

#include <QUrl>
#include <cstring>

#include "option_number.h"
#include "secret_file.h"
#include "translated.h"

namespace irlpt::http {
namespace {

// An address literal (no name lookup: the program needs no network library
// to check its options); `loopback` says whether it is one of this host's.
// An IPv4 address in IPv6's mapped form (::ffff:127.0.0.1) is that IPv4
// address: `ipv4`, when given, receives it, as an IPv6 socket cannot be bound
// to it.
bool ParseAddress(const std::string& text, bool* loopback, std::string* ipv4 = nullptr) {
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    *loopback = (ntohl(v4.s_addr) >> 24) == 127;
    return true;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &v4, dotted, sizeof dotted);
    if (ipv4) *ipv4 = dotted;
    return ParseAddress(dotted, loopback);
  }
  *loopback = IN6_IS_ADDR_LOOPBACK(&v6);
  return true;
}

}  // namespace

bool HttpOptions::loopback() const {
  bool is = false;
  return ParseAddress(address, &is) && is;
}

std::string ParseListen(const std::string& value, HttpOptions* o) {
  std::string address = o->address, port = value;
  if (const std::size_t colon = value.rfind(':'); colon != std::string::npos) {
    address = value.substr(0, colon);
    port = value.substr(colon + 1);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
      address = address.substr(1, address.size() - 2);
    else if (address.find(':') != std::string::npos)
      return Translated("HttpOptions",
                        "opcija --http: adresu IPv6 napišite u uglatim zagradama, npr. --http "
                        "[::1]:8080");
  }
  int n = 0;
  // Checked as every number in an option is; the message shows the forms.
  if (!CheckNumber(port, {"--http", IRLPT_NOOP("CommandLine", "broj porta"), 1, 65535}, n).empty())
    return Filled(Translated("HttpOptions",
                             "opcija --http: \"%1\" nije broj porta (1-65535), npr. --http 8080 "
                             "ili --http 192.168.1.10:8080"),
                  {port});
  if (address == "localhost") address = "127.0.0.1";
  bool loopback = false;
  if (!ParseAddress(address, &loopback, &address))
    return Filled(Translated("HttpOptions",
                             "opcija --http: \"%1\" nije IP adresa (npr. 127.0.0.1, 0.0.0.0 ili "
                             "[::1])"),
                  {address});
  o->enabled = true;
  o->address = address;
  o->port = n;
  return {};
}

std::string ParsePublicUrl(const std::string& value, HttpOptions* o) {
  const QUrl url(QString::fromStdString(value), QUrl::StrictMode);
  if (!url.userInfo().isEmpty())
    return Translated("HttpOptions",
                      "opcija --http-public-url: adresa ne smije sadržavati korisnika ni lozinku "
                      "(dobio bi ih svatko kome se adresa pokaže, npr. Home Assistant)");
  if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
      url.host().isEmpty() || !url.query().isEmpty() || !url.fragment().isEmpty())
    return Translated("HttpOptions",
                      "opcija --http-public-url: to nije adresa stranice; napišite "
                      "http://IME[:PORT]/ ili https://IME[:PORT]/ (npr. "
                      "https://irlpt.kuca.lan/), kako je otvaraju druga računala");
  o->publicUrl = url.toString(QUrl::FullyEncoded).toStdString();
  return {};
}

std::string PageUrl(const HttpOptions& o, const std::string& hostName) {
  if (!o.enabled) return {};
  if (!o.publicUrl.empty()) return o.publicUrl;
  if (o.loopback()) return {};
  std::string host = o.address;
  if (host == "0.0.0.0" || host == "::")
    host = hostName;
  else if (host.find(':') != std::string::npos)
    host = '[' + host + ']';
  if (host.empty()) return {};
  return "http://" + host + ':' + std::to_string(o.port) + '/';
}

std::string ReadTokenFile(const std::string& file, std::string& token) {
  constexpr SecretWords kToken{IRLPT_NOOP("SecretFile", "pristupni ključ"),
                               IRLPT_NOOP("SecretFile", "pristupni ključ"),
                               IRLPT_NOOP("SecretFile", "pristupnim ključem")};
  if (std::string err = ReadSecretFile(file, kToken, token); !err.empty())
    return Filled(Translated("HttpOptions", "opcija --http-token-file: %1 %2"), {file, err});
  bool printable = true;
  for (unsigned char c : token) printable = printable && c > 0x20 && c < 0x7f;
  if (token.size() < kTokenMinBytes || token.size() > kTokenMaxBytes || !printable) {
    Wipe(token);
    return Filled(Translated("HttpOptions",
                             "opcija --http-token-file: prvi redak datoteke %1 mora biti "
                             "pristupni ključ od 16 do 256 vidljivih znakova ASCII bez razmaka "
                             "(npr. iz: head -c 24 /dev/urandom | base64)"),
                  {file});
  }
  return {};
}

std::string CompleteHttpOptions(HttpOptions& o) {
  if (!o.publicUrl.empty() && !o.enabled)
    return Translated("HttpOptions", "opcija --http-public-url vrijedi samo uz --http");
  if (!o.tokenFile.empty()) {
    if (!o.enabled)
      return Translated("HttpOptions", "opcija --http-token-file vrijedi samo uz --http");
    if (std::string err = ReadTokenFile(o.tokenFile, o.token); !err.empty()) return err;
    KeepOutOfCoreFiles();
  }
  if (o.enabled && !o.loopback() && o.token.empty())
    return Filled(Translated("HttpOptions",
                             "opcija --http: adresa %1 dostupna je s mreže, pa traži i "
                             "--http-token-file DATOTEKA s pristupnim ključem (ili koristite "
                             "127.0.0.1)"),
                  {o.address});
  return {};
}

}  // namespace irlpt::http
