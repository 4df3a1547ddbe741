// One server-sent-events connection's outbox. The session's sink pushes serialised messages from
// any thread without blocking; the connection's writer thread takes them in push order. Closing
// wakes the writer so a stopping server or a vanished page never leaves a thread waiting.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace tikra::serve {

class EventStream {
 public:
  using Clock = std::chrono::steady_clock;

  // Dropped once the stream is closed.
  void push(std::string message);
  // Waits until a message is queued, the stream closes or `deadline` passes, and returns the
  // queued messages framed as server-sent events ("data: <json>\n\n" each); empty when none.
  std::string takeFramed(Clock::time_point deadline);
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> messages_;
  bool closed_ = false;
};

}  // namespace tikra::serve
