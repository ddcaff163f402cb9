// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --http [ADDRESS:]PORT, --http-token-file FILE and --http-public-url URL.
//
// The address defaults to 127.0.0.1. Any other than a loopback address makes
// the page and the API reachable from the network, so it is accepted only
// with a token, which comes from a file (never the command line, where any
// user's `ps` shows it).

#include <cstddef>
#include <string>

namespace irlpt::http {

struct HttpOptions {
  bool enabled = false;
  std::string address = "127.0.0.1";  // an IPv4 or IPv6 address literal
  int port = 0;
  std::string tokenFile;  // --http-token-file FILE
  std::string token;      // read by CompleteHttpOptions; empty: none
  std::string publicUrl;  // --http-public-url URL: the page as other machines open it

  bool loopback() const;
};

// The access token is 16 to this many bytes of printable ASCII.
inline constexpr std::size_t kTokenMinBytes = 16, kTokenMaxBytes = 256;

// [ADDRESS:]PORT, IPv6 in brackets ([::1]:8080). Empty on success, else the
// mistake naming the option.
std::string ParseListen(const std::string& value, HttpOptions* options);

// http://NAME[:PORT][/PATH] or https://..., without a user or password. Empty on
// success, else the mistake naming the option (the value is not repeated: it
// might hold a password).
std::string ParsePublicUrl(const std::string& value, HttpOptions* options);

// The page's address for another machine (Home Assistant's
// configuration_url): --http-public-url, else http://ADDRESS:PORT/ for an
// address others can reach (`hostName` for 0.0.0.0 and ::); empty without
// --http and for a loopback address, which another machine would take for
// its own.
std::string PageUrl(const HttpOptions& options, const std::string& hostName);

// The token file's first line into `token`, checked (16 to kTokenMaxBytes
// printable ASCII). Empty on success, else the mistake naming the option and
// the file, and `token` is wiped.
std::string ReadTokenFile(const std::string& file, std::string& token);

// After all options: the token file (its first line, read as the MQTT
// password file is: secret_file.h), and a non-loopback address only with a
// token. Empty on
// success, else the mistake naming the option.
std::string CompleteHttpOptions(HttpOptions& options);

}  // namespace irlpt::http
