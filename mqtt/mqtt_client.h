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
// Connecting never blocks: a host name is looked up with QHostInfo (off the
// event loop's thread), then mosquitto_connect_async starts a non-blocking
// connect to the address found. With TLS the certificate is checked against
// the name, so libmosquitto gets the name and resolves it once more
// (getaddrinfo on this thread) right after our lookup succeeded; only a
// resolver that answers one lookup and then hangs on the next could stall
// the event loop there.
// A lost or refused connection is tried again after 1 s, doubling to 30 s
// (our own timer: libmosquitto's reconnect delay lives in its own loops).
// Each kind of trouble is reported once, not per attempt.

#include <QByteArray>
#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "mqtt_options.h"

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
  };
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kMaxRetryMs = 30000;
  // A broker that takes the connection but never answers counts as unreachable.
  static constexpr int kConnectTimeoutMs = 10000;

  explicit MqttClient(Config config, QObject* parent = nullptr);
  ~MqttClient() override;

  void start();
  bool isConnected() const { return connected_; }
  // QoS 1; false when not connected (nothing is queued for later).
  bool publish(const QString& topic, const QByteArray& payload, bool retain);
  bool subscribe(const QString& pattern, int qos = 1);
  // Publishes `payload` on `topic` and disconnects, so the broker keeps its
  // last will to itself. For a clean exit: waits up to kCloseWaitMs for the
  // broker's acknowledgement (see the definition).
  void closeWith(const QString& topic, const QByteArray& payload);
  static constexpr int kCloseWaitMs = 500;
  QString brokerName() const;
  int retryDelayMs() const { return retryMs_; }

 signals:
  void connected();
  void disconnected();
  void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
  void message(const QString& text);

 private:
  enum class Trouble { None, UnknownHost, Unreachable, Refused, Tls, Lost };
  struct Event {
    enum Kind { Connack, Disconnect, Message };
    Event(Kind k, int c = 0) : kind(k), code(c) {}
    Kind kind;
    int code;
    QString topic;
    QByteArray payload;
    bool retained = false;
  };

  mosquitto* create();
  void attempt();
  void resolved(const QHostInfo& info);
  void connectTo(const std::string& address);
  void failed(Trouble trouble, int code);
  void watchSocket();
  // The connect under way was refused: reported, retried; true then.
  bool connectFailed();
  void unwatchSocket();
  // Calls libmosquitto (`step` is loop_read, loop_write or loop_misc), writes
  // what became due, then handles what its callbacks collected.
  template <class Step>
  void service(Step step);
  void dispatch();
  void report(Trouble trouble, int code);

  static void OnConnect(mosquitto*, void* self, int rc);
  static void OnDisconnect(mosquitto*, void* self, int rc);
  static void OnMessage(mosquitto*, void* self, const mosquitto_message* m);
  static void OnPublish(mosquitto*, void* self, int mid);

  Config config_;
  mosquitto* mosq_ = nullptr;
  std::unique_ptr<QSocketNotifier> readable_, writable_;
  int socket_ = -1;
  QTimer misc_, retry_, connectTimeout_;
  int retryMs_ = kFirstRetryMs;
  int lookupId_ = -1;
  QList<QHostAddress> addresses_;  // of the last lookup; each attempt takes the next
  qsizetype nextAddress_ = 0;
  bool connected_ = false;
  bool inLibrary_ = false;
  bool closing_ = false;
  int lastConnack_ = 0;
  int lastAcknowledged_ = 0;  // the message id of the broker's last PUBACK
  Trouble reported_ = Trouble::None;
  std::vector<Event> events_;
};

}  // namespace irlpt::mqtt
