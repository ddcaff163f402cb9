// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up time, memory and idle CPU of irlpt against bare_window, a Qt
// program that shows one plain window, in the same run on the same X server.
//
//   footprint_bench IRLPT BARE_WINDOW WORKDIR [RUNS [IDLE_SECONDS [BARE_CORE]]]
//
// DISPLAY must name an X server without a window manager (scripts/bench
// starts Xvfb). Each run starts both programs in turn:
//  - start-up: from fork/exec until the X server maps the program's first
//    top-level window (MapNotify on the root window);
//  - irlpt also: exec until the first port-trace line (PortOut 888 0, written
//    by Engine::start: after the windows are built, before the window is
//    shown, just before the receiver opens), measured again without X
//    (QT_QPA_PLATFORM=offscreen);
//  - memory: VmRSS and VmHWM one second after the window is mapped;
//  - idle CPU (first run only): utime+stime (/proc/PID/stat, 10 ms ticks)
//    and on-CPU time (/proc/PID/schedstat, ns) over IDLE_SECONDS.
// With BARE_CORE, the headless run too: irlptd beside IRLPT (irlpt
// --no-window where there is none) against bare_core, a QtCore program with
// a socket notifier on a pty and a 300 ms timer, from exec until the first
// trace line, memory one second later and idle CPU, in the same runs.
#include <xcb/xcb.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "harness.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

std::map<std::string, long> Status(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::map<std::string, long> out;
  std::string key;
  long value;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    if (l >> key >> value) out[key.substr(0, key.size() - 1)] = value;
  }
  return out;
}

struct Cpu {
  long ticks;    // utime + stime
  long long ns;  // time on a CPU
};

Cpu CpuOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int field = 3; rest >> f; ++field) {
    if (field == 14) utime = std::stol(f);
    if (field == 15) {
      stime = std::stol(f);
      break;
    }
  }
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  sched >> ns;
  return {utime + stime, ns};
}

struct Sample {
  double mapMs = -1, traceMs = -1;
  long rssKb = 0, hwmKb = 0;
};

class Display {
 public:
  Display() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) throw std::runtime_error("no X server (DISPLAY)");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
  }
  ~Display() { xcb_disconnect(c_); }
  int fd() const { return xcb_get_file_descriptor(c_); }
  void drain() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) free(e);
  }
  // Whether a top-level, non-override-redirect window was mapped.
  bool mapped() {
    bool any = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (m->event == root_ && !m->override_redirect) any = true;
      }
      free(e);
    }
    return any;
  }

 private:
  xcb_connection_t* c_;
  xcb_window_t root_;
};

Sample Start(Display* x, const std::vector<std::string>& argv, const std::vector<std::string>& env,
             TraceWatch* trace, Cpu* idle, int idleSeconds, pid_t* pidOut = nullptr) {
  if (x) x->drain();
  Sample s;
  const auto t0 = Clock::now();
  Child child(argv, env);
  const auto deadline = t0 + std::chrono::seconds(20);
  while ((x && s.mapMs < 0) || (trace && s.traceMs < 0)) {
    if (Clock::now() > deadline) throw std::runtime_error(argv[0] + " did not start");
    std::vector<pollfd> fds;
    if (x) fds.push_back({x->fd(), POLLIN, 0});
    if (trace) fds.push_back({trace->fd(), POLLIN, 0});
    ::poll(fds.data(), fds.size(), 5);
    if (x && s.mapMs < 0 && x->mapped()) s.mapMs = Ms(Clock::now() - t0);
    std::string line;
    Clock::time_point at;
    if (trace && s.traceMs < 0 && trace->tryLine(&line, &at)) s.traceMs = Ms(at - t0);
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  auto st = Status(child.pid());
  s.rssKb = st["VmRSS"];
  s.hwmKb = st["VmHWM"];
  if (idle) {
    const Cpu a = CpuOf(child.pid());
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const Cpu b = CpuOf(child.pid());
    *idle = {b.ticks - a.ticks, b.ns - a.ns};
  }
  if (pidOut) *pidOut = child.pid();
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s IRLPT BARE_WINDOW WORKDIR [RUNS [IDLE_SECONDS [BARE_CORE]]]\n",
                 argv[0]);
    return 2;
  }
  const fs::path work = argv[3];
  const int runs = argc > 4 ? std::atoi(argv[4]) : 10;
  const int idleSeconds = argc > 5 ? std::atoi(argv[5]) : 10;
  const fs::path exe = StageProgram(argv[1], work, "Dioda  3       Kod          A1B2\r\n");
  Pty pty;
  const std::string tracePath = (work / "irlpt.trace").string();
  auto irlptArgs = [&] {
    return std::vector<std::string>{exe.string(), "--serial",         pty.path(), "--parallel",
                                    "sim",        "--parallel-trace", tracePath};
  };

  const bool headless = argc > 6;
  const fs::path daemon = fs::path(argv[1]).parent_path() / "irlptd";
  const bool haveDaemon = fs::exists(daemon);
  const fs::path daemonExe = work / "irlptd";
  if (headless && haveDaemon)
    fs::copy_file(daemon, daemonExe, fs::copy_options::overwrite_existing);
  const std::string coreTrace = (work / "bare_core.trace").string();
  auto headlessArgs = [&] {
    std::vector<std::string> a = irlptArgs();
    if (haveDaemon)
      a[0] = daemonExe.string();
    else
      a.push_back("--no-window");
    return a;
  };

  Display x;
  std::vector<Sample> app, bare, offscreen, daemonRuns, core;
  Cpu appIdle{}, bareIdle{}, daemonIdle{}, coreIdle{};
  for (int r = 0; r < runs; ++r) {
    const bool first = r == 0;
    if (headless) {
      {
        TraceWatch trace(tracePath);
        daemonRuns.push_back(
            Start(nullptr, headlessArgs(), {}, &trace, first ? &daemonIdle : nullptr, idleSeconds));
      }
      fs::remove(coreTrace);
      TraceWatch trace(coreTrace);
      core.push_back(Start(nullptr, {argv[6], pty.path(), coreTrace}, {}, &trace,
                           first ? &coreIdle : nullptr, idleSeconds));
    }
    {
      TraceWatch trace(tracePath);
      app.push_back(Start(&x, irlptArgs(), {}, &trace, first ? &appIdle : nullptr, idleSeconds));
    }
    bare.push_back(Start(&x, {argv[2]}, {}, nullptr, first ? &bareIdle : nullptr, idleSeconds));
    {
      TraceWatch trace(tracePath);
      offscreen.push_back(
          Start(nullptr, irlptArgs(), {"QT_QPA_PLATFORM=offscreen"}, &trace, nullptr, 0));
    }
  }

  auto col = [](const std::vector<Sample>& v, auto f) {
    std::vector<double> out;
    for (const Sample& s : v) out.push_back(f(s));
    return out;
  };
  const double appMap = Median(col(app, [](const Sample& s) { return s.mapMs; }));
  const double bareMap = Median(col(bare, [](const Sample& s) { return s.mapMs; }));
  const double appTrace = Median(col(app, [](const Sample& s) { return s.traceMs; }));
  const double offTrace = Median(col(offscreen, [](const Sample& s) { return s.traceMs; }));
  const double appRss = Median(col(app, [](const Sample& s) { return double(s.rssKb); }));
  const double bareRss = Median(col(bare, [](const Sample& s) { return double(s.rssKb); }));
  const double appHwm = Median(col(app, [](const Sample& s) { return double(s.hwmKb); }));
  const double bareHwm = Median(col(bare, [](const Sample& s) { return double(s.hwmKb); }));
  const double offRss = Median(col(offscreen, [](const Sample& s) { return double(s.rssKb); }));

  std::printf("footprint, median of %d runs (Xvfb, no window manager)\n", runs);
  std::printf("%-34s %10s %10s %7s\n", "", "irlpt", "bare Qt", "ratio");
  std::printf("%-34s %10.1f %10.1f %7.2f\n", "start-up: exec -> window mapped, ms", appMap, bareMap,
              appMap / bareMap);
  std::printf("%-34s %10.0f %10.0f %7.2f\n", "VmRSS, KiB", appRss, bareRss, appRss / bareRss);
  std::printf("%-34s %10.0f %10.0f %7.2f\n", "VmHWM, KiB", appHwm, bareHwm, appHwm / bareHwm);
  std::printf(
      "irlpt exec -> first trace line: %.1f ms under X, %.1f ms offscreen (VmRSS %.0f KiB)\n",
      appTrace, offTrace, offRss);
  const double appPct = appIdle.ns / 1e9 / idleSeconds * 100;
  const double barePct = bareIdle.ns / 1e9 / idleSeconds * 100;
  std::printf(
      "idle CPU over %d s: irlpt %.4f %% (%lld us on CPU, %ld ticks), bare Qt %.4f %% "
      "(%lld us, %ld ticks)\n",
      idleSeconds, appPct, appIdle.ns / 1000, appIdle.ticks, barePct, bareIdle.ns / 1000,
      bareIdle.ticks);
  if (headless) {
    const double dStart = Median(col(daemonRuns, [](const Sample& s) { return s.traceMs; }));
    const double cStart = Median(col(core, [](const Sample& s) { return s.traceMs; }));
    const double dRss = Median(col(daemonRuns, [](const Sample& s) { return double(s.rssKb); }));
    const double cRss = Median(col(core, [](const Sample& s) { return double(s.rssKb); }));
    const double dPct = daemonIdle.ns / 1e9 / idleSeconds * 100;
    const double cPct = coreIdle.ns / 1e9 / idleSeconds * 100;
    const char* name = haveDaemon ? "irlptd" : "--no-window";
    std::printf("\nheadless, median of %d runs: %s --serial PTY --parallel sim against bare_core\n",
                runs, name);
    std::printf("%-34s %10s %10s %7s\n", "", name, "bare_core", "ratio");
    std::printf("%-34s %10.1f %10.1f %7.2f\n", "start-up: exec -> first trace line, ms", dStart,
                cStart, dStart / cStart);
    std::printf("%-34s %10.0f %10.0f %7.2f\n", "VmRSS, KiB", dRss, cRss, dRss / cRss);
    std::printf("idle CPU over %d s: %s %.4f %%, bare_core %.4f %%\n", idleSeconds, name, dPct,
                cPct);
    std::printf(
        "RESULT headless start_ms=%.1f core_start_ms=%.1f rss_kb=%.0f core_rss_kb=%.0f "
        "idle_pct=%.4f core_idle_pct=%.4f\n",
        dStart, cStart, dRss, cRss, dPct, cPct);
  }
  std::printf(
      "RESULT footprint start_ms=%.1f bare_start_ms=%.1f rss_kb=%.0f bare_rss_kb=%.0f "
      "hwm_kb=%.0f bare_hwm_kb=%.0f trace_ms=%.1f offscreen_trace_ms=%.1f "
      "idle_pct=%.4f bare_idle_pct=%.4f\n",
      appMap, bareMap, appRss, bareRss, appHwm, bareHwm, appTrace, offTrace, appPct, barePct);
  return 0;
}
