// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of the MQTT memory row: a QtCore program linking libmosquitto,
// connected to the broker and kept so from Qt's event loop (socket
// notifiers, a timer for libmosquitto's keep-alive), as irlptd's MQTT face
// is; nothing else.
//
//   bare_core_mqtt HOST PORT
#include <mosquitto.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) return 2;
  mosquitto_lib_init();
  mosquitto* m = mosquitto_new("bare-core-mqtt", true, nullptr);
  if (!m || mosquitto_connect(m, argv[1], std::atoi(argv[2]), 30) != MOSQ_ERR_SUCCESS) {
    std::fprintf(stderr, "no broker\n");
    return 1;
  }
  const int fd = mosquitto_socket(m);
  QSocketNotifier readable(fd, QSocketNotifier::Read);
  QObject::connect(&readable, &QSocketNotifier::activated, [m] {
    mosquitto_loop_read(m, 1);
    if (mosquitto_want_write(m)) mosquitto_loop_write(m, 1);
  });
  mosquitto_loop_write(m, 1);  // the CONNECT
  QTimer misc;
  QObject::connect(&misc, &QTimer::timeout, [m] { mosquitto_loop_misc(m); });
  misc.start(1000);
  return app.exec();
}
