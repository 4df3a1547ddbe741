// A session whose sink records every message, for tests that check what a page would receive.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "host/bridge/session.h"

namespace tikra::bridge::testing {

class Recorder {
 public:
  std::shared_ptr<Session> session(platform::WindowOps* window = nullptr) {
    return std::make_shared<Session>(
        "test", [this](std::string m) { push(std::move(m)); }, window);
  }

  // Waits until at least `count` messages arrived (or 5 s passed) and returns all of them.
  std::vector<Json> waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, std::chrono::seconds(5), [&] { return messages_.size() >= count; });
    return messages_;
  }

  // The reply with `id`, waiting for it.
  Json replyTo(int id) {
    std::unique_lock lock(mutex_);
    Json found;
    arrived_.wait_for(lock, std::chrono::seconds(5), [&] {
      for (const auto& m : messages_) {
        if (m["type"] == "reply" && m["id"] == id) {
          found = m;
          return true;
        }
      }
      return false;
    });
    return found;
  }

 private:
  void push(std::string message) {
    {
      std::lock_guard lock(mutex_);
      messages_.push_back(Json::parse(message));
    }
    arrived_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Json> messages_;
};

}  // namespace tikra::bridge::testing
