// One page connected to the host: a window's web view, or one browser tab in serve mode.
// Everything the host tells the page (replies, channel messages, events) goes through the
// session's sink as one ordered stream, so a reply can never overtake its progress messages.
// The sink is called with the serialised message; it must be thread-safe and keep call order.
// Close hooks let state that lives as long as the page (its core session) go with it: each runs
// once, when the session closes or is destroyed, whichever comes first.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/bridge/errors.h"
#include "host/platform/window_ops.h"

namespace tikra::bridge {

class Session : public std::enable_shared_from_this<Session> {
 public:
  using Sink = std::function<void(std::string message)>;
  using CloseHook = std::function<void()>;

  // `window` is null where the page has no native window (serve mode).
  Session(std::string id, Sink sink, platform::WindowOps* window = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& id() const { return id_; }
  platform::WindowOps* window() const { return window_; }

  void send(const Json& message);
  // The page is gone (reloaded, closed, disconnected): later messages are dropped.
  void close();
  bool closed() const;
  // Runs `hook` when the page goes; at once (on the calling thread) when it is already gone.
  // Hooks run without the session's lock held and must not block.
  void onClose(CloseHook hook);

 private:
  const std::string id_;
  platform::WindowOps* const window_;
  mutable std::mutex mutex_;
  Sink sink_;
  bool closed_ = false;
  std::vector<CloseHook> closeHooks_;
};

}  // namespace tikra::bridge
