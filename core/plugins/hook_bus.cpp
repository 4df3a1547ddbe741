/*
 * Keeps a mutex-guarded list of subscriptions, each tagged with an increasing id that its
 * unsubscribe closure removes it by. emit() copies the matching handlers under the lock and calls
 * them only after releasing it, so a handler may subscribe or unsubscribe during a delivery
 * without deadlocking.
 */
#include "core/plugins/hook_bus.h"

#include <algorithm>
#include <iostream>

namespace tikra::plugins {

HookBus::HookBus(Log log) : log_(std::move(log)) {
  // Logging a failed handler through an empty function would throw std::bad_function_call out of
  // emit.
  if (!log_) log_ = [](const std::string& line) { std::cerr << line << '\n'; };
}

std::function<void()> HookBus::on(std::string event, Handler handler) {
  std::lock_guard lock(mutex_);
  const std::uint64_t id = nextId_++;
  subscriptions_.push_back({id, std::move(event), std::move(handler)});
  // The closure captures `this`, so it must not be called after the bus is gone; later calls find
  // no matching id and erase nothing.
  return [this, id] { remove(id); };
}

void HookBus::remove(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
}

bool HookBus::listens(const std::string& event) {
  std::lock_guard lock(mutex_);
  return std::any_of(subscriptions_.begin(), subscriptions_.end(),
                     [&](const Subscription& subscription) { return subscription.event == event; });
}

void HookBus::emit(const std::string& event, const Json& payload, std::int64_t atMs) {
  std::vector<Handler> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& subscription : subscriptions_) {
      if (subscription.event == event) handlers.push_back(subscription.handler);
    }
  }
  // Bulk operations emit an event per record: with no one listening, the payload is never copied.
  if (handlers.empty()) return;
  Json delivered = payload.is_object() ? payload : Json::object();
  delivered["type"] = event;
  delivered["at"] = atMs;
  for (const auto& handler : handlers) {
    try {
      handler(Json(delivered));
    } catch (const std::exception& error) {
      log_("Hook " + event + " failed: " + error.what());
    } catch (...) {
      log_("Hook " + event + " failed: unknown error");
    }
  }
}

}  // namespace tikra::plugins
