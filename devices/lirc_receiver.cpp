#include "lirc_receiver.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <cstdlib>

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
    // QLocalSocket looks a bare name up in the temporary folder; a relative
    // path on the command line means one from the current folder.
    : SerialControl(parent),
      path_(QFileInfo(socketPath).absoluteFilePath()),
      passRepeats_(passRepeats) {
  socket_.setReadBufferSize(kReadBufferSize);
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
  connect(&socket_, &QLocalSocket::connected, this, &LircReceiver::onConnected);
  connect(&socket_, &QLocalSocket::errorOccurred, this, &LircReceiver::onError);
  connect(&socket_, &QLocalSocket::disconnected, this, &LircReceiver::onDisconnected);
  connect(&socket_, &QLocalSocket::readyRead, this, &LircReceiver::read);
}

LircReceiver::~LircReceiver() {
  open_ = false;
  socket_.disconnect(this);
  socket_.abort();
}

void LircReceiver::shareReports(LircReceiver& other) { told_ = other.told_; }

void LircReceiver::setPortOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  if (open) {
    connectNow();
    return;
  }
  retry_.stop();
  replyLimit_.stop();
  up_ = false;
  socket_.abort();
  keys_.clear();
}

void LircReceiver::connectNow() {
  if (!open_) return;
  if (socket_.state() != QLocalSocket::UnconnectedState) {
    if (!up_) retry_.start();  // still closing or connecting: look again later
    return;
  }
  reader_.reset();
  replyLimit_.stop();
  replyTold_ = false;
  // A Unix socket connects or fails at once; either way the answer comes as
  // a signal, and a failure only arms the retry timer.
  socket_.connectToServer(path_, QIODevice::ReadOnly);
}

void LircReceiver::onConnected() {
  retry_.stop();
  up_ = true;
  if (*told_) {
    *told_ = false;
    emit message(QStringLiteral("Veza s lircd na utičnici %1 ponovno radi: tipke daljinskog "
                                "upravljača opet stižu.")
                     .arg(path_));
  }
}

void LircReceiver::onError(QLocalSocket::LocalSocketError error) {
  if (!open_) return;
  if (up_) {  // a connection that worked is gone; the disconnect says so
    if (error == QLocalSocket::PeerClosedError) return;
    QMetaObject::invokeMethod(this, [this] { socket_.abort(); }, Qt::QueuedConnection);
    return;
  }
  if (!*told_) {
    *told_ = true;
    emit message(unreachableText(error));
  }
  retry_.start();
}

void LircReceiver::onDisconnected() {
  if (!open_ || !up_) return;
  up_ = false;
  if (!*told_) {
    *told_ = true;
    emit message(QStringLiteral("Veza s lircd na utičnici %1 je prekinuta (je li lircd "
                                "zaustavljen?). Tipke ne stižu dok lircd ponovno ne proradi; "
                                "program se tada sam ponovno spaja.")
                     .arg(path_));
  }
  retry_.start();
}

void LircReceiver::read() {
  std::vector<LircKey> found;
  while (socket_.bytesAvailable() > 0) reader_.feed(socket_.read(16 * 1024), found);
  if (!reader_.inReply())
    replyLimit_.stop();
  else if (!replyLimit_.isActive())
    replyLimit_.start();
  take(found);
}

void LircReceiver::take(const std::vector<LircKey>& found) {
  if (reader_.takeDroppedReply() && !replyTold_) {
    replyTold_ = true;  // once a connection: a peer that does it keeps doing it
    emit message(QStringLiteral("Utičnica lircd %1 poslala je odgovor (BEGIN) koji ne završava "
                                "(nema END unutar %2 redaka ili %3 s); odgovor je odbačen, "
                                "tipke primljene u njemu vrijede. Ako se to ponavlja, "
                                "provjerite je li na utičnici doista lircd.")
                     .arg(path_)
                     .arg(LircLineReader::kMaxReplyLines)
                     .arg(LircLineReader::kReplyMs / 1000));
  }
  for (const LircKey& key : found) {
    if (key.repeat != 0 && !passRepeats_) continue;  // a held key switches its line once
    if (keys_.size() >= kMaxWaiting) continue;       // a flood: what cannot wait is dropped
    keys_.push_back(key.code());
  }
  if (!keys_.empty()) scheduleDispatch();
}

Code LircReceiver::Input() {
  if (keys_.empty()) return {};
  Code key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void LircReceiver::scheduleDispatch() {
  if (dispatchQueued_) return;
  dispatchQueued_ = true;
  QMetaObject::invokeMethod(this, &LircReceiver::dispatch, Qt::QueuedConnection);
}

void LircReceiver::dispatch() {
  dispatchQueued_ = false;
  if (!open_ || keys_.empty() || inHandler_) return;  // raised again when the handler returns
  commEvent_ = comEvReceive;
  inHandler_ = true;
  emit OnComm();
  inHandler_ = false;
  if (open_ && !keys_.empty()) scheduleDispatch();
}

QString LircReceiver::unreachableText(QLocalSocket::LocalSocketError error) const {
  const QString retry = QStringLiteral(
      " Program radi dalje i spaja se sam čim lircd proradi (pokušava svakih %1 s).")
                            .arg(kRetryMs / 1000);
  // Something else at the path (the folder /run/lirc instead of the socket
  // in it, a file): lircd may well be running, the path is wrong.
  struct stat st {};
  if (::stat(QFile::encodeName(path_).constData(), &st) == 0 && !S_ISSOCK(st.st_mode))
    return QStringLiteral("%1 nije utičnica lircd (to je %2). Navedite utičnicu lircd s --lirc "
                          "UTIČNICA (obično /run/lirc/lircd) ili --lirc default.")
               .arg(path_, S_ISDIR(st.st_mode) ? QStringLiteral("mapa") : QStringLiteral("datoteka")) +
           retry;
  switch (error) {
    case QLocalSocket::ServerNotFoundError:
      return QStringLiteral("Utičnica lircd %1 ne postoji. Pokrenite lircd (npr. sudo systemctl "
                            "start lircd) ili navedite njegovu utičnicu s --lirc UTIČNICA.")
                 .arg(path_) +
             retry;
    case QLocalSocket::ConnectionRefusedError:
      return QStringLiteral("Na utičnici %1 ne sluša nitko: lircd ne radi. Pokrenite lircd "
                            "(npr. sudo systemctl start lircd).")
                 .arg(path_) +
             retry;
    case QLocalSocket::SocketAccessError:
      return QStringLiteral("Nemate dozvolu za utičnicu lircd %1. Promijenite njezine dozvole "
                            "(u lirc_options.conf: permission = 666, ili pravilom za lircd).")
                 .arg(path_) +
             retry;
    default:
      return QStringLiteral("Utičnica lircd %1 ne može se otvoriti. Provjerite radi li lircd i "
                            "je li to njegova utičnica (--lirc UTIČNICA).")
                 .arg(path_) +
             retry;
  }
}

}  // namespace irlpt
