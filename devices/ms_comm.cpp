#include "ms_comm.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMetaObject>

#include "serial_failure.h"

namespace irlpt {
namespace {

QString GroupOf(const QString& device) {
  struct stat st {};
  if (::stat(device.toLocal8Bit().constData(), &st) == 0)
    if (const struct group* g = ::getgrgid(st.st_gid)) return QString::fromLocal8Bit(g->gr_name);
  return QStringLiteral("dialout");
}

}  // namespace

MSComm::MSComm(QString device, QObject* parent)
    : SerialControl(parent), device_(std::move(device)) {
  port_.setPortName(device_);
  port_.setReadBufferSize(kInBufferSize);
  connect(&port_, &QSerialPort::readyRead, this, &MSComm::scheduleDispatch);
  connect(&port_, &QSerialPort::errorOccurred, this, &MSComm::onError);
}

MSComm::~MSComm() {
  if (port_.isOpen()) port_.close();
}

void MSComm::setPortOpen(bool open) {
  if (open == port_.isOpen()) return;  // opening an open port changes nothing
  if (!open) {
    port_.close();
    dispatchQueued_ = false;
    return;
  }
  failed_ = false;
  if (!port_.open(QIODevice::ReadWrite)) {
    emit message(openFailureText());
    return;
  }
  port_.setBaudRate(kBaudRate);
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  // Many receivers draw their power from DTR and RTS; a pseudo-terminal has
  // neither line, and refuses quietly.
  port_.setDataTerminalReady(true);
  port_.setRequestToSend(true);
  port_.clearError();
  if (port_.bytesAvailable() > 0) scheduleDispatch();
}

int MSComm::InBufferCount() const {
  return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0;
}

Code MSComm::Input() {
  if (!port_.isOpen()) return {};
  QByteArray bytes = port_.readAll();
  return Code(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void MSComm::scheduleDispatch() {
  if (dispatchQueued_) return;
  dispatchQueued_ = true;
  QMetaObject::invokeMethod(this, &MSComm::dispatch, Qt::QueuedConnection);
}

void MSComm::dispatch() {
  dispatchQueued_ = false;
  if (!port_.isOpen() || failed_ || port_.bytesAvailable() == 0) return;
  if (depth_ > 0 && !nestedEvents_) return;  // raised again when the handler returns
  commEvent_ = comEvReceive;
  ++depth_;
  emit OnComm();
  --depth_;
  // Bytes that came in while the handler ran and that it left waiting.
  if (depth_ == 0 && port_.isOpen() && port_.bytesAvailable() > 0) scheduleDispatch();
}

void MSComm::onError(QSerialPort::SerialPortError error) {
  if (!FirstFailure(port_, error, failed_, [this] { dispatchQueued_ = false; })) return;
  emit message(QStringLiteral("Serijski port %1 je nestao ili više ne odgovara (je li prijemnik "
                              "odspojen?). Port je zatvoren. Priključite prijemnik, pa port "
                              "otvorite ponovno prelaskom između prozora (\"Setup\", "
                              "\"Povratak\").")
                   .arg(device_));
}

QString MSComm::openFailureText() const {
  const QByteArray path = device_.toLocal8Bit();
  struct stat st {};
  if (::stat(path.constData(), &st) != 0)
    return QStringLiteral("Serijski port %1 ne postoji. Priključite IR prijemnik ili pokrenite "
                          "program s --serial UREĐAJ (npr. --serial /dev/ttyUSB0). Program radi "
                          "dalje, ali bez prijema kodova.")
        .arg(device_);
  if (::access(path.constData(), R_OK | W_OK) != 0) {
    const QString group = GroupOf(device_);
    return QStringLiteral("Nemate dozvolu za serijski port %1. Dodajte se u grupu %2 (sudo "
                          "usermod -aG %2 $USER), odjavite se i ponovno prijavite. Program radi "
                          "dalje, ali bez prijema kodova.")
        .arg(device_, group);
  }
  switch (port_.error()) {
    case QSerialPort::PermissionError:
      return QStringLiteral("Serijski port %1 je zauzet: koristi ga drugi program. Zatvorite taj "
                            "program, pa port otvorite ponovno prelaskom između prozora "
                            "(\"Setup\", \"Povratak\").")
          .arg(device_);
    case QSerialPort::DeviceNotFoundError:
      return QStringLiteral("Serijski port %1 ne postoji ili nije serijski uređaj. Pokrenite "
                            "program s --serial UREĐAJ (npr. --serial /dev/ttyUSB0).")
          .arg(device_);
    default:
      return QStringLiteral("Serijski port %1 ne može se otvoriti (%2). Program radi dalje, ali "
                            "bez prijema kodova.")
          .arg(device_, port_.errorString());
  }
}

}  // namespace irlpt
