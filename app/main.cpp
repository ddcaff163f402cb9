// irlpt: an infrared remote control switches the parallel port's data lines.

#include <unistd.h>

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "code_file.h"
#include "device_access.h"
#include "display_check.h"
#include "end_on_signal.h"
#include "form1.h"
#include "form2.h"
#include "http_setup.h"
#include "message_board.h"
#include "mqtt_setup.h"
#include "options.h"
#include "output_register.h"
#include "receivers.h"
#include "port_io.h"
#include "receivers.h"
#include "switcher.h"

using namespace irlpt;

namespace {

// diode.dat beside the program. The folder is taken as bytes from
// /proc/self/exe, as the file system has it (a Latin-1 folder name from an
// old USB stick is no valid text, and Qt's text path would come out empty);
// without it no other folder is ever used.
CodeFile CodeFileBesideProgram() {
  std::string exe(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    if (n < 0) {
      exe.clear();
      break;
    }
    if (static_cast<std::size_t>(n) < exe.size()) {
      exe.resize(static_cast<std::size_t>(n));
      break;
    }
    exe.resize(exe.size() * 2);
  }
  const std::size_t slash = exe.rfind('/');
  if (exe.empty() || exe[0] != '/' || slash == std::string::npos)
    return CodeFile::Unavailable(
        "Program ne može doznati u kojoj se mapi nalazi (/proc/self/exe se ne može pročitati; "
        "je li /proc montiran?), pa ne čita i ne sprema datoteku s kodovima diode.dat. Svi "
        "kanali imaju početni kod \"abcdefg\", a naučeni kodovi vrijede samo do izlaska iz "
        "programa. Ni postavke kanala kanali.ini se ne čitaju: svi kanali imaju zadane "
        "postavke.");
  return CodeFile(exe.substr(0, slash) + "/diode.dat");
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit must make a write fail, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);

  CommandLine commandLine =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.action) {
    case CommandLine::Action::Help:
      std::fputs(HelpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      // One line that names the option: the help's forty lines after it
      // would scroll it out of sight.
      std::fprintf(stderr, "irlpt: %s (pomoć: irlpt --help)\n", commandLine.error.c_str());
      return kExitUsage;
    case CommandLine::Action::Run:
      break;
  }
  const Options& options = commandLine.options;
  if (const std::string text = NoDisplayText(std::vector<std::string>(argv + 1, argv + argc));
      !options.noWindow && !text.empty()) {
    std::fprintf(stderr, "irlpt: %s\n", text.c_str());
    return kExitNoDisplay;
  }

  // --no-window runs the very same objects on Qt's offscreen platform and
  // never shows a window: the widgets need a QApplication, and the offscreen
  // platform gives one without connecting to any display (no X, no Wayland).
  // A QCoreApplication path would need a second, window-free copy of the main
  // window's reception and switching, which could drift from the first.
  // "-platform offscreen" goes last, so it wins over one the user gave.
  std::vector<char*> qtArgv(argv, argv + argc);
  char platformOption[] = "-platform", offscreen[] = "offscreen";
  if (options.noWindow) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtArgv.push_back(platformOption);
    qtArgv.push_back(offscreen);
  }
  int qtArgc = static_cast<int>(qtArgv.size());
  qtArgv.push_back(nullptr);
  QApplication app(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("irlpt"));
  QApplication::setApplicationVersion(QStringLiteral(IRLPT_VERSION));

  // Without windows no "Setup"/"Povratak" reopens a receiver: the devices'
  // messages say to start irlpt again.
  SetReopenByRestart(options.noWindow);
  Module1 module1;
  CodeFile codeFile = CodeFileBesideProgram();
  PortIo port(MakeRegister(options), PortIo::TracePath{options.trace});
  const Receivers receivers = MakeReceivers(options);
  SerialControl& MSComm1 = *receivers.MSComm1;
  SerialControl& MSComm2 = *receivers.MSComm2;

  Form1 form1(module1, MSComm1, port, codeFile);
  MessageBoard board(&form1);
  board.setStderrOnly(options.noWindow);
  QObject::connect(&port, &PortIo::message, &board, &MessageBoard::post);
  QObject::connect(&MSComm1, &SerialControl::message, &board, &MessageBoard::post);
  QObject::connect(&MSComm2, &SerialControl::message, &board, &MessageBoard::post);
  QObject::connect(&form1, &Form1::message, &board, &MessageBoard::post);
  Form2 form2(module1, MSComm2, codeFile);
  QObject::connect(&form2, &Form2::message, &board, &MessageBoard::post);
  Switcher switcher(form1, form2, codeFile);
  RetryOnSwitch(port, form1, form2);

  // The program ends with the main window (the switcher closes the capture
  // window first); the lines keep their state.
  QApplication::setQuitOnLastWindowClosed(false);
  QObject::connect(&form1, &Form1::closing, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  // SIGTERM, SIGINT, SIGHUP end the program as closing the main window does;
  // an exit() from inside Qt (display lost) still lets the serial port go.
  // (Without a window the main window is never shown; closing it still lets
  // the ports go, and the quit ends the event loop.)
  EndOnSignal endOnSignal([&form1] {
    form1.close();
    QCoreApplication::quit();
  });
  ReleaseAtExit releaseAtExit([&] {
    MSComm1.setPortOpen(false);
    MSComm2.setPortOpen(false);
  });

  form1.Load();
  QStringList lineNames;  // from kanali.ini; empty where none is given
  for (int k = 0; k < kChannels; ++k) {
    form2.names[k] = QString::fromStdString(form1.settings[k].name);
    lineNames << form2.names[k];
  }
  const auto mqttBridge =
      StartMqtt(commandLine.options.mqtt, form1, module1, codeFile, board, lineNames);
  const auto httpFace = StartHttp(commandLine.options, form1, module1, codeFile, port, board,
                                  mqttBridge.get());
  if (!options.noWindow) form1.show();
  return QApplication::exec();
}
