// SPDX-License-Identifier: GPL-3.0-or-later
// MQTT benchmarks against a mosquitto broker the driver starts on 127.0.0.1.
//
//   mqtt_bench latency IRLPT BARE_MQTT_SWITCH WORKDIR [COMMANDS [PRESSES [BROKER_NODELAY]]]
//     command latency: publishing D<k>/set -> the port call in the trace, at
//     QoS 1 and at QoS 0, and at QoS 0 from a sender that keeps Nagle's
//     algorithm on (as mqtt.js and Node-RED do); BROKER_NODELAY (default
//     true) is the broker's set_tcp_nodelay;
//     state latency: the last byte of a code on the pty -> D<k>/state at a
//     subscriber; irlpt and bare_mqtt_switch (the floor) side by side,
//     interleaved.
//   mqtt_bench fleet IRLPT WORKDIR [INSTANCES]
//     INSTANCES copies of irlpt (offscreen, simulated port, own pty and
//     prefix) on one broker: a command to every line of every instance, one
//     at a time and then all at once; lost commands, latency, memory, broker CPU.
//   mqtt_bench flood IRLPT WORKDIR [COMMANDS]
//     COMMANDS ON/OFF commands to D0-D6 published as fast as they go, to an
//     irlpt whose lines all start as `last` (stanje.dat follows them) and to
//     a plain one side by side; meanwhile remote presses on D7 of each, the
//     last byte on the pty -> the port call in the trace.
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "free_port.h"
#include "harness.h"

using namespace bench;
namespace fs = std::filesystem;

namespace {

// CPU time of a process in ms (utime + stime).
double CpuMs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(s.substr(s.rfind(')') + 2));
  std::string f;
  long ticks = 0;
  for (int n = 3; n <= 15 && fields >> f; ++n)
    if (n == 14 || n == 15) ticks += std::stol(f);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long v = 0;
  while (in >> key)
    if (key == "VmRSS:" && in >> v) return v;
  return 0;
}

class Broker {
 public:
  // `extra`: lines appended to the configuration (a later key wins).
  explicit Broker(const fs::path& dir, const std::string& extra = "", bool nodelay = true)
      : port_(irlpt::test::FreePort()) {
    fs::create_directories(dir);
    const fs::path conf = dir / "mosquitto.conf";
    std::ofstream(conf) << "listener " << port_ << " 127.0.0.1\npersistence false\n"
                        << "allow_anonymous true\nmax_queued_messages 10000\n"
                        // without it the broker's small packets wait for delayed ACKs (~40 ms)
                        << "set_tcp_nodelay " << (nodelay ? "true" : "false") << "\n"
                        << "user " << ::getpwuid(::getuid())->pw_name << "\n"
                        << extra;
    child_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/sbin/mosquitto", "-c", conf.string()});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  int port() const { return port_; }
  pid_t pid() const { return child_->pid(); }

 private:
  int port_;
  std::unique_ptr<Child> child_;
};

// A subscriber that keeps the arrival time of every message.
class Observer {
 public:
  // `nodelay` false: Nagle's algorithm on, as many clients leave it.
  explicit Observer(int port, const std::string& pattern, bool nodelay = true) {
    mosquitto_lib_init();
    m_ = mosquitto_new(nullptr, true, this);
    mosquitto_int_option(m_, MOSQ_OPT_TCP_NODELAY, nodelay ? 1 : 0);
    mosquitto_message_callback_set(m_, [](mosquitto*, void* self, const mosquitto_message* msg) {
      const auto at = Clock::now();
      auto* o = static_cast<Observer*>(self);
      std::lock_guard lock(o->mutex_);
      o->seen_[msg->topic].push_back({std::string(static_cast<const char*>(msg->payload),
                                                  static_cast<std::size_t>(msg->payloadlen)),
                                      at});
      o->cv_.notify_all();
    });
    if (mosquitto_connect(m_, "127.0.0.1", port, 60) != MOSQ_ERR_SUCCESS)
      throw std::runtime_error("observer: no broker");
    mosquitto_subscribe(m_, nullptr, pattern.c_str(), 1);
    mosquitto_loop_start(m_);
  }
  ~Observer() {
    mosquitto_disconnect(m_);
    mosquitto_loop_stop(m_, false);
    mosquitto_destroy(m_);
  }
  void publish(const std::string& topic, const std::string& payload, int qos = 1) {
    mosquitto_publish(m_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                      qos, false);
  }
  // Waits for `payload` on `topic`, seen after message number `after`;
  // returns its arrival or nothing on time-out.
  std::optional<Clock::time_point> wait(const std::string& topic, const std::string& payload,
                                        std::size_t after, int ms) {
    std::unique_lock lock(mutex_);
    std::optional<Clock::time_point> at;
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      const auto& v = seen_[topic];
      for (std::size_t n = after; n < v.size(); ++n)
        if (v[n].payload == payload) {
          at = v[n].at;
          return true;
        }
      return false;
    });
    return at;
  }
  std::size_t count(const std::string& topic) {
    std::lock_guard lock(mutex_);
    return seen_[topic].size();
  }
  std::optional<std::string> last(const std::string& topic) {
    std::lock_guard lock(mutex_);
    const auto& v = seen_[topic];
    if (v.empty()) return std::nullopt;
    return v.back().payload;
  }

 private:
  struct Seen {
    std::string payload;
    Clock::time_point at;
  };
  mosquitto* m_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, std::vector<Seen>> seen_;
};

const std::vector<std::string> kOffscreen{"QT_QPA_PLATFORM=offscreen"};

std::vector<std::string> IrlptArgs(const fs::path& exe, const std::string& pty,
                                   const std::string& trace, int port, const std::string& prefix) {
  return {exe.string(),   "--serial", pty,
          "--parallel",   "sim",      "--parallel-trace",
          trace,          "--mqtt",   "mqtt://127.0.0.1:" + std::to_string(port),
          "--mqtt-topic", prefix,     "--mqtt-discovery",
          "none"};
}

// A program under measure: its receiver (a pty), its port trace, the
// process, and the topic prefix it publishes under. Every benchmark here
// starts its subjects this way.
struct Running {
  std::string prefix;
  Pty pty;
  std::unique_ptr<TraceWatch> trace;
  std::unique_ptr<Child> child;

  // The trace is watched before the process starts, so its first line is seen.
  void start(const std::vector<std::string>& args, const std::string& tracePath) {
    trace = std::make_unique<TraceWatch>(tracePath);
    child = std::make_unique<Child>(args, kOffscreen);
  }
  void startIrlpt(const fs::path& exe, const std::string& tracePath, int brokerPort) {
    start(IrlptArgs(exe, pty.path(), tracePath, brokerPort, prefix), tracePath);
  }
};

struct Subject : Running {
  Subject(const char* n, std::string p) : name(n) { prefix = std::move(p); }
  const char* name;
  bool on[8] = {};
  std::vector<double> command, command0, command0Nagle, state;
  int missed = 0, wrong = 0;
};

void Print(const char* what, Subject (&s)[2], std::vector<double> Subject::*v) {
  const Summary a = Summarise(s[0].*v), b = Summarise(s[1].*v);
  std::printf("%s over %zu each\n", what, a.n);
  std::printf("%-10s %9s %9s %9s\n", "program", "p50 ms", "p99 ms", "max ms");
  std::printf("%-10s %9.3f %9.3f %9.3f\n", s[0].name, a.p50, a.p99, a.max);
  std::printf("%-10s %9.3f %9.3f %9.3f\n", s[1].name, b.p50, b.p99, b.max);
  std::printf("ratio irlpt/floor: p50 %.2f (target <= 1.5), p99 %.2f\n", a.p50 / b.p50,
              a.p99 / b.p99);
}

int Latency(int argc, char** argv) {
  if (argc < 5) return 2;
  const fs::path work = argv[4];
  const int commands = argc > 5 ? std::atoi(argv[5]) : 200;
  const int presses = argc > 6 ? std::atoi(argv[6]) : 100;
  const bool brokerNodelay = argc > 7 ? std::string(argv[7]) != "false" : true;
  Broker broker(work / "broker", "", brokerNodelay);
  Observer obs(broker.port(), "bench/#");
  // a dashboard: it follows the states as it sends
  Observer nagle(broker.port(), "bench/#", false);
  const fs::path exe = StageProgram(argv[2], work / "irlpt", EightCodes());

  Subject s[2] = {Subject("irlpt", "bench/irlpt"), Subject("floor", "bench/floor")};
  for (Subject& x : s) {
    const std::string trace = (work / (std::string(x.name) + ".trace")).string();
    if (&x == &s[0]) {
      x.startIrlpt(exe, trace, broker.port());
      continue;
    }
    std::vector<std::string> args = {argv[3], std::to_string(broker.port()), x.prefix, x.pty.path(),
                                     trace};
    for (const char* c : kCodes) args.push_back(c);
    x.start(args, trace);
  }
  for (Subject& x : s)
    if (x.trace->next(10000) != "PortOut 888 0" ||
        !obs.wait(x.prefix + "/D7/state", "OFF", 0, 10000)) {
      std::fprintf(stderr, "%s did not start\n", x.name);
      return 1;
    }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // commands: ON/OFF, so each one switches; 10 ms apart, the two interleaved
  auto run = [&](Observer& sender, int qos, std::vector<double> Subject::*into) {
    for (int n = 0; n < commands; ++n)
      for (Subject& x : s) {
        const int k = n % 8;
        x.on[k] = !x.on[k];
        const std::string want =
            std::string(x.on[k] ? "SetPortBit" : "ClrPortBit") + " 888 " + std::to_string(k);
        const auto t0 = Clock::now();
        sender.publish(x.prefix + "/D" + std::to_string(k) + "/set", x.on[k] ? "ON" : "OFF", qos);
        Clock::time_point seen;
        const std::string line = x.trace->next(2000, &seen);
        if (line.empty())
          ++x.missed;
        else if (line != want)
          ++x.wrong;
        else
          (x.*into).push_back(Ms(seen - t0));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
  };
  run(obs, 1, &Subject::command);
  run(obs, 0, &Subject::command0);
  run(nagle, 0, &Subject::command0Nagle);
  // presses: each program's 330 ms apart (the collection period), interleaved
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const auto slot = std::chrono::milliseconds(330) / 2;
  auto next = Clock::now();
  for (int n = 0; n < presses; ++n)
    for (Subject& x : s) {
      std::this_thread::sleep_until(next);
      next += slot;
      const int k = n % 8;
      x.on[k] = !x.on[k];
      const std::string topic = x.prefix + "/D" + std::to_string(k) + "/state";
      const std::size_t before = obs.count(topic);
      x.pty.write(kCodes[k]);
      const auto t0 = Clock::now();
      const auto at = obs.wait(topic, x.on[k] ? "ON" : "OFF", before, 2000);
      x.trace->next(100);
      if (!at) {
        ++x.missed;
        x.on[k] = !x.on[k];  // a press on a period's edge: not taken, by design
      } else {
        x.state.push_back(Ms(*at - t0));
      }
    }
  std::printf(
      "broker: mosquitto on 127.0.0.1, set_tcp_nodelay %s; subscriber and publisher one "
      "libmosquitto client with TCP_NODELAY\n",
      brokerNodelay ? "true" : "false");
  Print("command latency, QoS 1 (publish D<k>/set -> port call in the trace)", s,
        &Subject::command);
  Print("command latency, QoS 0", s, &Subject::command0);
  Print("command latency, QoS 0 from a sender with Nagle's algorithm on", s,
        &Subject::command0Nagle);
  Print("state latency (last byte on the pty -> D<k>/state at the subscriber)", s, &Subject::state);
  for (Subject& x : s) std::printf("%s: missed %d, wrong %d\n", x.name, x.missed, x.wrong);
  const Summary c0 = Summarise(s[0].command), c1 = Summarise(s[1].command);
  const Summary t0 = Summarise(s[0].state), t1 = Summarise(s[1].state);
  const Summary q0 = Summarise(s[0].command0), q1 = Summarise(s[1].command0);
  const Summary n0 = Summarise(s[0].command0Nagle), n1 = Summarise(s[1].command0Nagle);
  std::printf(
      "RESULT mqtt_latency_qos0 cmd_p50_ms=%.3f cmd_p99_ms=%.3f floor_cmd_p50_ms=%.3f "
      "floor_cmd_p99_ms=%.3f nagle_sender_p50_ms=%.3f nagle_sender_p99_ms=%.3f "
      "floor_nagle_sender_p50_ms=%.3f floor_nagle_sender_p99_ms=%.3f\n",
      q0.p50, q0.p99, q1.p50, q1.p99, n0.p50, n0.p99, n1.p50, n1.p99);
  std::printf(
      "RESULT mqtt_latency cmd_p50_ms=%.3f cmd_p99_ms=%.3f floor_cmd_p50_ms=%.3f "
      "floor_cmd_p99_ms=%.3f "
      "state_p50_ms=%.3f state_p99_ms=%.3f floor_state_p50_ms=%.3f floor_state_p99_ms=%.3f\n",
      c0.p50, c0.p99, c1.p50, c1.p99, t0.p50, t0.p99, t1.p50, t1.p99);
  return s[0].wrong + s[1].wrong ? 1 : 0;
}

int Fleet(int argc, char** argv) {
  if (argc < 4) return 2;
  const fs::path work = argv[3];
  const int count = argc > 4 ? std::atoi(argv[4]) : 50;
  Broker broker(work / "broker");
  Observer obs(broker.port(), "fleet/#");
  std::vector<std::unique_ptr<Running>> fleet;
  const double cpu0 = CpuMs(broker.pid());
  const auto started = Clock::now();
  for (int i = 0; i < count; ++i) {
    auto in = std::make_unique<Running>();
    in->prefix = "fleet/n" + std::to_string(i);
    const fs::path dir = work / ("n" + std::to_string(i));
    const fs::path exe = StageProgram(argv[2], dir, EightCodes());
    const std::string trace = (dir / "trace").string();
    in->startIrlpt(exe, trace, broker.port());
    fleet.push_back(std::move(in));
  }
  int online = 0;
  for (auto& in : fleet) {
    online += obs.wait(in->prefix + "/status", "online", 0, 30000).has_value();
    in->trace->next(5000);  // PortOut 888 0
  }
  const double startMs = Ms(Clock::now() - started);
  const double cpuStart = CpuMs(broker.pid()) - cpu0;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  long rss = 0;
  for (auto& in : fleet) rss += RssKb(in->child->pid());

  // one command at a time: every line of every instance on
  std::vector<double> ms;
  int lost = 0;
  const double cpu1 = CpuMs(broker.pid());
  const auto seq0 = Clock::now();
  for (int k = 0; k < 8; ++k)
    for (auto& in : fleet) {
      const auto t0 = Clock::now();
      obs.publish(in->prefix + "/D" + std::to_string(k) + "/set", "ON");
      Clock::time_point seen;
      const std::string line = in->trace->next(2000, &seen);
      if (line != "SetPortBit 888 " + std::to_string(k))
        ++lost;
      else
        ms.push_back(Ms(seen - t0));
    }
  const double seqMs = Ms(Clock::now() - seq0);
  const double cpuSeq = CpuMs(broker.pid()) - cpu1;
  // all at once: every line of every instance off, then count the states
  const double cpu2 = CpuMs(broker.pid());
  const auto burst0 = Clock::now();
  std::vector<std::size_t> before;
  for (auto& in : fleet)
    for (int k = 0; k < 8; ++k)
      before.push_back(obs.count(in->prefix + "/D" + std::to_string(k) + "/state"));
  for (auto& in : fleet)
    for (int k = 0; k < 8; ++k) obs.publish(in->prefix + "/D" + std::to_string(k) + "/set", "OFF");
  int burstLost = 0;
  Clock::time_point lastAt = burst0;
  std::size_t n = 0;
  for (auto& in : fleet)
    for (int k = 0; k < 8; ++k) {
      const auto at =
          obs.wait(in->prefix + "/D" + std::to_string(k) + "/state", "OFF", before[n++], 10000);
      if (!at)
        ++burstLost;
      else
        lastAt = std::max(lastAt, *at);
    }
  const double burstMs = Ms(lastAt - burst0);
  const double cpuBurst = CpuMs(broker.pid()) - cpu2;
  int clr = 0;
  for (auto& in : fleet)
    for (std::string l; !(l = in->trace->next(200)).empty();) clr += l.starts_with("ClrPortBit");

  const Summary s = Summarise(ms.empty() ? std::vector<double>{0} : ms);
  std::printf(
      "fleet of %d irlpt on one mosquitto (offscreen, simulated port, own pty and prefix each)\n",
      count);
  std::printf(
      "online: %d of %d, %.0f ms after the first start; broker CPU during start-up %.0f ms\n",
      online, count, startMs, cpuStart);
  std::printf("resident memory: %.0f KiB per instance (VmRSS, mean)\n",
              static_cast<double>(rss) / count);
  std::printf(
      "one at a time: %zu commands, lost %d, p50 %.3f ms, p99 %.3f ms, max %.3f ms; %.0f ms in "
      "all, "
      "broker CPU %.0f ms\n",
      ms.size() + lost, lost, s.p50, s.p99, s.max, seqMs, cpuSeq);
  std::printf(
      "all at once: %d commands, states lost %d, port calls %d, all states back after %.0f ms, "
      "broker CPU %.0f ms\n",
      count * 8, burstLost, clr, burstMs, cpuBurst);
  std::printf(
      "RESULT mqtt_fleet instances=%d online=%d lost=%d p50_ms=%.3f p99_ms=%.3f rss_kb=%.0f "
      "burst_lost=%d burst_ms=%.0f broker_cpu_ms=%.0f\n",
      count, online, lost, s.p50, s.p99, static_cast<double>(rss) / count, burstLost, burstMs,
      cpuSeq + cpuBurst);
  return lost + burstLost ? 1 : 0;
}

int Flood(int argc, char** argv) {
  if (argc < 4) return 2;
  const fs::path work = argv[3];
  const int commands = argc > 4 ? std::atoi(argv[4]) : 10000;
  // the whole flood is queued for each subscriber: none is dropped
  Broker broker(work / "broker", "max_queued_messages 0\n");
  Observer obs(broker.port(), "flood/#");
  struct Subject : Running {
    Subject(const char* n, std::string p) : name(n) { prefix = std::move(p); }
    const char* name;
    int flood = 0;  // port calls of D0-D6 seen
    Clock::time_point lastFlood;
    std::optional<Clock::time_point> press;  // sent, not yet seen
    Clock::time_point nextPress;
    std::vector<double> ms;
    int missed = 0;
  } s[2] = {Subject("last", "flood/last"), Subject("plain", "flood/plain")};
  std::string lastAll;
  for (int k = 0; k < 8; ++k) lastAll += "[D" + std::to_string(k) + "]\nstart=last\n";
  for (Subject& x : s) {
    const fs::path dir = work / x.name;
    const fs::path exe = StageProgram(argv[2], dir, EightCodes());
    if (&x == &s[0]) std::ofstream(dir / "kanali.ini") << lastAll;
    const std::string trace = (dir / "trace").string();
    x.startIrlpt(exe, trace, broker.port());
  }
  for (Subject& x : s)
    if (x.trace->next(10000) != "PortOut 888 0" ||
        !obs.wait(x.prefix + "/D7/state", "OFF", 0, 10000)) {
      std::fprintf(stderr, "%s did not start\n", x.name);
      return 1;
    }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // Everything seen so far: flood lines counted, a press's line timed.
  auto drain = [](Subject& x) {
    std::string line;
    Clock::time_point at;
    while (x.trace->tryLine(&line, &at)) {
      if (line.ends_with(" 888 7")) {
        if (x.press) x.ms.push_back(Ms(at - *x.press));
        x.press.reset();
      } else {
        ++x.flood;
        x.lastFlood = at;
      }
    }
  };
  const auto t0 = Clock::now();
  std::thread publisher([&] {
    bool on[2][7] = {};
    for (int n = 0; n < commands; ++n)
      for (int i = 0; i < 2; ++i) {
        const int k = n % 7;
        on[i][k] = !on[i][k];
        obs.publish(s[i].prefix + "/D" + std::to_string(k) + "/set", on[i][k] ? "ON" : "OFF");
      }
  });
  // presses 330 ms apart on each (the collection period), the two in turn
  s[0].nextPress = t0 + std::chrono::milliseconds(50);
  s[1].nextPress = s[0].nextPress + std::chrono::milliseconds(165);
  const auto quiet = std::chrono::seconds(2);
  for (;;) {
    const auto now = Clock::now();
    bool done = true;
    for (Subject& x : s) {
      drain(x);
      const bool flooding = x.flood < commands && now - std::max(x.lastFlood, t0) < quiet;
      done = done && !flooding && !x.press;
      if (x.press && now - *x.press > std::chrono::seconds(2)) {
        ++x.missed;  // on a period's edge: not taken, by design
        x.press.reset();
      }
      if (flooding && !x.press && now >= x.nextPress) {
        x.pty.write(kCodes[7]);
        x.press = Clock::now();
        x.nextPress += std::chrono::milliseconds(330);
      }
    }
    if (done) break;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  publisher.join();

  std::printf(
      "flood: %d ON/OFF commands to D0-D6 of each, published as fast as they go; presses on D7 "
      "330 ms apart meanwhile\n",
      commands);
  std::printf("%-8s %9s %9s %8s %9s %9s %9s %7s\n", "program", "flood ms", "commands", "presses",
              "p50 ms", "p99 ms", "max ms", "missed");
  Summary sum[2];
  for (int i = 0; i < 2; ++i) {
    Subject& x = s[i];
    sum[i] = Summarise(x.ms.empty() ? std::vector<double>{0} : x.ms);
    std::printf("%-8s %9.0f %9d %8zu %9.3f %9.3f %9.3f %7d\n", x.name, Ms(x.lastFlood - t0),
                x.flood, x.ms.size(), sum[i].p50, sum[i].p99, sum[i].max, x.missed);
  }
  const double flood0 = Ms(s[0].lastFlood - t0), flood1 = Ms(s[1].lastFlood - t0);
  std::printf(
      "ratio last/plain: flood time %.2f, press p50 %.2f, p99 %.2f, max %.2f (target: max < 50 "
      "ms)\n",
      flood0 / flood1, sum[0].p50 / sum[1].p50, sum[0].p99 / sum[1].p99, sum[0].max / sum[1].max);
  std::printf(
      "RESULT mqtt_flood commands=%d last_flood_ms=%.0f plain_flood_ms=%.0f last_press_p99_ms=%.3f "
      "last_press_max_ms=%.3f plain_press_p99_ms=%.3f plain_press_max_ms=%.3f\n",
      commands, flood0, flood1, sum[0].p99, sum[0].max, sum[1].p99, sum[1].max);
  return s[0].ms.empty() || s[1].ms.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  int rc = 2;
  if (mode == "latency")
    rc = Latency(argc, argv);
  else if (mode == "fleet")
    rc = Fleet(argc, argv);
  else if (mode == "flood")
    rc = Flood(argc, argv);
  if (rc == 2)
    std::fprintf(stderr,
                 "usage: %s latency IRLPT BARE_MQTT_SWITCH WORKDIR [COMMANDS [PRESSES]]\n"
                 "       %s fleet IRLPT WORKDIR [INSTANCES]\n"
                 "       %s flood IRLPT WORKDIR [COMMANDS]\n",
                 argv[0], argv[0], argv[0]);
  return rc;
}
