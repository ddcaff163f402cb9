// SPDX-License-Identifier: GPL-3.0-or-later
#include "rc_receiver.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "device_access.h"
#include "system_reason.h"

namespace irlpt {
namespace {

QString Reason(int error) { return QString::fromStdString(SystemReason(error)); }

}  // namespace

RcReceiver::RcReceiver(QString device, bool passRepeats, QObject* parent, Opener opener,
                       std::string sysClassRc)
    : Receiver(parent),
      spec_(std::move(device)),
      passRepeats_(passRepeats),
      opener_(std::move(opener)),
      sysClassRc_(std::move(sysClassRc)),
      dispatch_(
          this, [this] { return open_ && !keys_.empty(); }, [this] { emit arrived(); }) {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &RcReceiver::openNow);
}

RcReceiver::~RcReceiver() {
  open_ = false;
  closeDevice();
}

void RcReceiver::shareReports(RcReceiver& other) { reports_ = other.reports_; }

void RcReceiver::open() {
  if (open_) return;
  open_ = true;
  openNow();
}

void RcReceiver::close() {
  if (!open_) return;
  open_ = false;
  retry_.stop();
  closeDevice();
  keys_.clear();
  dispatch_.cancel();
  noteReceiving();
}

void RcReceiver::closeDevice() {
  readable_.reset();
  CloseRcDevice(device_);
}

void RcReceiver::openNow() {
  if (!open_ || deviceOpen()) return;
  Reports& reports = *reports_;
  if (spec_ == QLatin1String("auto")) {
    const RcFound found = FindRcDevice(sysClassRc_);
    if (found.device.empty()) {
      path_.clear();
      RcOpened none;
      none.refusal = RcRefusal::Missing;
      refuse(none);
      return;
    }
    path_ = QString::fromStdString(found.device);
    const QString name = QString::fromStdString(found.name);
    if (reports.named != path_) {
      reports.named = path_;
      emit message(
          QCoreApplication::translate(
              "RcReceiver", "--rc auto: koristi se IR prijemnik jezgre %1 (%2), uređaj %3.")
              .arg(name,
                   found.label.empty() ? QCoreApplication::translate("RcReceiver", "bez imena")
                                       : QString::fromStdString(found.label),
                   path_));
    }
  } else {
    path_ = spec_;
  }
  RcOpened opened = opener_(path_.toStdString());
  if (opened.fd < 0) {
    refuse(opened);
    return;
  }
  device_ = opened;
  lirc_.reset();
  input_.reset();
  retry_.stop();
  readable_ = std::make_unique<QSocketNotifier>(device_.fd, QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, &RcReceiver::read);
  if (device_.grabError != 0 && !reports.grabTold) {
    reports.grabTold = true;  // once a run: it stays so until the permissions change
    emit message(
        QCoreApplication::translate(
            "RcReceiver",
            "Ulazni uređaj %1 IR prijemnika %2 ne može se zauzeti (%3), pa pritisci "
            "mogu stići i do radne površine kao tipke. Kodovi ipak stižu.")
            .arg(QString::fromStdString(device_.grabbed), path_, Reason(device_.grabError)));
  }
  if (device_.noProtocols && !reports.protocolsTold) {
    reports.protocolsTold = true;  // once a run: enabling them needs no restart of irlpt
    const std::filesystem::path rc(device_.rcDir);
    emit message(QCoreApplication::translate(
                     "RcReceiver",
                     "IR prijemnik %1: jezgra na njemu ne dekodira nijedan protokol (u %2 "
                     "nijedan nije uključen), pa pritisci ne stižu. Uključite ih, npr. sudo "
                     "ir-keytable -s %3 -p all (vrijedi do ponovnog pokretanja računala).")
                     .arg(path_, QString::fromStdString((rc / "protocols").string()),
                          QString::fromStdString(rc.filename().string())));
  }
  if (reports.told || reports.goneTold) {
    reports.told.reset();
    reports.goneTold = false;
    emit message(
        QCoreApplication::translate(
            "RcReceiver", "IR prijemnik %1 ponovno radi: kodovi daljinskog upravljača opet stižu.")
            .arg(path_));
  }
  noteReceiving();
}

void RcReceiver::refuse(const RcOpened& opened) {
  Reports& reports = *reports_;
  const bool passes = RcRefusalPasses(opened.refusal);
  // A device that is gone and still missing was said already.
  const bool said =
      reports.told == opened.refusal || (reports.goneTold && opened.refusal == RcRefusal::Missing);
  if (!said) {
    reports.told = opened.refusal;
    emit message(refusalText(opened));
  }
  if (passes) {
    retry_.start();
    return;
  }
  // No IR receiver at that path: trying again would not make it one.
  open_ = false;
  reports.goneTold = false;
  noteReceiving();
}

void RcReceiver::read() {
  std::vector<RcPress> found;
  // A multiple of both records' sizes (24 bytes; an input event is 16 on a
  // 32-bit machine).
  char buffer[24 * 256];
  for (qint64 total = 0; total < kReadChunk;) {
    const ssize_t n = ::read(device_.fd, buffer, sizeof buffer);
    if (n > 0) {
      if (device_.kind == RcKind::LircScancode)
        lirc_.feed(buffer, static_cast<std::size_t>(n), found);
      else
        input_.feed(buffer, static_cast<std::size_t>(n), found);
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // ENODEV (unplugged), another error, or the end of the stream: the
    // presses read before it still count.
    take(found);
    gone();
    return;
  }
  take(found);
}

void RcReceiver::gone() {
  closeDevice();
  if (!open_) return;
  Reports& reports = *reports_;
  if (!reports.goneTold) {
    reports.goneTold = true;
    reports.told.reset();
    emit message(QCoreApplication::translate(
                     "RcReceiver",
                     "IR prijemnik %1 je nestao ili više ne odgovara (je li odspojen?). Kodovi "
                     "ne stižu dok se ne vrati; program ga tada sam ponovno otvara "
                     "(pokušava svakih %2 s).")
                     .arg(path_)
                     .arg(kRetryMs / 1000));
  }
  // (Keys read before the loss are still handed over: the event posted for
  // them stays.)
  retry_.start();
  noteReceiving();
  emit lost();
}

void RcReceiver::take(const std::vector<RcPress>& found) {
  for (const RcPress& press : found) {
    // A held key switches its line once.
    if (press.repeat != 0 && !passRepeats_ && !repeatsWanted_) continue;
    if (keys_.size() >= kMaxWaiting) continue;  // a flood: what cannot wait is dropped
    keys_.emplace_back(press.code, press.repeat);
  }
  if (!keys_.empty()) dispatch_.post();
}

Code RcReceiver::take() {
  if (keys_.empty()) return {};
  Code key = std::move(keys_.front().first);
  takenRepeat_ = keys_.front().second;
  keys_.pop_front();
  return key;
}

QString RcReceiver::refusalText(const RcOpened& opened) const {
  const QString retry = QCoreApplication::translate(
                            "RcReceiver",
                            " Program radi dalje i otvara ga sam čim to bude moguće (pokušava "
                            "svakih %1 s).")
                            .arg(kRetryMs / 1000);
  const QString keepsRunning =
      QCoreApplication::translate("RcReceiver", " Program radi dalje, ali bez prijema kodova.");
  const QString choose =
      QCoreApplication::translate("RcReceiver",
                                  " Navedite IR prijemnik jezgre s --rc UREĐAJ (/dev/lircN ili "
                                  "/dev/input/eventN) ili --rc auto.");
  switch (opened.refusal) {
    case RcRefusal::Missing:
      if (path_.isEmpty())
        return QCoreApplication::translate(
                   "RcReceiver",
                   "--rc auto: jezgra nema nijedan IR prijemnik (%1 je prazan). Priključite "
                   "prijemnik ili učitajte njegov upravljački program (na Raspberry Pi: "
                   "dtoverlay=gpio-ir u config.txt).")
                   .arg(QString::fromStdString(sysClassRc_)) +
               retry;
      return QCoreApplication::translate(
                 "RcReceiver",
                 "IR prijemnik %1 ne postoji (je li priključen?). Priključite ga ili navedite "
                 "prijemnik s --rc UREĐAJ ili --rc auto.")
                 .arg(path_) +
             retry;
    case RcRefusal::Permission:
      return QCoreApplication::translate("RcReceiver",
                                         "Nemate dozvolu za čitanje IR prijemnika %1. ")
                 .arg(path_) +
             QString::fromStdString(PermissionRemedy(path_.toStdString(),
                                                     path_.startsWith(QLatin1String("/dev/input/"))
                                                         ? "SUBSYSTEM==\"input\""
                                                         : "SUBSYSTEM==\"lirc\"",
                                                     "irlpt")) +
             retry;
    case RcRefusal::NotDevice: {
      const std::string& w = opened.what;
      const QString what = w == "folder" ? QCoreApplication::translate("RcReceiver", "mapa")
                           : w == "fifo"
                               ? QCoreApplication::translate("RcReceiver", "imenovana cijev (FIFO)")
                           : w == "socket" ? QCoreApplication::translate("RcReceiver", "utičnica")
                                           : QCoreApplication::translate("RcReceiver", "datoteka");
      return QCoreApplication::translate("RcReceiver", "%1 nije IR prijemnik (to je %2).")
                 .arg(path_, what) +
             choose + keepsRunning;
    }
    case RcRefusal::NotIr:
      return QCoreApplication::translate(
                 "RcReceiver", "%1 nije IR prijemnik (nije ni uređaj LIRC ni ulazni uređaj).")
                 .arg(path_) +
             choose + keepsRunning;
    case RcRefusal::NoScanInput:
      return QCoreApplication::translate(
                 "RcReceiver",
                 "%1 je ulazni uređaj koji ne javlja IR kodove (MSC_SCAN), npr. tipkovnica ili "
                 "miš, a ne IR prijemnik.")
                 .arg(path_) +
             choose + keepsRunning;
    case RcRefusal::NoScancodeMode:
      return QCoreApplication::translate(
                 "RcReceiver",
                 "Uređaj LIRC %1 ne daje kodove koje dekodira jezgra (nema načina "
                 "LIRC_MODE_SCANCODE): to je odašiljač ili prijemnik koji jezgra ne dekodira. "
                 "Za njega koristite lircd (--lirc default) ili navedite drugi prijemnik s --rc.")
                 .arg(path_) +
             keepsRunning;
    case RcRefusal::Busy:
      return QCoreApplication::translate(
                 "RcReceiver",
                 "IR prijemnik %1 zauzeo je drugi program (npr. lircd ili još jedan irlpt). "
                 "Zatvorite taj program.")
                 .arg(path_) +
             retry;
    case RcRefusal::Other:
    case RcRefusal::None:
      break;
  }
  return QCoreApplication::translate("RcReceiver", "IR prijemnik %1 ne može se otvoriti (%2).")
             .arg(path_, Reason(opened.error)) +
         retry;
}

}  // namespace irlpt
