// SPDX-License-Identifier: GPL-3.0-or-later
// A helper the fault tests run as a separate process (as another user, or to
// be killed at random moments).
//
//   irlpt_fault_helper capture DIR CHANNEL CODE [wait]
//       Both windows over fake serial controls, the code file DIR/diode.dat:
//       Setup, pick CHANNEL, the receiver sends CODE, the box is answered.
//       Prints every message as "message: TEXT" and the table as
//       "code K=CODE" for each learned channel. With "wait" it prints
//       "loaded" once the file is read and waits for a line on stdin before
//       Setup (so tests can run two at once or edit the file meanwhile).
//   irlpt_fault_helper store-loop DIR FIRST
//       Stores version FIRST, FIRST+1, ... of the table (StoreVersion) into
//       DIR/diode.dat for ever, printing "stored N" after each.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "fault_versions.h"
#include "window_rig.h"

using namespace irlpt;

namespace {

int Capture(const std::string& dir, int channel, const std::string& code, bool wait) {
  test::FakeReceiver comm1, comm2;
  test::RecordingPort port;
  CodeFile file(dir + "/diode.dat");
  Engine engine(comm1, comm2, port, file);
  ChannelTable& channelTable = engine.table();
  Form1 form1(engine);
  SerialControl control2(comm2);
  Form2 form2(engine.learner(), control2);
  Switcher switcher(engine, form1, form2);
  auto print = [](const QString& m) { std::printf("message: %s\n", m.toUtf8().constData()); };
  QObject::connect(&engine.log(), &MessageLog::posted, print);
  form1.Load();
  form1.show();
  if (wait) {
    std::printf("loaded\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 1;
  }
  QTimer answer;  // answers the "received" box
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      box->button(QMessageBox::Ok)->click();
  });
  answer.start(5);
  switcher.Setup();
  form2.List1->setCurrentRow(channel);
  form2.List1->item(channel)->setSelected(true);
  comm2.receive(code);
  switcher.Povratak();
  for (int k = 0; k < kChannels; ++k)
    if (channelTable.codes[k] != kPlaceholderCode)
      std::printf("code %d=%s\n", k, channelTable.codes[k].c_str());
  return 0;
}

int StoreLoop(const std::string& dir, long first) {
  CodeFile file(dir + "/diode.dat");
  std::string message;
  for (long n = first;; ++n) {
    if (!file.Store(test::StoreVersion(n), &message)) {
      std::fprintf(stderr, "store failed: %s\n", message.c_str());
      return 1;
    }
    std::printf("stored %ld\n", n);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "store-loop" && argc == 4) return StoreLoop(argv[2], std::stol(argv[3]));
  if (mode == "capture" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "wait"))) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("irlpt"));
    return Capture(argv[2], std::stoi(argv[3]), argv[4], argc == 6);
  }
  std::fprintf(stderr, "usage: %s capture DIR CHANNEL CODE [wait] | store-loop DIR FIRST\n",
               argv[0]);
  return 2;
}
