// SPDX-License-Identifier: GPL-3.0-or-later
#include "program.h"

#include <QSysInfo>

#include "module_loader.h"
#include "mqtt_setup.h"
#include "output_register.h"
#include "translated.h"

namespace irlpt {

// The folder is taken as bytes from /proc/self/exe, as the file system has
// it (a Latin-1 folder name from an old USB stick is no valid text, and Qt's
// text path would come out empty); without it no other folder is ever used.
CodeFile CodeFileBesideProgram() {
  const std::string exe = ProgramPath();
  const std::size_t slash = exe.rfind('/');
  if (exe.empty() || exe[0] != '/' || slash == std::string::npos)
    return CodeFile::Unavailable(Translated(
        "Program",
        "Program ne može doznati u kojoj se mapi nalazi (/proc/self/exe se ne može pročitati; "
        "je li /proc montiran?), pa ne čita i ne sprema datoteku s kodovima diode.dat. Svi "
        "kanali imaju početni kod \"abcdefg\", a naučeni kodovi vrijede samo do izlaska iz "
        "programa. Ni postavke kanala kanali.ini se ne čitaju: svi kanali imaju zadane "
        "postavke."));
  return CodeFile(exe.substr(0, slash) + "/diode.dat");
}

Program::Program(Options& options, Face face)
    // --data-dir holds diode.dat (and kanali.ini, stanje.dat beside it);
    // without it they are beside the program.
    : options_(options),
      codeFile_(options.dataDir.empty() ? CodeFileBesideProgram()
                                        : CodeFile(options.dataDir + "/diode.dat")) {
  std::unique_ptr<DataRegister> reg = MakeRegister(options_);
  reg->setAdvice(Advice(face));
  port_ = std::make_unique<PortIo>(std::move(reg), PortIo::TracePath{options_.trace});
  receivers_ = MakeReceivers(options_);
  engine_ =
      std::make_unique<Engine>(*receivers_.main, *receivers_.capture, *port_, codeFile_, face);
  MessageLog& log = engine_->log();
  QObject::connect(port_.get(), &PortIo::message, &log,
                   qOverload<const QString&>(&MessageLog::post));
  QObject::connect(port_.get(), &PortIo::outputsWorking, &engine_->health(),
                   &DeviceHealth::setOutputsWorking);
  for (Receiver* receiver : {receivers_.main.get(), receivers_.capture.get()})
    QObject::connect(receiver, &Receiver::message, &log,
                     qOverload<const QString&>(&MessageLog::post));
}

void Program::start() {
  engine_->start();
  startNetworkFaces();
}

void Program::closeReceivers() {
  receivers_.main->close();
  receivers_.capture->close();
}

void Program::startNetworkFaces() {
  // The page's address for Home Assistant, as another machine opens it.
  const std::string pageUrl =
      http::PageUrl(options_.http, QSysInfo::machineHostName().toStdString());
  mqtt_ = StartMqtt(options_, *engine_, QString::fromStdString(pageUrl));
  http_ = StartHttp(options_, *engine_);
}

}  // namespace irlpt
