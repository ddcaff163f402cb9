// SPDX-License-Identifier: GPL-3.0-or-later
#include "mqtt_client.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include <QDeadlineTimer>
#include <algorithm>

#include "secret_file.h"

namespace irlpt::mqtt {
namespace {

std::int64_t MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void InitLibraryOnce() {
  static const bool done = [] {
    mosquitto_lib_init();
    return true;
  }();
  (void)done;
}

}  // namespace

MqttClient::MqttClient(Config config, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      policy_(!config_.willTopic.empty(), &MonotonicMs) {
  InitLibraryOnce();
  connect(&lookup_, &HostLookup::found, this, &MqttClient::resolved);
  misc_.setInterval(1000);  // keep-alive pings and time-outs inside libmosquitto
  connect(&misc_, &QTimer::timeout, this, [this] {
    if (socket_ >= 0) service([this] { return mosquitto_loop_misc(mosq_); });
  });
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, &MqttClient::attempt);
  stable_.setSingleShot(true);
  connect(&stable_, &QTimer::timeout, this, [this] {
    say(policy_.timePassed().notices);
    followPolicyClock();
  });
  connectTimeout_.setSingleShot(true);
  connectTimeout_.setInterval(kConnectTimeoutMs);
  connect(&connectTimeout_, &QTimer::timeout, this, [this] {
    if (!policy_.connected()) failed(Trouble::Unreachable);
  });
}

MqttClient::~MqttClient() {
  unwatchSocket();
  if (mosq_) mosquitto_destroy(mosq_);
  Wipe(config_.password);
}

QString MqttClient::brokerName() const {
  const QString host = QString::fromStdString(config_.broker.host);
  return (host.contains(u':') ? u'[' + host + u']' : host) + u':' +
         QString::number(config_.broker.port);
}

QString MqttClient::userName() const {
  return UserForMessage(QString::fromStdString(config_.user));
}

BrokerNames MqttClient::names() const {
  return {brokerName(), QString::fromStdString(config_.broker.host),
          QString::fromStdString(config_.user), QString::fromStdString(config_.clientId),
          config_.broker.tls};
}

// A fresh client for every attempt: destroying the old one closes a socket
// that may hang in a connect nobody answers, which libmosquitto offers no
// other way to drop.
mosquitto* MqttClient::create() {
  mosquitto* m = mosquitto_new(config_.clientId.c_str(), true, this);
  if (!m) return nullptr;
  mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  // Commands and states are a few bytes each: send them at once instead of
  // waiting for the broker's acknowledgement of the previous one (Nagle).
  mosquitto_int_option(m, MOSQ_OPT_TCP_NODELAY, 1);
  static const char kOffline[] = "offline";
  if (!config_.willTopic.empty())
    mosquitto_will_set(m, config_.willTopic.c_str(), sizeof kOffline - 1, kOffline, 1,
                       policy_.willRetained());
  if (!config_.user.empty())
    mosquitto_username_pw_set(m, config_.user.c_str(),
                              config_.password.empty() ? nullptr : config_.password.c_str());
  if (config_.broker.tls)
    mosquitto_tls_set(m, config_.caFile.empty() ? nullptr : config_.caFile.c_str(),
                      config_.caFile.empty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr,
                      nullptr);
  mosquitto_connect_callback_set(m, &MqttClient::OnConnect);
  mosquitto_disconnect_callback_set(m, &MqttClient::OnDisconnect);
  mosquitto_message_callback_set(m, &MqttClient::OnMessage);
  mosquitto_publish_callback_set(m, &MqttClient::OnPublish);
  mosquitto_subscribe_callback_set(m, &MqttClient::OnSubscribe);
  return m;
}

void MqttClient::start() { attempt(); }

void MqttClient::attempt() {
  const std::string& host = config_.broker.host;
  if (HostLookup::IsAddress(host)) {
    connectTo(host);
    return;
  }
  // A name with several addresses (say ::1 and 127.0.0.1 for localhost):
  // the next attempt tries the next one, then the name is looked up again.
  if (!config_.broker.tls && nextAddress_ < addresses_.size()) {
    connectTo(addresses_[nextAddress_++]);
    return;
  }
  lookup_.start(host);
}

void MqttClient::resolved(const std::vector<std::string>& addresses) {
  if (addresses.empty()) {
    failed(Trouble::UnknownHost);
    return;
  }
  // Plain MQTT goes to the address found, so libmosquitto resolves nothing.
  // TLS needs the name for the certificate check (see the header's note).
  if (config_.broker.tls) {
    connectTo(config_.broker.host);
    return;
  }
  addresses_ = addresses;
  nextAddress_ = 1;
  connectTo(addresses_.front());
}

void MqttClient::connectTo(const std::string& address) {
  unwatchSocket();
  if (mosq_) mosquitto_destroy(mosq_);
  mosq_ = create();
  if (!mosq_) {
    failed(Trouble::Unreachable);
    return;
  }
  policy_.connecting();
  grants_.connecting();
  const int rc = mosquitto_connect_async(mosq_, address.c_str(), config_.broker.port,
                                         config_.keepaliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS) {
    failed(rc == MOSQ_ERR_TLS ? Trouble::Tls : Trouble::Unreachable);
    return;
  }
  connectTimeout_.start();
  watchSocket();
}

void MqttClient::watchSocket() {
  socket_ = mosquitto_socket(mosq_);
  if (socket_ < 0) return;
  readable_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
  connect(readable_.get(), &QSocketNotifier::activated, this, [this] {
    if (connectFailed()) return;
    service([this] { return mosquitto_loop_read(mosq_, 1); });
    // Acknowledge what came at once instead of up to 40 ms later: a broker
    // that keeps Nagle's algorithm on (mosquitto's default set_tcp_nodelay
    // false) holds its next packet to us, the next command, until then.
    // (The kernel falls back to delayed ACKs by itself: set after every read.)
    const int one = 1;
    if (socket_ >= 0) ::setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
  });
  writable_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Write);
  connect(writable_.get(), &QSocketNotifier::activated, this, [this] {
    if (connectFailed()) return;
    // During a TLS handshake libmosquitto moves on in loop_read; a read with
    // nothing waiting does no harm.
    service([this] {
      const int rc = mosquitto_loop_write(mosq_, 1);
      return rc != MOSQ_ERR_SUCCESS || !config_.broker.tls ? rc : mosquitto_loop_read(mosq_, 1);
    });
  });
  writable_->setEnabled(mosquitto_want_write(mosq_));
  misc_.start();
}

// A refused connect wakes both notifiers. Plain MQTT sees the error in
// libmosquitto's read or write; during a TLS handshake libmosquitto takes
// the failing write (EPIPE) for one to try again, and the notifiers would
// fire without end until the connect time-out: ask the socket itself.
bool MqttClient::connectFailed() {
  if (policy_.connected() || socket_ < 0) return false;
  int error = 0;
  socklen_t length = sizeof error;
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof peer;
  const bool failedConnect =
      (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) ||
      (::getpeername(socket_, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 &&
       errno == ENOTCONN);
  if (failedConnect) failed(Trouble::Unreachable);
  return failedConnect;
}

void MqttClient::unwatchSocket() {
  // Possibly from inside a notifier's own signal: let Qt delete it later.
  for (auto* n : {&readable_, &writable_})
    if (*n) {
      (*n)->setEnabled(false);
      (*n)->disconnect(this);
      n->release()->deleteLater();
    }
  socket_ = -1;
  misc_.stop();
}

template <class Step>
void MqttClient::service(Step step) {
  if (inLibrary_ || !mosq_) return;
  inLibrary_ = true;
  const int rc = step();
  // what the step made due (an answer, a queued publication) goes out now
  if (mosquitto_socket(mosq_) >= 0 && mosquitto_want_write(mosq_)) mosquitto_loop_write(mosq_, 1);
  inLibrary_ = false;
  if (socket_ >= 0 && mosquitto_socket(mosq_) != socket_) {
    const bool told = std::any_of(events_.begin(), events_.end(),
                                  [](const Event& e) { return e.kind == Event::Disconnect; });
    if (!told)
      events_.push_back({Event::Disconnect, rc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : rc});
    unwatchSocket();
  } else if (writable_) {
    writable_->setEnabled(mosquitto_want_write(mosq_));
  }
  dispatch();
}

void MqttClient::dispatch() {
  std::vector<Event> events;
  events.swap(events_);
  for (Event& e : events) {
    switch (e.kind) {
      case Event::Connack: {
        if (e.code != CONNACK_ACCEPTED) {
          policy_.refused(e.code);  // the broker closes next
          break;
        }
        const ReconnectPolicy::Next next = policy_.accepted();
        addresses_.clear();  // after a lost connection the name is looked up afresh
        connectTimeout_.stop();
        followPolicyClock();
        say(next.notices);
        emit connected();
        break;
      }
      case Event::Disconnect: {
        const bool was = policy_.connected();
        const ReconnectPolicy::Next next =
            policy_.closed(e.code == MOSQ_ERR_CONN_LOST ? ReconnectPolicy::Close::Lost
                           : e.code == MOSQ_ERR_TLS     ? ReconnectPolicy::Close::Tls
                                                        : ReconnectPolicy::Close::Other);
        if (policy_.stopped()) break;
        if (next.probeRetain) {
          connectTimeout_.stop();
          unwatchSocket();
          retry_.start(next.retryInMs);
          break;
        }
        if (was) emit disconnected();
        followPolicyClock();
        endAttempt(next);
        break;
      }
      case Event::Message:
        emit messageReceived(e.topic, e.payload, e.retained);
        break;
      case Event::Suback:
        if (const QStringList refused = grants_.answered(e.code, e.refused); !refused.isEmpty())
          emit message(SubscriptionsRefused(names(), refused));
        break;
    }
  }
}

void MqttClient::failed(Trouble trouble) { endAttempt(policy_.failed(trouble)); }

void MqttClient::endAttempt(const ReconnectPolicy::Next& next) {
  connectTimeout_.stop();
  unwatchSocket();
  if (mosq_ && !inLibrary_) {
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
  }
  say(next.notices);
  if (next.retryInMs >= 0) retry_.start(next.retryInMs);
}

void MqttClient::say(const std::vector<Notice>& notices) {
  for (const Notice& n : notices) emit message(NoticeText(n, names()));
}

void MqttClient::followPolicyClock() {
  const int wait = policy_.wakeInMs();
  if (wait < 0)
    stable_.stop();
  else
    stable_.start(wait);
}

bool MqttClient::publish(const QString& topic, const QByteArray& payload, bool retain) {
  if (!policy_.connected() || !mosq_) return false;
  const QByteArray t = topic.toUtf8();
  const int rc = mosquitto_publish(mosq_, nullptr, t.constData(), static_cast<int>(payload.size()),
                                   payload.constData(), 1, retain && !policy_.retainRefused());
  // libmosquitto writes at once when it can; the rest waits for the socket
  if (writable_) writable_->setEnabled(mosquitto_want_write(mosq_));
  return rc == MOSQ_ERR_SUCCESS;
}

bool MqttClient::subscribe(const QString& pattern, int qos) {
  if (!policy_.connected() || !mosq_) return false;
  int mid = 0;
  const int rc = mosquitto_subscribe(mosq_, &mid, pattern.toUtf8().constData(), qos);
  if (rc == MOSQ_ERR_SUCCESS) grants_.requested(mid, pattern);
  if (writable_) writable_->setEnabled(mosquitto_want_write(mosq_));
  return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::closeWith(const QString& topic, const QByteArray& payload) {
  retry_.stop();
  policy_.stop();
  if (!policy_.connected() || !mosq_) return;
  unwatchSocket();
  int mid = 0;
  const QByteArray t = topic.toUtf8();
  mosquitto_publish(mosq_, &mid, t.constData(), static_cast<int>(payload.size()),
                    payload.constData(), 1, !policy_.retainRefused());
  // Closing a socket with unread data makes the kernel reset the connection,
  // and the broker may then lose the goodbye and send the last will as well.
  // Its acknowledgement is the last it sends (a copy of the message to our
  // own subscription goes before it), so after it the close is orderly. The
  // event loop has ended: a short bounded wait here holds up nothing.
  const QDeadlineTimer deadline(kCloseWaitMs);
  while (lastAcknowledged_ != mid && !deadline.hasExpired() && mosquitto_socket(mosq_) >= 0)
    if (mosquitto_loop(mosq_, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())), 1) !=
        MOSQ_ERR_SUCCESS)
      break;
  mosquitto_disconnect(mosq_);
  // The local socket buffer takes these few bytes; a few tries at most, no wait.
  for (int n = 0; n < 8 && mosquitto_socket(mosq_) >= 0 && mosquitto_want_write(mosq_); ++n)
    mosquitto_loop_write(mosq_, 1);
}

void MqttClient::OnConnect(mosquitto*, void* self, int rc) {
  static_cast<MqttClient*>(self)->events_.push_back({Event::Connack, rc});
}

void MqttClient::OnDisconnect(mosquitto*, void* self, int rc) {
  static_cast<MqttClient*>(self)->events_.push_back({Event::Disconnect, rc});
}

void MqttClient::OnPublish(mosquitto*, void* self, int mid) {
  static_cast<MqttClient*>(self)->lastAcknowledged_ = mid;
}

// 0x80 for a pattern is the broker's refusal (MQTT 3.1.1's Failure, which
// MQTT 5 and libmosquitto name Unspecified error); a request has one pattern.
void MqttClient::OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted) {
  Event e{Event::Suback, mid};
  e.refused = count < 1 || granted[0] == MQTT_RC_UNSPECIFIED;
  static_cast<MqttClient*>(self)->events_.push_back(std::move(e));
}

void MqttClient::OnMessage(mosquitto*, void* self, const mosquitto_message* m) {
  auto* client = static_cast<MqttClient*>(self);
  const int limit = client->config_.maxPayload;
  Event e{Event::Message};
  e.topic = QString::fromUtf8(m->topic);
  e.payload = QByteArray(static_cast<const char*>(m->payload),
                         limit > 0 ? std::min(m->payloadlen, limit + 1) : m->payloadlen);
  e.retained = m->retain;
  client->events_.push_back(std::move(e));
}

}  // namespace irlpt::mqtt
