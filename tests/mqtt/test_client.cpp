// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_client.h"

#include <mosquitto.h>

#include <chrono>
#include <thread>

namespace irlpt::test {

TestClient::TestClient(int port, Login login) {
  mosquitto_lib_init();
  mosq_ = mosquitto_new(nullptr, true, this);
  if (!login.user.empty())
    mosquitto_username_pw_set(mosq_, login.user.c_str(), login.password.c_str());
  if (!login.caFile.empty())
    mosquitto_tls_set(mosq_, login.caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
  mosquitto_message_callback_set(mosq_, [](mosquitto*, void* self, const mosquitto_message* m) {
    auto* c = static_cast<TestClient*>(self);
    std::lock_guard lock(c->mutex_);
    c->messages_.push_back(
        {m->topic,
         std::string(static_cast<const char*>(m->payload), static_cast<std::size_t>(m->payloadlen)),
         m->retain});
  });
  connected_ = mosquitto_connect(mosq_, "127.0.0.1", port, 30) == MOSQ_ERR_SUCCESS &&
               mosquitto_loop_start(mosq_) == MOSQ_ERR_SUCCESS;
}

TestClient::~TestClient() {
  if (connected_) {
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
  }
  mosquitto_destroy(mosq_);
}

void TestClient::subscribe(const std::string& pattern) {
  int mid = 0;
  mosquitto_subscribe(mosq_, &mid, pattern.c_str(), 1);
  // the broker sends retained messages right after SUBACK; give it a moment
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void TestClient::publish(const std::string& topic, const std::string& payload, bool retain) {
  mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                    1, retain);
}

std::vector<Received> TestClient::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

std::optional<Received> TestClient::lastMessage(const std::string& topic) const {
  std::lock_guard lock(mutex_);
  for (auto it = messages_.rbegin(); it != messages_.rend(); ++it)
    if (it->topic == topic) return *it;
  return std::nullopt;
}

std::optional<std::string> TestClient::last(const std::string& topic) const {
  if (auto m = lastMessage(topic)) return m->payload;
  return std::nullopt;
}

void TestClient::clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

}  // namespace irlpt::test
