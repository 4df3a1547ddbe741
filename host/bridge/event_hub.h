// Pushes events ({type: "event", name, payload}) to every connected page, in publish order.
// Sessions are held weakly: a closed page simply stops receiving.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/bridge/session.h"

namespace tikra::bridge {

class EventHub {
 public:
  void attach(const std::shared_ptr<Session>& session);
  void publish(const std::string& name, const Json& payload);

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Session>> sessions_;
};

}  // namespace tikra::bridge
