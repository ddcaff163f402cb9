// SPDX-License-Identifier: GPL-3.0-or-later
#include "lirc_receiver.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if __has_include(<lirc/paths.h>)
#include <lirc/paths.h>  // VARRUNDIR, where LIRC itself keeps lircd's socket
#endif
#ifndef VARRUNDIR
#define VARRUNDIR "/run"
#endif

namespace irlpt {

QString LircReceiver::DefaultSocket() {
  // The same rule as lirc_client's lirc_get_local_socket(NULL, ...).
  if (const char* env = std::getenv("LIRC_SOCKET_PATH"); env && *env)
    return QString::fromLocal8Bit(env);
  return QStringLiteral(VARRUNDIR "/lirc/lircd");
}

LircReceiver::LircReceiver(QString socketPath, bool passRepeats, QObject* parent)
    // A relative path on the command line means one from the current
    // folder at the start, also after a change of folder.
    : Receiver(parent),
      path_(QFileInfo(socketPath).absoluteFilePath()),
      passRepeats_(passRepeats),
      dispatch_(
          this, [this] { return open_ && !keys_.empty(); }, [this] { emit arrived(); }) {
  retry_.setSingleShot(true);
  retry_.setInterval(kRetryMs);
  connect(&retry_, &QTimer::timeout, this, &LircReceiver::connectNow);
  replyLimit_.setSingleShot(true);
  replyLimit_.setInterval(LircLineReader::kReplyMs);
  connect(&replyLimit_, &QTimer::timeout, this, [this] {
    std::vector<LircKey> found;
    reader_.dropReply(found);
    take(found);
  });
}

LircReceiver::~LircReceiver() {
  open_ = false;
  closeSocket();
}

void LircReceiver::shareReports(LircReceiver& other) { told_ = other.told_; }

void LircReceiver::open() {
  if (open_) return;
  open_ = true;
  connectNow();
}

void LircReceiver::close() {
  if (!open_) return;
  open_ = false;
  retry_.stop();
  replyLimit_.stop();
  closeSocket();
  keys_.clear();
  noteReceiving();
}

void LircReceiver::closeSocket() {
  readable_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void LircReceiver::connectNow() {
  if (!open_ || connected()) return;
  reader_.reset();
  replyLimit_.stop();
  replyTold_ = false;
  const QByteArray path = QFile::encodeName(path_);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (static_cast<std::size_t>(path.size()) >= sizeof address.sun_path) {
    onUnreachable(ENAMETOOLONG);
    return;
  }
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    onUnreachable(errno);
    return;
  }
  // A Unix socket connects or fails at once, also when non-blocking (a
  // full backlog is EAGAIN, and is tried again as any failure is).
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    onUnreachable(error);
    return;
  }
  fd_ = fd;
  readable_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, &LircReceiver::read);
  onConnected();
}

void LircReceiver::onConnected() {
  retry_.stop();
  if (*told_) {
    *told_ = false;
    emit message(
        QCoreApplication::translate("LircReceiver",
                                    "Veza s lircd na utičnici %1 ponovno radi: tipke daljinskog "
                                    "upravljača opet stižu.")
            .arg(path_));
  }
  noteReceiving();
}

void LircReceiver::onUnreachable(int error) {
  if (!*told_) {
    *told_ = true;
    emit message(unreachableText(error));
  }
  retry_.start();
}

void LircReceiver::onDisconnected() {
  closeSocket();
  if (!open_) return;
  if (!*told_) {
    *told_ = true;
    emit message(
        QCoreApplication::translate("LircReceiver",
                                    "Veza s lircd na utičnici %1 je prekinuta (je li lircd "
                                    "zaustavljen?). Tipke ne stižu dok lircd ponovno ne proradi; "
                                    "program se tada sam ponovno spaja.")
            .arg(path_));
  }
  retry_.start();
  noteReceiving();
  emit lost();
}

void LircReceiver::read() {
  std::vector<LircKey> found;
  // At most kReadChunk a turn: a flood leaves the rest in the socket, and
  // the notifier comes back for it after the event loop has run.
  QByteArray buffer(16 * 1024, Qt::Uninitialized);
  for (qint64 total = 0; total < kReadChunk;) {
    const ssize_t n = ::read(fd_, buffer.data(), static_cast<std::size_t>(buffer.size()));
    if (n > 0) {
      reader_.feed(QByteArray::fromRawData(buffer.constData(), n), found);
      total += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The end of the stream (lircd stopped) or a reset: the keys read
    // before it still count.
    take(found);
    onDisconnected();
    return;
  }
  if (!reader_.inReply())
    replyLimit_.stop();
  else if (!replyLimit_.isActive())
    replyLimit_.start();
  take(found);
}

void LircReceiver::take(const std::vector<LircKey>& found) {
  if (reader_.takeDroppedReply() && !replyTold_) {
    replyTold_ = true;  // once a connection: a peer that does it keeps doing it
    emit message(
        QCoreApplication::translate("LircReceiver",
                                    "Utičnica lircd %1 poslala je odgovor (BEGIN) koji ne završava "
                                    "(nema END unutar %2 redaka ili %3 s); odgovor je odbačen, "
                                    "tipke primljene u njemu vrijede. Ako se to ponavlja, "
                                    "provjerite je li na utičnici doista lircd.")
            .arg(path_)
            .arg(LircLineReader::kMaxReplyLines)
            .arg(LircLineReader::kReplyMs / 1000));
  }
  for (const LircKey& key : found) {
    // A held key switches its line once.
    if (key.repeat != 0 && !passRepeats_ && !repeatsWanted_) continue;
    if (keys_.size() >= kMaxWaiting) continue;  // a flood: what cannot wait is dropped
    keys_.emplace_back(key.code(), key.repeat);
  }
  if (!keys_.empty()) dispatch_.post();
}

Code LircReceiver::take() {
  if (keys_.empty()) return {};
  Code key = std::move(keys_.front().first);
  takenRepeat_ = keys_.front().second;
  keys_.pop_front();
  return key;
}

QString LircReceiver::unreachableText(int error) const {
  const QString retry =
      QCoreApplication::translate(
          "LircReceiver",
          " Program radi dalje i spaja se sam čim lircd proradi (pokušava svakih %1 s).")
          .arg(kRetryMs / 1000);
  // Something else at the path (the folder /run/lirc instead of the socket
  // in it, a file): lircd may well be running, the path is wrong.
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) == 0 && !S_ISSOCK(st.st_mode))
    return QCoreApplication::translate(
               "LircReceiver",
               "%1 nije utičnica lircd (to je %2). Navedite utičnicu lircd s --lirc "
               "UTIČNICA (obično /run/lirc/lircd) ili --lirc default.")
               .arg(path_, S_ISDIR(st.st_mode)
                               ? QCoreApplication::translate("LircReceiver", "mapa")
                               : QCoreApplication::translate("LircReceiver", "datoteka")) +
           retry;
  switch (error) {
    case ENAMETOOLONG:
      return QCoreApplication::translate(
                 "LircReceiver",
                 "Put do utičnice lircd %1 je predug (najviše %2 bajtova). Navedite "
                 "kraći put s --lirc UTIČNICA (npr. poveznicu na utičnicu).")
                 .arg(path_)
                 .arg(sizeof(sockaddr_un::sun_path) - 1) +
             retry;
    case ENOENT:
    case ENOTDIR:
      return QCoreApplication::translate(
                 "LircReceiver",
                 "Utičnica lircd %1 ne postoji. Pokrenite lircd (npr. sudo systemctl "
                 "start lircd) ili navedite njegovu utičnicu s --lirc UTIČNICA.")
                 .arg(path_) +
             retry;
    case ECONNREFUSED:
      return QCoreApplication::translate(
                 "LircReceiver",
                 "Na utičnici %1 ne sluša nitko: lircd ne radi. Pokrenite lircd "
                 "(npr. sudo systemctl start lircd).")
                 .arg(path_) +
             retry;
    case EACCES:
    case EPERM:
      return QCoreApplication::translate(
                 "LircReceiver",
                 "Nemate dozvolu za utičnicu lircd %1. Promijenite njezine dozvole "
                 "(u lirc_options.conf: permission = 666, ili pravilom za lircd).")
                 .arg(path_) +
             retry;
    default:
      return QCoreApplication::translate(
                 "LircReceiver",
                 "Utičnica lircd %1 ne može se otvoriti. Provjerite radi li lircd i "
                 "je li to njegova utičnica (--lirc UTIČNICA).")
                 .arg(path_) +
             retry;
  }
}

}  // namespace irlpt
