// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain MQTT client for the tests: libmosquitto with its own thread; every
// message it receives is kept for the test to look at.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct mosquitto;

namespace irlpt::test {

struct Received {
  std::string topic, payload;
  bool retained;
};

class TestClient {
 public:
  struct Login {
    std::string user, password, caFile;
  };
  explicit TestClient(int port, Login login = {});
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool connected() const { return connected_; }
  void subscribe(const std::string& pattern);
  void publish(const std::string& topic, const std::string& payload, bool retain = false);
  std::vector<Received> messages() const;
  // The last payload seen on `topic`.
  std::optional<std::string> last(const std::string& topic) const;
  std::optional<Received> lastMessage(const std::string& topic) const;
  void clear();

 private:
  mosquitto* mosq_ = nullptr;
  bool connected_ = false;
  mutable std::mutex mutex_;
  std::vector<Received> messages_;
};

}  // namespace irlpt::test
