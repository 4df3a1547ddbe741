// One server-sent-events connection's outbox. The session's sink pushes serialised messages from
// any thread without blocking; the connection's writer thread takes them in push order. Closing
// wakes the writer so a stopping server or a vanished page never leaves a thread waiting.
//
// The writer also watches the connection's socket while it waits: a page that closes its stream
// (a reload, a closed tab) is noticed the moment its end of the connection closes, not at the
// next write. Until then its session holds one of the few stream slots, and a page reloaded
// again and again would find them all taken.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <string>

namespace tikra::serve {

class EventStream {
 public:
  using Clock = std::chrono::steady_clock;

  // `connection`: the socket the stream is written to (not owned), or -1 to watch none.
  // Throws std::system_error when the writer's wake-up cannot be set up.
  explicit EventStream(int connection);
  ~EventStream();
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  // Dropped once the stream is closed.
  void push(std::string message);
  // Waits until a message is queued, the stream closes, the page hangs up (which closes the
  // stream) or `deadline` passes, and returns the queued messages framed as server-sent events
  // ("data: <json>\n\n" each); empty when none.
  std::string takeFramed(Clock::time_point deadline);
  void close();
  bool closed() const;

 private:
  void wake();

  const int connection_;
  const int wakeUp_;  // an eventfd, readable while a push or close is not yet taken
  mutable std::mutex mutex_;
  std::deque<std::string> messages_;
  bool closed_ = false;
};

}  // namespace tikra::serve
