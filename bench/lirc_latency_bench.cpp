// SPDX-License-Identifier: GPL-3.0-or-later
// LIRC reception latency: from a decoded key to its line in a trace file,
// for irlpt --lirc, for irexec (LIRC's own tool, running a command that
// appends the same line) and for bare_lirc_client (the floor), side by side:
// each has its own lircd, their presses interleaved.
//
//   lirc_latency_bench IRLPT BARE_LIRC_CLIENT WORKDIR [PRESSES [SPACING_MS]]
//
// A press is lircd's SIMULATE command, written by this driver on its own
// connection to that lircd, exactly as `irsend SIMULATE` writes it (without
// irsend's process start in the figure); the time runs from that write to
// the moment the driver reads the new trace line. Press n is KEY_<n % 8>.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "harness.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

int Connect(const fs::path& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct Subject {
  Subject(const char* n, const fs::path& work) : name(n), dir(work / n) {
    fs::create_directories(dir);
  }
  ~Subject() {
    child.reset();  // the client before its lircd
    lircd.reset();
    if (control >= 0) ::close(control);
  }
  const char* name;
  fs::path dir;
  std::unique_ptr<Child> lircd, child;
  std::unique_ptr<TraceWatch> trace;
  int control = -1;  // the driver's own connection to this lircd
  bool checkToggles = true;
  bool on[8] = {};
  std::vector<double> ms;
  int wrong = 0, missed = 0;

  fs::path socket() const { return dir / "lircd"; }

  bool startLircd(const fs::path& conf) {
    WriteFile(dir / "lirc_options.conf", "[lircd]\nnodaemon = True\n");
    lircd = std::make_unique<Child>(std::vector<std::string>{
        "/usr/sbin/lircd", "--nodaemon", "--options-file=" + (dir / "lirc_options.conf").string(),
        "--driver=file", "--device=/dev/null", "--allow-simulate", "--output=" + socket().string(),
        "--pidfile=" + (dir / "lircd.pid").string(), "--logfile=" + (dir / "lircd.log").string(),
        conf.string()});
    for (int n = 0; n < 500 && control < 0; ++n) {
      control = Connect(socket());
      if (control < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return control >= 0;
  }

  void drainReplies() {
    char buf[4096];
    while (::recv(control, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
  }

  // One key; `timed` false for the warm-up.
  void press(int k, bool timed = true) {
    drainReplies();
    const std::string cmd = "SIMULATE 0000000000000000 00 KEY_" + std::to_string(k) + " bench\n";
    if (::write(control, cmd.data(), cmd.size()) != static_cast<ssize_t>(cmd.size()))
      throw std::runtime_error("write to lircd");
    const auto written = Clock::now();
    Clock::time_point seen;
    const std::string line = trace->next(timed ? 1000 : 10000, &seen);
    on[k] = !on[k];
    if (!timed) return;
    if (line.empty()) {
      ++missed;
      return;
    }
    const std::string want = std::string(on[k] || !checkToggles ? "SetPortBit" : "ClrPortBit") +
                             " 888 " + std::to_string(k);
    if (line != want) ++wrong;
    ms.push_back(Ms(seen - written));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s IRLPT BARE_LIRC_CLIENT WORKDIR [PRESSES [SPACING_MS]]\n",
                 argv[0]);
    return 2;
  }
  const fs::path work = argv[3];
  const int presses = argc > 4 ? std::atoi(argv[4]) : 200;
  const int spacing = argc > 5 ? std::atoi(argv[5]) : 150;
  fs::create_directories(work);

  std::string conf =
      "begin remote\n  name bench\n  bits 16\n  flags SPACE_ENC|CONST_LENGTH\n  eps 30\n"
      "  aeps 100\n  header 9000 4500\n  one 560 1690\n  zero 560 560\n  ptrail 560\n"
      "  pre_data_bits 16\n  pre_data 0x00FF\n  gap 108000\n  begin codes\n";
  for (int k = 0; k < 8; ++k)
    conf += "    KEY_" + std::to_string(k) + " 0x" + std::to_string(10 + k) + "EF\n";
  conf += "  end codes\nend remote\n";
  WriteFile(work / "lircd.conf", conf);

  Subject subjects[3] = {Subject("irlpt", work), Subject("irexec", work), Subject("floor", work)};
  std::string codes;
  for (int k = 0; k < 8; ++k) codes += CodeLine(k, "KEY_" + std::to_string(k) + " bench");
  const fs::path exe = StageProgram(argv[1], subjects[0].dir / "program", codes);
  std::string lircrc;
  for (Subject& s : subjects) {
    if (!s.startLircd(work / "lircd.conf")) {
      std::fprintf(stderr, "lircd for %s did not start\n", s.name);
      return 1;
    }
    const std::string trace = (s.dir / "trace").string();
    s.trace = std::make_unique<TraceWatch>(trace);
    const std::string env = "LIRC_SOCKET_PATH=" + s.socket().string();
    if (&s == &subjects[0]) {
      s.child = std::make_unique<Child>(
          std::vector<std::string>{exe.string(), "--lirc", s.socket().string(), "--parallel", "sim",
                                   "--parallel-trace", trace},
          std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"});
    } else if (&s == &subjects[1]) {
      s.checkToggles = false;  // a command per key knows no state: it appends "SetPortBit"
      for (int k = 0; k < 8; ++k)
        lircrc += "begin\n  prog = irexec\n  button = KEY_" + std::to_string(k) +
                  "\n  config = echo SetPortBit 888 " + std::to_string(k) + " >> " + trace +
                  "\nend\n";
      WriteFile(s.dir / "lircrc", lircrc);
      s.child = std::make_unique<Child>(
          std::vector<std::string>{"/usr/bin/irexec", (s.dir / "lircrc").string()},
          std::vector<std::string>{env});
    } else {
      s.child =
          std::make_unique<Child>(std::vector<std::string>{argv[2], s.socket().string(), trace});
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // all connected
  for (Subject& s : subjects) {
    if (s.checkToggles && s.trace->next(10000) != "PortOut 888 0") {
      std::fprintf(stderr, "%s did not start\n", s.name);
      return 1;
    }
    s.press(0, false);  // warm-up: irlpt's connection and irexec's first shell
    s.press(0, false);
  }

  PressInTurn(subjects, presses, spacing);

  std::printf("LIRC latency over %d keys, %d ms apart per program (lircd SIMULATE -> trace line)\n",
              presses, spacing);
  Summary sum[3];
  int bad = 0;
  if (!PrintResults(subjects, sum, bad)) return 1;
  std::printf("ratio irlpt/floor:  p50 %.2f (target <= 1.5), p99 %.2f\n", sum[0].p50 / sum[2].p50,
              sum[0].p99 / sum[2].p99);
  std::printf("ratio irlpt/irexec: p50 %.2f (target < 1), p99 %.2f\n", sum[0].p50 / sum[1].p50,
              sum[0].p99 / sum[1].p99);
  std::printf(
      "RESULT lirc_latency p50_ms=%.3f p99_ms=%.3f irexec_p50_ms=%.3f irexec_p99_ms=%.3f "
      "floor_p50_ms=%.3f floor_p99_ms=%.3f bad=%d\n",
      sum[0].p50, sum[0].p99, sum[1].p50, sum[1].p99, sum[2].p50, sum[2].p99, bad);
  return bad ? 1 : 0;
}
