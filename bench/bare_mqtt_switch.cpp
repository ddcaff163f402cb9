// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the MQTT benchmarks: the least a program can do for the same
// job with the same library. One poll loop over the serial device and the
// libmosquitto socket: a code from the receiver (one per 300 ms period, as
// bare_receiver) or a D<k>/set command toggles or sets line k, appends the
// port call to the trace and publishes the retained D<k>/state. No Qt.
//
//   bare_mqtt_switch PORT PREFIX DEVICE TRACE_FILE CODE0 ... CODE7
#include <fcntl.h>
#include <mosquitto.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Switch {
  int trace = -1;
  std::string prefix;
  bool on[8] = {};
  mosquitto* mosq = nullptr;

  void set(int k, bool want) {
    if (want != on[k]) {
      on[k] = want;
      const std::string line =
          std::string(want ? "SetPortBit" : "ClrPortBit") + " 888 " + std::to_string(k) + "\n";
      (void)!::write(trace, line.data(), line.size());
    }
    const std::string topic = prefix + "/D" + std::to_string(k) + "/state";
    mosquitto_publish(mosq, nullptr, topic.c_str(), want ? 2 : 3, want ? "ON" : "OFF", 1, true);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 13) {
    std::fprintf(stderr, "usage: %s PORT PREFIX DEVICE TRACE_FILE CODE0 ... CODE7\n", argv[0]);
    return 2;
  }
  Switch sw;
  sw.prefix = argv[2];
  sw.trace = ::open(argv[4], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  const int fd = ::open(argv[3], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (sw.trace < 0 || fd < 0) {
    std::perror("open");
    return 1;
  }
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  std::string codes[8];
  for (int k = 0; k < 8; ++k) codes[k] = argv[5 + k];

  mosquitto_lib_init();
  sw.mosq = mosquitto_new(nullptr, true, &sw);
  mosquitto_int_option(sw.mosq, MOSQ_OPT_TCP_NODELAY, 1);
  mosquitto_connect_callback_set(sw.mosq, [](mosquitto* m, void* self, int rc) {
    if (rc != 0) return;
    auto* s = static_cast<Switch*>(self);
    mosquitto_subscribe(m, nullptr, (s->prefix + "/+/set").c_str(), 1);
    for (int k = 0; k < 8; ++k) s->set(k, s->on[k]);
  });
  mosquitto_message_callback_set(sw.mosq, [](mosquitto*, void* self, const mosquitto_message* msg) {
    auto* s = static_cast<Switch*>(self);
    const std::string topic = msg->topic;
    const std::string head = s->prefix + "/D";
    if (msg->retain || topic.size() != head.size() + 5 || topic.compare(0, head.size(), head) != 0)
      return;
    const int k = topic[head.size()] - '0';
    if (k < 0 || k > 7) return;
    const std::string p(static_cast<const char*>(msg->payload),
                        static_cast<std::size_t>(msg->payloadlen));
    if (p == "ON")
      s->set(k, true);
    else if (p == "OFF")
      s->set(k, false);
    else if (p == "TOGGLE")
      s->set(k, !s->on[k]);
  });
  if (mosquitto_connect(sw.mosq, "127.0.0.1", std::atoi(argv[1]), 30) != MOSQ_ERR_SUCCESS) {
    std::fprintf(stderr, "no broker\n");
    return 1;
  }
  (void)!::write(sw.trace, "PortOut 888 0\n", 14);

  using Clock = std::chrono::steady_clock;
  auto nextTick = Clock::now() + std::chrono::milliseconds(300);
  std::string text;
  char buf[1024];
  for (;;) {
    const auto now = Clock::now();
    if (now >= nextTick) {
      text.clear();
      nextTick += std::chrono::milliseconds(300);
      mosquitto_loop_misc(sw.mosq);
      continue;
    }
    pollfd p[2] = {{fd, POLLIN, 0},
                   {mosquitto_socket(sw.mosq),
                    static_cast<short>(POLLIN | (mosquitto_want_write(sw.mosq) ? POLLOUT : 0)), 0}};
    const int wait =
        static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now).count());
    if (::poll(p, 2, wait) <= 0) continue;
    if (p[1].revents & POLLIN) mosquitto_loop_read(sw.mosq, 1);
    if (p[1].revents & POLLOUT) mosquitto_loop_write(sw.mosq, 1);
    if (p[1].revents & (POLLHUP | POLLERR)) return 1;
    if (p[0].revents & POLLIN) {
      ssize_t n;
      while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
      for (int k = 0; k < 8; ++k)
        if (codes[k] == text) sw.set(k, !sw.on[k]);
    }
    if (mosquitto_want_write(sw.mosq)) mosquitto_loop_write(sw.mosq, 1);
  }
}
