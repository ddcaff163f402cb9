// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A connection to an MQTT broker through libmosquitto, driven from the Qt
// event loop of the program's one thread.
//
// Why the event loop and not libmosquitto's own thread: every command ends in
// Lines::request and every state comes from Lines::changed (core/), both on
// that thread, with the windows or without them (irlptd). Driving the client
// from there (socket notifiers on mosquitto_socket(), a timer for
// mosquitto_loop_misc) keeps all of it on one thread with no locks and no
// queued hand-over, and the socket is never waited on: libmosquitto is only
// called when the socket is ready.
//
// Connecting never blocks: a host name is looked up with HostLookup (off the
// event loop's thread), then mosquitto_connect_async starts a non-blocking
// connect to the address found. With TLS the certificate is checked against
// the name, so libmosquitto gets the name and resolves it once more
// (getaddrinfo on this thread) right after our lookup succeeded; only a
// resolver that answers one lookup and then hangs on the next could stall
// the event loop there.
// A lost or refused connection is tried again after 1 s, doubling to 30 s
// (our own timer: libmosquitto's reconnect delay lives in its own loops).
// The delay starts again from 1 s only once a connection has stayed up for
// kStableMs: a broker that accepts and drops at once is not hammered.
// Each kind of trouble is reported once, not per attempt.
//
// A broker that refuses retained messages (mosquitto's retain_available
// false) closes an MQTT 3.1.1 connection whose will is retained before it
// answers, and one that publishes a retained message. So a connection closed
// before the broker's answer is tried once more at once with a will that is
// not retained: accepted, the broker is known to refuse them, that is said
// once, and for the rest of the run nothing is published retained.
//
// Those decisions are ReconnectPolicy's (reconnect_policy.h: no socket, no
// libmosquitto, tested on its own); their texts are client_messages.h's.
// This file is the glue: libmosquitto's calls and callbacks, the socket
// notifiers and the timers the policy asks for.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "client_messages.h"
#include "host_lookup.h"
#include "mqtt_options.h"
#include "reconnect_policy.h"
#include "subscription_grants.h"

struct mosquitto;
struct mosquitto_message;

namespace irlpt::mqtt {

class MqttClient : public QObject {
  Q_OBJECT
 public:
  struct Config {
    BrokerUrl broker;
    std::string caFile;  // empty: the system's CAs in /etc/ssl/certs
    std::string user;
    std::string password;  // kept for reconnecting (the process makes no core dumps)
    std::string clientId;
    std::string willTopic;  // retained "offline" when the connection dies
    int keepaliveSeconds = 30;
    // Of a longer message's payload only this many bytes and one more are
    // kept, enough to tell it is too long (0: all). libmosquitto itself holds
    // a whole message while it reads it: the broker's max_packet_size bounds that.
    int maxPayload = 0;
  };
  static constexpr int kFirstRetryMs = ReconnectPolicy::kFirstRetryMs;
  static constexpr int kMaxRetryMs = ReconnectPolicy::kMaxRetryMs;
  // A broker that takes the connection but never answers counts as unreachable.
  static constexpr int kConnectTimeoutMs = 10000;
  static constexpr int kStableMs = ReconnectPolicy::kStableMs;

  explicit MqttClient(Config config, QObject* parent = nullptr);
  ~MqttClient() override;

  void start();
  bool isConnected() const { return policy_.connected(); }
  // QoS 1; false when not connected (nothing is queued for later).
  bool publish(const QString& topic, const QByteArray& payload, bool retain);
  // The broker's answer is awaited: the patterns it refuses (its ACL) are
  // said in one message once all answers of the connection are in, each
  // pattern once a run.
  bool subscribe(const QString& pattern, int qos = 1);
  // Publishes `payload` on `topic` and disconnects, so the broker keeps its
  // last will to itself. For a clean exit: waits up to kCloseWaitMs for the
  // broker's acknowledgement (see the definition).
  void closeWith(const QString& topic, const QByteArray& payload);
  static constexpr int kCloseWaitMs = 500;
  QString brokerName() const;
  // The user irlpt logs in as, for messages ("bez prijave" without one).
  QString userName() const;
  // The broker refused the subscription to `pattern` in this run.
  bool refused(const QString& pattern) const { return grants_.refused(pattern); }
  // Subscriptions of this connection the broker has not answered yet.
  bool grantsAwaited() const { return grants_.awaited(); }
  int retryDelayMs() const { return policy_.retryDelayMs(); }
  // The broker refuses retained messages: they go out as plain ones.
  bool retainRefused() const { return policy_.retainRefused(); }

 signals:
  void connected();
  void disconnected();
  void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
  void message(const QString& text);

 private:
  struct Event {
    enum Kind { Connack, Disconnect, Message, Suback };
    Event(Kind k, int c = 0) : kind(k), code(c) {}
    Kind kind;
    int code;
    QString topic;
    QByteArray payload;
    bool retained = false;
    bool refused = false;  // a SUBACK's failure
  };

  mosquitto* create();
  void attempt();
  void resolved(const std::vector<std::string>& addresses);
  void connectTo(const std::string& address);
  void failed(Trouble trouble);
  // What the policy decided after a failure: the attempt's socket and
  // client go, the notices are said, the retry is set.
  void endAttempt(const ReconnectPolicy::Next& next);
  void say(const std::vector<Notice>& notices);
  // The stable_ timer as the policy wants it.
  void followPolicyClock();
  BrokerNames names() const;
  void watchSocket();
  // The connect under way was refused: reported, retried; true then.
  bool connectFailed();
  void unwatchSocket();
  // Calls libmosquitto (`step` is loop_read, loop_write or loop_misc), writes
  // what became due, then handles what its callbacks collected.
  template <class Step>
  void service(Step step);
  void dispatch();

  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* m);
  static void OnPublish(mosquitto*, void* self, int mid);
  static void OnSubscribe(mosquitto*, void* self, int mid, int count, const int* granted);

  Config config_;
  mosquitto* mosq_ = nullptr;
  std::unique_ptr<QSocketNotifier> readable_, writable_;
  int socket_ = -1;
  QTimer misc_, retry_, connectTimeout_;
  QTimer stable_;  // runs while the connection is younger than kStableMs
  ReconnectPolicy policy_;
  HostLookup lookup_;
  std::vector<std::string> addresses_;  // of the last lookup; each attempt takes the next
  std::size_t nextAddress_ = 0;
  bool inLibrary_ = false;
  int lastAcknowledged_ = 0;  // the message id of the broker's last PUBACK
  std::vector<Event> events_;
  SubscriptionGrants grants_;
};

}  // namespace irlpt::mqtt
