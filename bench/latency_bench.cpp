// SPDX-License-Identifier: GPL-3.0-or-later
// Reception latency: from the moment the last byte of a code is written into
// a pseudo-terminal to the moment the port call shows up in the trace, for
// irlpt, for the headless run (irlptd beside IRLPT, or irlpt --no-window
// where there is none), for bare_receiver (plain poll/read/write) and for
// qt_receiver (the same in plain Qt), side by side: their presses
// interleaved, each program's own presses `spacing` apart, past the 300 ms
// collection period.
//
//   latency_bench IRLPT BARE_RECEIVER QT_RECEIVER WORKDIR [PRESSES [SPACING_MS]]
//
// IRLPT (and irlptd) are copied into WORKDIR with a diode.dat holding eight
// codes; the Qt programs run with QT_QPA_PLATFORM=offscreen. Press n is
// channel n % 8.
#include <filesystem>
#include <thread>

#include "harness.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

struct Subject {
  explicit Subject(const char* n) : name(n) {}
  const char* name;
  Pty pty;
  std::unique_ptr<TraceWatch> trace;
  std::unique_ptr<Child> child;
  bool on[8] = {};
  std::vector<double> ms;
  int wrong = 0, missed = 0;

  void press(int k) {
    pty.write(kCodes[k]);
    const auto written = Clock::now();
    Clock::time_point seen;
    const std::string line = trace->next(1000, &seen);
    if (line.empty()) {
      ++missed;
      return;
    }
    on[k] = !on[k];
    const std::string want =
        std::string(on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " + std::to_string(k);
    if (line != want) ++wrong;
    ms.push_back(Ms(seen - written));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: %s IRLPT BARE_RECEIVER QT_RECEIVER WORKDIR [PRESSES [SPACING_MS]]\n",
                 argv[0]);
    return 2;
  }
  const fs::path work = argv[4];
  const int presses = argc > 5 ? std::atoi(argv[5]) : 200;
  const int spacing = argc > 6 ? std::atoi(argv[6]) : 330;
  const fs::path exe = StageProgram(argv[1], work, EightCodes());
  const fs::path daemon = fs::path(argv[1]).parent_path() / "irlptd";
  const bool haveDaemon = fs::exists(daemon);
  const fs::path daemonExe = work / "irlptd";  // beside the copy: the same diode.dat
  if (haveDaemon) fs::copy_file(daemon, daemonExe, fs::copy_options::overwrite_existing);

  Subject subjects[4] = {Subject("irlpt"), Subject(haveDaemon ? "irlptd" : "no-window"),
                         Subject("reference"), Subject("qt-ref")};
  Subject& app = subjects[0];
  Subject& headless = subjects[1];
  const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen"};
  for (Subject& s : subjects) {
    const std::string trace = (work / (std::string(s.name) + ".trace")).string();
    s.trace = std::make_unique<TraceWatch>(trace);
    std::vector<std::string> args;
    if (&s == &app || &s == &headless) {
      args = {exe.string(), "--serial",         s.pty.path(), "--parallel",
              "sim",        "--parallel-trace", trace};
      if (&s == &headless) {
        if (haveDaemon)
          args[0] = daemonExe.string();
        else
          args.push_back("--no-window");
      }
    } else {
      args = {&s == &subjects[2] ? argv[2] : argv[3], s.pty.path(), trace};
      for (const char* c : kCodes) args.push_back(c);
    }
    s.child = std::make_unique<Child>(args, offscreen);
  }
  for (Subject& s : subjects)
    if (s.trace->next(10000) != "PortOut 888 0") {
      std::fprintf(stderr, "%s did not start\n", s.name);
      return 1;
    }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // serial port opened after

  PressInTurn(subjects, presses, spacing);

  std::printf("latency over %d presses, %d ms apart (character time at 2400 baud: 4.167 ms)\n",
              presses, spacing);
  Summary sum[4];
  int bad = 0;
  if (!PrintResults(subjects, sum, bad)) return 1;
  const double charMs = 10.0 / 2400 * 1000;
  const Summary& ref = sum[2];
  const Summary& qt = sum[3];
  for (int s = 0; s < 2; ++s) {
    std::printf("ratio %s/reference: p50 %.2f (target < 1.5), p99 %.2f\n", subjects[s].name,
                sum[s].p50 / ref.p50, sum[s].p99 / ref.p99);
    std::printf("ratio %s/qt-ref:    p50 %.2f, p99 %.2f\n", subjects[s].name, sum[s].p50 / qt.p50,
                sum[s].p99 / qt.p99);
    std::printf("%s p99 = %.3f of a character time (target < 0.1)\n", subjects[s].name,
                sum[s].p99 / charMs);
  }
  std::printf(
      "RESULT latency p50_ms=%.3f p99_ms=%.3f max_ms=%.3f headless_p50_ms=%.3f "
      "headless_p99_ms=%.3f headless_max_ms=%.3f ref_p50_ms=%.3f ref_p99_ms=%.3f "
      "ref_max_ms=%.3f qt_p50_ms=%.3f qt_p99_ms=%.3f qt_max_ms=%.3f bad=%d\n",
      sum[0].p50, sum[0].p99, sum[0].max, sum[1].p50, sum[1].p99, sum[1].max, ref.p50, ref.p99,
      ref.max, qt.p50, qt.p99, qt.max, bad);
  return bad ? 1 : 0;
}
