// SPDX-License-Identifier: GPL-3.0-or-later
#include "ms_comm.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <csignal>

#include "device_access.h"

#include "serial_failure.h"
#include "serial_line.h"

namespace irlpt {
namespace {

// Whether `path` is a terminal (a serial device); a device that cannot be
// opened to ask counts as one, so that its own failure is reported.
bool IsTerminal(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool tty = ::isatty(fd) == 1;
  ::close(fd);
  return tty;
}

// The lock file Qt SerialPort keeps for `device` while it is open: LCK..
// and the name below /dev with '/' as '_', in the first of its lock folders
// that has one.
QString LockFileOf(const QString& device) {
  QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  for (const char* dir :
       {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
    const QString path = QLatin1String(dir) + QLatin1String("/LCK..") + name;
    if (QFile::exists(path)) return path;
  }
  return {};
}

// The process a lock file names (first line, Qt's and the UUCP format
// alike), 0 if none can be read.
qint64 LockOwner(const QString& lockFile) {
  QFile f(lockFile);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  bool ok = false;
  const qint64 pid = f.readLine(32).trimmed().toLongLong(&ok);
  return ok && pid > 0 ? pid : 0;
}

}  // namespace

MSComm::MSComm(QString device, QObject* parent)
    : Receiver(parent),
      device_(std::move(device)),
      dispatch_(
          this, [this] { return port_.isOpen() && !failed_ && port_.bytesAvailable() > 0; },
          [this] { emit arrived(); }) {
  port_.setPortName(device_);
  port_.setReadBufferSize(kInBufferSize);
  // Qt raises no further readyRead while this one's handler runs: what comes
  // meanwhile is raised once the handler has returned (receive_dispatch.h).
  connect(&port_, &QSerialPort::readyRead, this, [this] { dispatch_.raiseInNotification(); });
  connect(&port_, &QSerialPort::errorOccurred, this, &MSComm::onError);
}

MSComm::~MSComm() {
  if (port_.isOpen()) port_.close();
}

void MSComm::close() {
  if (!port_.isOpen()) return;
  port_.close();
  dispatch_.cancel();
  noteReceiving();
}

void MSComm::open() {
  if (port_.isOpen()) return;  // opening an open port changes nothing
  failed_ = false;
  if (!port_.open(QIODevice::ReadWrite)) {
    emit message(openFailureText());
    return;
  }
  Set8N1(port_, kBaudRate);
  // Many receivers draw their power from DTR and RTS; a pseudo-terminal has
  // neither line, and refuses quietly.
  port_.setDataTerminalReady(true);
  port_.setRequestToSend(true);
  port_.clearError();
  noteReceiving();
  if (port_.bytesAvailable() > 0) dispatch_.post();
}

int MSComm::waiting() const {
  return port_.isOpen() ? static_cast<int>(port_.bytesAvailable()) : 0;
}

Code MSComm::take() {
  if (!port_.isOpen()) return {};
  QByteArray bytes = port_.readAll();
  return Code(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void MSComm::onError(QSerialPort::SerialPortError error) {
  // Told once the port is closed (not when it was opened again meanwhile).
  if (!FirstFailure(port_, error, failed_, [this] {
        dispatch_.cancel();
        noteReceiving();
        if (!port_.isOpen()) emit lost();
      }))
    return;
  emit message(QCoreApplication::translate(
                   "MSComm",
                   "Serijski port %1 je nestao ili više ne odgovara (je li prijemnik "
                   "odspojen?). Port je zatvoren. Priključite prijemnik, pa %2.")
                   .arg(device_, QString::fromStdString(advice().reopenReceiver())));
}

QString MSComm::openFailureText() const {
  const QByteArray path = device_.toLocal8Bit();
  const QString keepsRunning =
      QCoreApplication::translate("MSComm", " Program radi dalje, ali bez prijema kodova.");
  const QString notSerial =
      QCoreApplication::translate(
          "MSComm",
          "Serijski port %1 ne postoji ili nije serijski uređaj. Pokrenite program s "
          "--serial UREĐAJ (npr. --serial /dev/ttyUSB0).")
          .arg(device_) +
      keepsRunning;
  struct stat st {};
  if (::stat(path.constData(), &st) != 0)
    return QCoreApplication::translate(
               "MSComm",
               "Serijski port %1 ne postoji. Priključite IR prijemnik ili pokrenite "
               "program s --serial UREĐAJ (npr. --serial /dev/ttyUSB0).")
               .arg(device_) +
           keepsRunning;
  // A folder, a file, a FIFO: nothing a receiver could be on.
  if (!S_ISCHR(st.st_mode)) return notSerial;
  if (::access(path.constData(), R_OK | W_OK) != 0)
    return QCoreApplication::translate("MSComm", "Nemate dozvolu za serijski port %1. ")
               .arg(device_) +
           QString::fromStdString(PermissionRemedy(path.toStdString())) + keepsRunning;
  switch (port_.error()) {
    case QSerialPort::PermissionError: {
      const QString lock = LockFileOf(device_);
      const qint64 owner = lock.isEmpty() ? 0 : LockOwner(lock);
      // Qt takes a lock of a process that is gone as free, but may not remove
      // one another user left in the shared lock folder.
      if (owner > 0 && ::kill(static_cast<pid_t>(owner), 0) != 0 && errno == ESRCH)
        return QCoreApplication::translate(
                   "MSComm",
                   "Serijski port %1 zaključan je datotekom %2 koju je ostavio program "
                   "koji više ne radi (PID %3), a nju smije ukloniti samo njezin "
                   "vlasnik ili administrator. Uklonite je (sudo rm %2), pa %4.")
            .arg(device_, lock, QString::number(owner),
                 QString::fromStdString(advice().reopenReceiver()));
      return QCoreApplication::translate(
                 "MSComm",
                 "Serijski port %1 je zauzet: koristi ga drugi program. Zatvorite taj "
                 "program, pa %2.")
          .arg(device_, QString::fromStdString(advice().reopenReceiver()));
    }
    case QSerialPort::DeviceNotFoundError:
      return notSerial;
    default:
      if (!IsTerminal(path)) return notSerial;  // /dev/null, /dev/zero, ...
      return QCoreApplication::translate(
                 "MSComm",
                 "Serijski port %1 ne može se otvoriti (uređaj ne prihvaća postavke "
                 "serijskog porta ili ne odgovara).")
                 .arg(device_) +
             keepsRunning;
  }
}

}  // namespace irlpt
