// Hook events: named notifications the store operations send after a change has landed, for
// plugins to react to. Delivery is synchronous and in subscription order. Each handler gets its
// own copy of the payload with `type` (the event name) and `at` (the time of sending) added, so
// one handler cannot change what the next one sees. A handler that throws is logged as
// "Hook <event> failed: <message>" and skipped: it never undoes the change that was announced
// and never keeps later handlers from running. Handlers may subscribe or unsubscribe from inside
// a delivery; that takes effect with the next emit.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tikra::plugins {

class HookBus {
 public:
  using Json = nlohmann::ordered_json;
  using Handler = std::function<void(const Json& payload)>;
  using Log = std::function<void(const std::string& line)>;

  // `log` receives the lines of failed handlers; by default they go to standard error.
  explicit HookBus(Log log = {});

  // Returns the unsubscribe function; calling it more than once is harmless.
  std::function<void()> on(std::string event, Handler handler);
  // Whether a handler is subscribed to `event`: an operation that emits once per record of a
  // large batch skips building payloads no one hears.
  bool listens(const std::string& event);
  // `payload` must be an object (null counts as an empty one).
  void emit(const std::string& event, const Json& payload, std::int64_t atMs);

 private:
  struct Subscription {
    std::uint64_t id;
    std::string event;
    Handler handler;
  };

  void remove(std::uint64_t id);

  Log log_;
  std::mutex mutex_;
  std::uint64_t nextId_ = 1;
  std::vector<Subscription> subscriptions_;
};

}  // namespace tikra::plugins
