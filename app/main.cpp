// irlpt: an infrared remote control switches the parallel port's data lines.

#include <QApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "code_file.h"
#include "form1.h"
#include "form2.h"
#include "ieee1284_register.h"
#include "message_board.h"
#include "options.h"
#include "port_io.h"
#include "receivers.h"
#include "switcher.h"

using namespace irlpt;

int main(int argc, char** argv) {
  // A file-size limit must make a write fail, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);

  const CommandLine commandLine =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      std::fprintf(stderr, "irlpt: %s\n\n%s", commandLine.error.c_str(), HelpText().c_str());
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }
  const Options& options = commandLine.options;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("irlpt"));
  QApplication::setApplicationVersion(QStringLiteral(IRLPT_VERSION));

  std::unique_ptr<DataRegister> reg;
  if (options.parallel == "sim")
    reg = std::make_unique<SimulatedRegister>();
  else
    reg = std::make_unique<Ieee1284Register>(options.parallel);

  Module1 module1;
  CodeFile codeFile(
      QFile::encodeName(QCoreApplication::applicationDirPath() + "/diode.dat").toStdString());
  PortIo port(std::move(reg), QString::fromStdString(options.trace));
  const Receivers receivers = MakeReceivers(options);
  SerialControl& MSComm1 = *receivers.MSComm1;
  SerialControl& MSComm2 = *receivers.MSComm2;

  Form1 form1(module1, MSComm1, port, codeFile);
  MessageBoard board(&form1);
  QObject::connect(&port, &PortIo::message, &board, &MessageBoard::post);
  QObject::connect(&MSComm1, &SerialControl::message, &board, &MessageBoard::post);
  QObject::connect(&MSComm2, &SerialControl::message, &board, &MessageBoard::post);
  QObject::connect(&form1, &Form1::message, &board, &MessageBoard::post);
  Form2 form2(module1, MSComm2, codeFile);
  QObject::connect(&form2, &Form2::message, &board, &MessageBoard::post);
  Switcher switcher(form1, form2, codeFile);

  // The program ends with the main window (the switcher closes the capture
  // window first); the lines keep their state.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&form1, &Form1::closing, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  form1.Load();
  form1.show();
  return QApplication::exec();
}
