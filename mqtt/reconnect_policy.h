// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the MQTT client tries again and what it says about it: the decisions
// of mqtt_client.cpp without its socket and without libmosquitto, so that
// event sequences can be played against a clock a test sets.
//
// A lost or refused connection is tried again after 1 s, doubling to 30 s.
// The delay starts again from 1 s only once a connection has stayed up for
// kStableMs: a broker that accepts and drops at once is not hammered. Two
// such short connections in a row are flapping, said once; its end is said
// once a connection has lasted. Each kind of trouble is said once, not per
// attempt (and after a lost connection the failing attempts are the same
// trouble).
//
// A broker that refuses retained messages (mosquitto's retain_available
// false) closes an MQTT 3.1.1 connection whose will is retained before it
// answers. So a connection closed before the broker's answer is tried once
// more at once with a will that is not retained: accepted, the broker is
// known to refuse them, that is said once, and for the rest of the run
// nothing is published retained.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace irlpt::mqtt {

// What went wrong with the broker, as the messages tell it.
enum class Trouble { None, UnknownHost, Unreachable, Refused, Tls, Lost, Flapping };

// Something the client says (client_messages.h gives the text).
struct Notice {
  enum Kind {
    Trouble,            // `trouble`; for Refused `code` is the broker's CONNACK code
    Back,               // the connection works again
    BackAfterFlapping,  // ... and has lasted kStableMs
    RetainRefused,      // the broker refuses retained messages
  };
  Kind kind;
  mqtt::Trouble trouble = mqtt::Trouble::None;
  int code = 0;
  bool operator==(const Notice&) const = default;
};

class ReconnectPolicy {
 public:
  static constexpr int kFirstRetryMs = 1000;
  static constexpr int kMaxRetryMs = 30000;
  // A connection that lasted this long was a working one.
  static constexpr int kStableMs = 30000;

  // Monotonic milliseconds.
  using Clock = std::function<std::int64_t()>;

  // `withWill`: the connection carries a last will (what the retain probe is for).
  ReconnectPolicy(bool withWill, Clock clock);

  // What the client does after an event.
  struct Next {
    int retryInMs = -1;  // a new attempt after this long (0: at once); -1: none
    // The new attempt's will is not retained, to see whether it was the cause.
    bool probeRetain = false;
    std::vector<Notice> notices;  // in this order
  };

  // The events, in the order the broker gives them.
  void connecting();              // an attempt starts
  void refused(int connackCode);  // a CONNACK that refuses: the broker closes next
  Next accepted();                // the CONNACK that accepts
  enum class Close { Lost, Tls, Other };
  Next closed(Close how);              // the connection, or the attempt under way, ended
  Next failed(mqtt::Trouble trouble);  // an attempt failed without a connection
  // Due at wakeInMs(): whether the connection has lasted.
  Next timePassed();
  // The program ends: no attempt any more, and a close says nothing.
  void stop() { stopped_ = true; }

  // Until timePassed() is due; -1: nothing to wait for.
  int wakeInMs() const;
  bool connected() const { return connected_; }
  bool stopped() const { return stopped_; }
  // The delay the next failure waits.
  int retryDelayMs() const { return retryMs_; }
  // The broker refuses retained messages: they go out as plain ones.
  bool retainRefused() const { return retainRefused_; }
  // The will of the attempt starting now is retained.
  bool willRetained() const { return !retainRefused_ && !probingRetain_; }

 private:
  Next endAttempt(mqtt::Trouble trouble);
  std::optional<Notice> report(mqtt::Trouble trouble);

  const bool withWill_;
  const Clock clock_;
  int retryMs_ = kFirstRetryMs;
  int shortLived_ = 0;                       // connections in a row that ended before kStableMs
  std::optional<std::int64_t> connectedAt_;  // while younger than kStableMs
  int connack_ = 0;                          // the refusing CONNACK of this attempt
  bool connected_ = false;
  bool stopped_ = false;
  bool retainRefused_ = false;
  bool probingRetain_ = false;  // this attempt's will is not retained, to see why
  mqtt::Trouble reported_ = mqtt::Trouble::None;
};

}  // namespace irlpt::mqtt
