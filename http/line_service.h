#pragma once
// What the web face needs of the program: the eight lines (names, modes,
// states), the one request path that switches them, a learner for a line's
// code, the devices' status and the messages. The server knows nothing else
// of the program; the program hands it an implementation of this.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace irlpt::http {

class LineService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLines = 8;
  enum class Request { On, Off, Toggle };

  // One device's state for the status panel; `device` empty: none in use.
  struct Device {
    QString device;
    bool ok = false;
    QString text;  // said for the user, e.g. "otvoren"
  };
  struct Status {
    Device receiver, outputs, broker;
  };

  using QObject::QObject;

  virtual QString name(int k) const = 0;  // from kanali.ini; empty: none
  virtual QString mode(int k) const = 0;  // "toggle", "pulse", "on" or "off"
  virtual bool isOn(int k) const = 0;
  // k is 0-7. A pulse line asked on (or toggled while off) pulses.
  virtual void request(int k, Request r) = 0;
  // Arms the learner for line k: the next code received becomes its code.
  // Empty when armed; otherwise why not, said for the user.
  virtual QString learn(int k) = 0;
  // Gives up a wait this face armed (learnResult: "cancelled").
  virtual void cancelLearn() = 0;
  virtual std::optional<int> learning() const = 0;
  virtual Status status() const = 0;
  // The recent messages, oldest first.
  virtual QStringList messages() const = 0;

 signals:
  void lineChanged(int k, bool on);
  // What the receiver delivered, as it is matched.
  void codeReceived(const QByteArray& code);
  // The end of a wait this face armed: `result` is "learned" (with the code
  // and whether diode.dat holds it) or why not ("timeout", "replaced",
  // "flood", "receiver_closed", "cancelled"), with `text` for the user.
  void learnResult(int k, const QString& result, const QByteArray& code, bool stored,
                   const QString& text);
  void message(const QString& text);
  void statusChanged();
};

}  // namespace irlpt::http
