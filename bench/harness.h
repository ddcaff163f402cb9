// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the benchmark drivers: a pseudo-terminal playing the receiver,
// a child program, and a trace file watched with inotify.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Copies the program into `work` with `codeFile` as the diode.dat beside it
// (the program reads its codes from its own folder); returns the copy's path.
inline std::filesystem::path StageProgram(const std::filesystem::path& program,
                                          const std::filesystem::path& work,
                                          const std::string& codeFile) {
  std::filesystem::create_directories(work);
  const std::filesystem::path exe = work / "irlpt";
  std::filesystem::copy_file(program, exe, std::filesystem::copy_options::overwrite_existing);
  // the modules it loads for --mqtt and --gpio lie beside it
  for (const auto& entry : std::filesystem::directory_iterator(program.parent_path()))
    if (const std::string name = entry.path().filename().string();
        name.starts_with("libirlpt-") && name.ends_with(".so") &&
        !std::filesystem::exists(work / name))
      std::filesystem::create_symlink(std::filesystem::absolute(entry.path()), work / name);
  std::ofstream(work / "diode.dat", std::ios::binary) << codeFile;
  return exe;
}

// Eight 3-byte codes no remote sends by chance, and their diode.dat lines.
inline const char* const kCodes[8] = {"\x01\x80\x7f", "\x02\x80\x7f", "\x03\x80\x7f",
                                      "\x04\x80\x7f", "\x05\x80\x7f", "\x06\x80\x7f",
                                      "\x07\x80\x7f", "\x08\x80\x7f"};

inline std::string CodeLine(int k, const std::string& code) {
  std::string s = "Dioda  " + std::to_string(k) + " ";
  s.resize(14, ' ');
  s += " Kod ";
  s.resize(28, ' ');
  return s + code + "\r\n";
}

inline std::string EightCodes() {
  std::string codes;
  for (int k = 0; k < 8; ++k) codes += CodeLine(k, kCodes[k]);
  return codes;
}

class Pty {
 public:
  Pty() {
    char name[128];
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty");
    path_ = name;
  }
  ~Pty() {
    ::close(master_);
    ::close(slave_);
  }
  const std::string& path() const { return path_; }
  // One write: a pty has no baud pacing, so the whole code arrives at once.
  void write(const std::string& s) {
    if (::write(master_, s.data(), s.size()) != static_cast<ssize_t>(s.size()))
      throw std::runtime_error("pty write");
  }

 private:
  int master_ = -1, slave_ = -1;
  std::string path_;
};

class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    pid_ = ::fork();
    if (pid_ == 0) {
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> a;
      for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::execv(a[0], a.data());
      ::_exit(127);
    }
  }
  ~Child() { stop(); }
  pid_t pid() const { return pid_; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int st;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// Waits for new complete lines in a file another process appends to.
class TraceWatch {
 public:
  explicit TraceWatch(std::string path) : path_(std::move(path)) {
    { std::ofstream(path_, std::ios::trunc); }
    fd_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd_ < 0 || ::inotify_add_watch(fd_, path_.c_str(), IN_MODIFY) < 0)
      throw std::runtime_error("inotify on " + path_);
  }
  ~TraceWatch() { ::close(fd_); }

  int fd() const { return fd_; }
  // A complete line if one is there, without waiting.
  bool tryLine(std::string* line, Clock::time_point* at) {
    char buf[4096];
    while (::read(fd_, buf, sizeof buf) > 0) {
    }
    readMore();
    auto nl = pending_.find('\n');
    if (nl == std::string::npos) return false;
    *line = pending_.substr(0, nl);
    pending_.erase(0, nl + 1);
    if (at) *at = seen_;
    return true;
  }

  // The next line, waiting at most `ms`; empty on time-out. `at` gets the
  // moment the line was seen.
  std::string next(int ms, Clock::time_point* at = nullptr) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (auto nl = pending_.find('\n'); nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        if (at) *at = seen_;
        return line;
      }
      readMore();
      if (pending_.find('\n') != std::string::npos) continue;
      const auto left = end - Clock::now();
      if (left <= Clock::duration::zero()) return {};
      pollfd p{fd_, POLLIN, 0};
      ::poll(&p, 1, std::max(1, static_cast<int>(Ms(left))));
      char buf[4096];
      while (::read(fd_, buf, sizeof buf) > 0) {
      }
    }
  }

 private:
  void readMore() {
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset_));
    std::string more((std::istreambuf_iterator<char>(in)), {});
    seen_ = Clock::now();
    offset_ += more.size();
    pending_ += more;
  }
  std::string path_;
  int fd_ = -1;
  std::size_t offset_ = 0;
  std::string pending_;
  Clock::time_point seen_;
};

struct Summary {
  double p50, p99, max;
  std::size_t n;
};

inline Summary Summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * (v.size() - 1) + 0.5))];
  };
  return {at(0.50), at(0.99), v.back(), v.size()};
}

// Presses every subject in turn: each one's presses `spacingMs` apart, the
// others' in between, press n on line n % 8.
template <std::size_t N, class Subject>
void PressInTurn(Subject (&subjects)[N], int presses, int spacingMs) {
  const auto slot = std::chrono::milliseconds(spacingMs) / N;
  auto next = Clock::now();
  for (int n = 0; n < presses; ++n)
    for (Subject& s : subjects) {
      std::this_thread::sleep_until(next);
      s.press(n % 8);
      next += slot;
    }
}

// The table of results, one row a subject (`name`, `ms`, `missed`, `wrong`);
// false, with a line on stderr, when a subject answered nothing.
template <std::size_t N, class Subject>
bool PrintResults(const Subject (&subjects)[N], Summary (&sum)[N], int& bad) {
  std::printf("%-10s %9s %9s %9s %7s %7s\n", "program", "p50 ms", "p99 ms", "max ms", "missed",
              "wrong");
  bad = 0;
  for (std::size_t s = 0; s < N; ++s) {
    if (subjects[s].ms.empty()) {
      std::fprintf(stderr, "%s answered nothing\n", subjects[s].name);
      return false;
    }
    sum[s] = Summarise(subjects[s].ms);
    bad += subjects[s].missed + subjects[s].wrong;
    std::printf("%-10s %9.3f %9.3f %9.3f %7d %7d\n", subjects[s].name, sum[s].p50, sum[s].p99,
                sum[s].max, subjects[s].missed, subjects[s].wrong);
  }
  return true;
}

}  // namespace bench
