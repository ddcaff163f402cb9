// SPDX-License-Identifier: GPL-3.0-or-later
// irlpt: an infrared remote control switches the parallel port's data lines.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "answer_command_line.h"
#include "display_check.h"
#include "end_on_signal.h"
#include "form1.h"
#include "form2.h"
#include "language.h"
#include "message_board.h"
#include "program.h"
#include "serial_control.h"
#include "service.h"
#include "standard_descriptors.h"
#include "switcher.h"

using namespace irlpt;

int main(int argc, char** argv) {
  OpenClosedStandardDescriptors();
  IgnoreSignalsOfFailedWrites();

  const std::vector<std::string> args(argv + 1, argv + argc);
  // Chosen first: --help and an error in the command line speak it too.
  UseLanguage(args, "irlpt");
  CommandLine commandLine = ParseCommandLine(args);
  if (const std::optional<int> code = AnswerCommandLine(commandLine, "irlpt")) return *code;
  Options& options = commandLine.options;
  // --no-window runs the program without windows in this process, on
  // QCoreApplication, exactly as irlptd does (the same code): no widget is
  // made and no display is connected. It stays a run of this executable (its
  // pid, its signals, diode.dat beside it) also where irlptd is not
  // installed beside it.
  if (options.noWindow) return RunService(argc, argv, options, "irlpt");
  if (const std::string text = NoDisplayText(args); !text.empty()) {
    std::fprintf(stderr, "irlpt: %s\n", text.c_str());
    return kExitNoDisplay;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("irlpt"));
  QApplication::setApplicationVersion(QStringLiteral(IRLPT_VERSION));
  InstallLanguage();

  Program program(options, Face::Windows);
  Engine& engine = program.engine();
  Form1 form1(engine);
  MessageBoard board(engine.log(), &form1);
  SerialControl MSComm2(engine.reception().captureReceiver());
  Form2 form2(engine.learner(), MSComm2);
  Switcher switcher(engine, form1, form2, &program.port());

  // The program ends with the main window (the switcher closes the capture
  // window first); the lines keep their state.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&form1, &Form1::closing, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  // SIGTERM, SIGINT (and the other signals EndOnSignal catches) end the
  // program as closing the main window does, SIGHUP reloads; an exit() from
  // inside Qt (display lost) still lets the serial port go.
  EndOnSignal endOnSignal(
      [&form1] {
        form1.close();
        QCoreApplication::quit();
      },
      [&engine] { engine.reload(); });
  ReleaseAtExit releaseAtExit([&program] { program.closeReceivers(); });

  form1.Load();
  program.startNetworkFaces();
  form1.show();
  return QApplication::exec();
}
