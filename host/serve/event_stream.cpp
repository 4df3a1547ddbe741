#include "host/serve/event_stream.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <system_error>

namespace tikra::serve {

namespace {

int makeWakeUp() {
  const int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  return descriptor;
}

}  // namespace

EventStream::EventStream(int connection) : connection_(connection), wakeUp_(makeWakeUp()) {}

EventStream::~EventStream() {
  ::close(wakeUp_);
}

void EventStream::push(std::string message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    messages_.push_back(std::move(message));
  }
  wake();
}

std::string EventStream::takeFramed(Clock::time_point deadline) {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return {};
      if (!messages_.empty()) {
        // Serialised JSON never contains a raw line break, so each message is one data line.
        std::string framed;
        for (const auto& message : messages_) framed += "data: " + message + "\n\n";
        messages_.clear();
        return framed;
      }
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return {};
    // Only the page's end closing counts: it sends nothing on this connection, and bytes it
    // might send are no reason to wake. A negative descriptor is ignored by poll.
    pollfd watched[] = {{wakeUp_, POLLIN, 0}, {connection_, POLLRDHUP, 0}};
    const int ready = ::poll(watched, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) return {};
    if (watched[1].revents != 0) {
      close();
      return {};
    }
    if (watched[0].revents != 0) {
      std::uint64_t count = 0;
      // Takes the wake-up: the descriptor stays quiet until the next push or close.
      [[maybe_unused]] const auto taken = ::read(wakeUp_, &count, sizeof count);
    }
  }
}

void EventStream::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    messages_.clear();
  }
  wake();
}

bool EventStream::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void EventStream::wake() {
  const std::uint64_t one = 1;
  // Fails only when the counter is near overflow, and then the writer is already woken.
  [[maybe_unused]] const auto written = ::write(wakeUp_, &one, sizeof one);
}

}  // namespace tikra::serve
