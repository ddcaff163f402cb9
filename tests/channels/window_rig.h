#pragma once
// The main window on fakes, in a folder of its own that may hold kanali.ini
// and stanje.dat before it loads.

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "fakes.h"
#include "form1.h"

namespace irlpt::test {

class Window {
 public:
  void write(const char* name, const std::string& content) const {
    std::ofstream(dir.filePath(name).toStdString(), std::ios::binary) << content;
  }
  std::string read(const char* name) const {
    std::ifstream in(dir.filePath(name).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void load() {
    QObject::connect(&form, &Form1::message, [this](const QString& m) { messages << m; });
    form.Load();
    form.Timer1.stop();  // ticks come from the test
  }
  void press(const std::string& code) {
    form.Timer1_Timer();
    comm.receive(code);
  }

  QTemporaryDir dir;
  Module1 module1;
  FakeComm comm;
  RecordingPort port;
  CodeFile file{dir.filePath("diode.dat").toStdString()};
  Form1 form{module1, comm, port, file};
  QStringList messages;
};

}  // namespace irlpt::test
