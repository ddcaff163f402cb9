// SPDX-License-Identifier: GPL-3.0-or-later
#include "service.h"

#include <QCoreApplication>

#include "end_on_signal.h"
#include "language.h"
#include "program.h"

namespace irlpt {

int RunService(int argc, char** argv, Options& options, const char* name) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QString::fromUtf8(name));
  QCoreApplication::setApplicationVersion(QStringLiteral(IRLPT_VERSION));
  InstallLanguage();

  Program program(options, Face::Service);
  Engine& engine = program.engine();
  // A signal ends the program as closing the main window does: pulses end,
  // the ports are let go, MQTT says goodbye (Program's destructor). SIGHUP
  // reloads instead.
  EndOnSignal endOnSignal(
      [&engine] {
        engine.end();
        QCoreApplication::quit();
      },
      [&engine] { engine.reload(); });
  ReleaseAtExit releaseAtExit([&program] { program.closeReceivers(); });
  program.start();
  return QCoreApplication::exec();
}

}  // namespace irlpt
