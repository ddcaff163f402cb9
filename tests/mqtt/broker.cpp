// SPDX-License-Identifier: GPL-3.0-or-later
#include "broker.h"

#include "free_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace irlpt::test {

bool WaitListening(int port, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (ok) return true;
    QThread::msleep(20);
  }
  return false;
}

namespace {

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Debian keeps it in the architecture's library folder.
std::string DynamicSecurityPlugin() {
  std::error_code ec;
  for (const auto& d : std::filesystem::directory_iterator("/usr/lib", ec))
    if (std::filesystem::exists(d.path() / "mosquitto_dynamic_security.so", ec))
      return (d.path() / "mosquitto_dynamic_security.so").string();
  return "/usr/lib/mosquitto_dynamic_security.so";
}

}  // namespace

Broker::Broker(Setup setup) : setup_(std::move(setup)) {
  port_ = FreePort();
  std::ofstream conf(folder("mosquitto.conf"));
  conf << "listener " << port_ << " 127.0.0.1\n"
       << "persistence false\n"
       // as root mosquitto would become user mosquitto, who cannot read this folder
       << "user " << ::getpwuid(::getuid())->pw_name << "\n"
       << "log_dest file " << folder("broker.log") << "\n"
       << "log_type error\nlog_type warning\nlog_type notice\n";
  if (setup_.user.empty()) {
    conf << "allow_anonymous true\n";
  } else {
    Run("mosquitto_passwd -b -c " + folder("passwd") + " '" + setup_.user + "' '" +
        setup_.password + "' >/dev/null 2>&1");
    conf << "allow_anonymous false\npassword_file " << folder("passwd") << "\n";
  }
  if (!setup_.refusedSubscriptions.empty()) {
    std::ofstream json(folder("dynsec.json"));
    json << R"({"defaultACLAccess":{"publishClientSend":true,"publishClientReceive":true,)"
         << R"("subscribe":true,"unsubscribe":true},"clients":[],)"
         << R"("groups":[{"groupname":"anonymous","roles":[{"rolename":"refuse"}],"clients":[]}],)"
         << R"("anonymousGroup":"anonymous","roles":[{"rolename":"refuse","acls":[)";
    for (std::size_t i = 0; i < setup_.refusedSubscriptions.size(); ++i)
      json << (i ? "," : "")
           << R"({"acltype":"subscribePattern","allow":false,"priority":0,"topic":")"
           << setup_.refusedSubscriptions[i] << R"("})";
    json << "]}]}\n";
    conf << "plugin " << DynamicSecurityPlugin() << "\n"
         << "plugin_opt_config_file " << folder("dynsec.json") << "\n";
  }
  if (!setup_.acl.empty()) {
    std::ofstream(folder("acl")) << setup_.acl;
    conf << "acl_file " << folder("acl") << "\n";
  }
  conf << setup_.extra;
  if (setup_.tls) {
    const std::string d = dir_.path().toStdString();
    Run("cd " + d +
        " && openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=irlpt-test-ca "
        "-keyout ca.key -out ca.pem >/dev/null 2>&1"
        " && openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key "
        "-out server.csr >/dev/null 2>&1"
        " && printf 'subjectAltName=IP:127.0.0.1\\n' > san.ext"
        " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "-extfile san.ext -out server.pem >/dev/null 2>&1");
    conf << "cafile " << folder("ca.pem") << "\ncertfile " << folder("server.pem") << "\nkeyfile "
         << folder("server.key") << "\n";
  }
}

Broker::~Broker() { stop(); }

std::string Broker::folder(const std::string& name) const {
  return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::string Broker::url() const {
  return std::string(setup_.tls ? "mqtts" : "mqtt") + "://127.0.0.1:" + std::to_string(port_);
}

bool Broker::start() {
  if (pid_ > 0) return true;
  const std::string conf = folder("mosquitto.conf");
  pid_ = ::fork();
  if (pid_ == 0) {
    const int out = ::open(folder("stderr.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execlp("mosquitto", "mosquitto", "-c", conf.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0 || !WaitListening(port_, 5000)) {
    stop();
    return false;
  }
  return true;
}

void Broker::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string Broker::log() const {
  std::ifstream in(folder("broker.log"));
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace irlpt::test
