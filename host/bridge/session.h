// One page connected to the host: a window's web view, or one browser tab in serve mode.
// Everything the host tells the page (replies, channel messages, events) goes through the
// session's sink as one ordered stream, so a reply can never overtake its progress messages.
// The sink is called with the serialised message; it must be thread-safe and keep call order.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "host/bridge/errors.h"
#include "host/platform/window_ops.h"

namespace tikra::bridge {

class Session {
 public:
  using Sink = std::function<void(std::string message)>;

  // `window` is null where the page has no native window (serve mode).
  Session(std::string id, Sink sink, platform::WindowOps* window = nullptr);

  const std::string& id() const { return id_; }
  platform::WindowOps* window() const { return window_; }

  void send(const Json& message);
  // The page is gone (reloaded, closed, disconnected): later messages are dropped.
  void close();
  bool closed() const;

 private:
  const std::string id_;
  platform::WindowOps* const window_;
  mutable std::mutex mutex_;
  Sink sink_;
};

}  // namespace tikra::bridge
