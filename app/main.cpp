// irlpt: an infrared remote control switches the parallel port's data lines.

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <memory>

#include "code_file.h"
#include "form1.h"
#include "form2.h"
#include "ieee1284_register.h"
#include "message_board.h"
#include "ms_comm.h"
#include "port_io.h"
#include "switcher.h"

using namespace irlpt;

int main(int argc, char** argv) {
  // A file-size limit must make a write fail, not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("irlpt"));
  QApplication::setApplicationVersion(QStringLiteral(IRLPT_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Upravljanje linijama D0-D7 paralelnog porta IR daljinskim upravljačem."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption serial(QStringLiteral("serial"),
                                  QStringLiteral("Serijski uređaj IR prijemnika (zadano /dev/ttyS0)."),
                                  QStringLiteral("UREĐAJ"), QStringLiteral("/dev/ttyS0"));
  const QCommandLineOption parallel(
      QStringLiteral("parallel"),
      QStringLiteral("Paralelni port: uređaj ppdev (npr. /dev/parport0) ili \"sim\" za "
                     "simulirani port (zadano: port na adresi 0x378)."),
      QStringLiteral("UREĐAJ"));
  const QCommandLineOption trace(
      QStringLiteral("parallel-trace"),
      QStringLiteral("Svaki poziv porta dopisuje se kao redak u DATOTEKU."),
      QStringLiteral("DATOTEKA"));
  parser.addOptions({serial, parallel, trace});
  if (!parser.parse(QApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
    std::fprintf(stderr, "%s\n\n%s", qPrintable(parser.errorText()), qPrintable(parser.helpText()));
    return 2;
  }
  if (parser.isSet(help)) parser.showHelp(0);
  if (parser.isSet(version)) parser.showVersion();

  std::unique_ptr<DataRegister> reg;
  const QString parallelDevice = parser.value(parallel);
  if (parallelDevice == QLatin1String("sim"))
    reg = std::make_unique<SimulatedRegister>();
  else
    reg = std::make_unique<Ieee1284Register>(parallelDevice.toStdString());

  Module1 module1;
  CodeFile codeFile(
      QFile::encodeName(QCoreApplication::applicationDirPath() + "/diode.dat").toStdString());
  PortIo port(std::move(reg), parser.value(trace));
  MSComm MSComm1(parser.value(serial));
  MSComm MSComm2(parser.value(serial));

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
