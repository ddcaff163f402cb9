#include "http_setup.h"

#include <QHostAddress>
#include <QTimer>

#include "code_learner.h"

namespace irlpt {
namespace {

QString ModeName(LineMode m) {
  switch (m) {
    case LineMode::Pulse: return QStringLiteral("pulse");
    case LineMode::On: return QStringLiteral("on");
    case LineMode::Off: return QStringLiteral("off");
    case LineMode::Toggle: break;
  }
  return QStringLiteral("toggle");
}

QString OutputsDevice(const Options& o) {
  if (!o.relayBoard.empty()) return QString::fromStdString(o.relayBoard);
  if (!o.gpioChip.empty()) return QString::fromStdString(o.gpioChip);
  if (o.parallel == "sim") return QStringLiteral("bez porta (sim)");
  return o.parallel.empty() ? QStringLiteral("paralelni port 0x378") : QString::fromStdString(o.parallel);
}

// The lines as the main window has them: requests go through its one path
// (RequestLine), learning through a CodeLearner of this face's own.
class FormLines : public http::LineService {
 public:
  FormLines(const Options& options, Form1& form1, Module1& module1, CodeFile& codeFile,
            PortIo& port, MessageBoard& board, mqtt::MqttBridge* bridge)
      : options_(options), form1_(form1), module1_(module1), board_(board), bridge_(bridge),
        learner_(module1, codeFile, form1, this) {
    connect(&form1, &Form1::lineChanged, this, &LineService::lineChanged);
    connect(&board, &MessageBoard::posted, this, &LineService::message);
    connect(&port, &PortIo::message, this, [this] { outputsFailed_ = true; });
    // A burst read is told once the main window has collected it.
    codeTold_.setSingleShot(true);
    codeTold_.setInterval(0);
    connect(&codeTold_, &QTimer::timeout, this,
            [this] { emit codeReceived(QByteArray::fromStdString(form1_.received)); });
    connect(&form1, &Form1::charactersRead, &codeTold_, qOverload<>(&QTimer::start));
    connect(&learner_, &CodeLearner::message, &board, &MessageBoard::post);
    connect(&learner_, &CodeLearner::learned, this, [this](int k, const Code& code, bool stored) {
      emit learnResult(k, QStringLiteral("learned"), QByteArray::fromStdString(code), stored,
                       stored ? QString() : QStringLiteral("kod nije spremljen u diode.dat (vidi poruke)"));
    });
    connect(&learner_, &CodeLearner::notLearned, this,
            [this](int k, CodeLearner::Failure why, const QString& text) {
              if (inLearn_) {  // refused at once: said as the request's answer
                refusal_ = text;
                return;
              }
              emit learnResult(k, CodeLearner::FailureName(why), {}, false, text);
            });
    // The devices' status has no signal of its own: it is looked at.
    statusPoll_.setInterval(500);
    connect(&statusPoll_, &QTimer::timeout, this, [this] {
      const QString now = statusKey();
      if (now != lastStatus_) {
        lastStatus_ = now;
        emit statusChanged();
      }
    });
    lastStatus_ = statusKey();
    statusPoll_.start();
  }

  QString name(int k) const override { return QString::fromStdString(form1_.settings[k].name); }
  QString mode(int k) const override { return ModeName(form1_.settings[k].mode); }
  bool isOn(int k) const override { return module1_.outputOn[k] != 0; }

  void request(int k, Request r) override {
    const bool want = r == Request::Toggle ? !isOn(k) : r == Request::On;
    if (want != isOn(k)) form1_.RequestLine(k, want);
  }

  QString learn(int k) override {
    if (learner_.waitingFor() == k) return {};
    if (const std::optional<int> other = learner_.waitingFor())
      return QStringLiteral("Kod za D%1 ne može se sada učiti: čeka se kod za D%2. Prekinite to "
                            "učenje (Odustani) ili pričekajte da završi.")
          .arg(k)
          .arg(*other);
    if (form1_.learning)
      return QStringLiteral("Kod za D%1 ne može se sada učiti: prijemnik već čeka kod za drugo "
                            "učenje (preko MQTT-a). Pričekajte da završi.")
          .arg(k);
    inLearn_ = true;
    refusal_.clear();
    learner_.Learn(k);
    inLearn_ = false;
    return refusal_;
  }

  void cancelLearn() override {
    const std::optional<int> k = learner_.waitingFor();
    if (!k) return;
    learner_.Cancel();
    emit learnResult(*k, QStringLiteral("cancelled"), {}, false,
                     QStringLiteral("Učenje koda za D%1 prekinuto; kanal zadržava svoj kod.").arg(*k));
  }

  std::optional<int> learning() const override { return learner_.waitingFor(); }

  Status status() const override {
    Status s;
    s.receiver.device = QString::fromStdString(options_.lirc.empty() ? options_.serial : options_.lirc);
    s.receiver.ok = form1_.MSComm1.PortOpen();
    s.receiver.text = s.receiver.ok ? QStringLiteral("otvoren")
                                    : QStringLiteral("zatvoren (prozor za učenje ga ima, ili se "
                                                     "nije mogao otvoriti)");
    s.outputs.device = OutputsDevice(options_);
    s.outputs.ok = !outputsFailed_;
    s.outputs.text = outputsFailed_ ? QStringLiteral("javio je grešku (vidi poruke)")
                                    : QStringLiteral("u redu");
    if (bridge_) {
      s.broker.device = QString::fromStdString(options_.mqtt.url);
      s.broker.ok = bridge_->client().isConnected();
      s.broker.text = s.broker.ok ? QStringLiteral("spojen") : QStringLiteral("nije spojen");
    }
    return s;
  }

  QStringList messages() const override { return board_.messages().mid(board_.messages().size() - 50); }

 private:
  QString statusKey() const {
    const Status s = status();
    return QStringLiteral("%1%2%3").arg(s.receiver.ok).arg(s.outputs.ok).arg(s.broker.ok);
  }

  const Options& options_;
  Form1& form1_;
  Module1& module1_;
  MessageBoard& board_;
  mqtt::MqttBridge* bridge_;
  CodeLearner learner_;
  QTimer codeTold_, statusPoll_;
  QString lastStatus_, refusal_;
  bool inLearn_ = false;
  bool outputsFailed_ = false;
};

class Face : public HttpFace {
 public:
  Face(Options& options, Form1& form1, Module1& module1, CodeFile& codeFile, PortIo& port,
       MessageBoard& board, mqtt::MqttBridge* bridge)
      : lines_(options, form1, module1, codeFile, port, board, bridge),
        server_(lines_, QByteArray::fromStdString(options.http.token)) {
    ::explicit_bzero(options.http.token.data(), options.http.token.size());
    options.http.token.clear();
    QObject::connect(&server_, &http::WebServer::message, &board, &MessageBoard::post);
  }
  FormLines lines_;
  http::WebServer server_;
};

}  // namespace

std::unique_ptr<HttpFace> StartHttp(Options& options, Form1& form1, Module1& module1,
                                    CodeFile& codeFile, PortIo& port, MessageBoard& board,
                                    mqtt::MqttBridge* bridge) {
  if (!options.http.enabled) return nullptr;
  auto face = std::make_unique<Face>(options, form1, module1, codeFile, port, board, bridge);
  const QString error = face->server_.listen(
      QHostAddress(QString::fromStdString(options.http.address)), options.http.port);
  if (!error.isEmpty()) board.post(error);
  return face;
}

}  // namespace irlpt
