#include "host/serve/bounded_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/serve/connection_stream.h"

namespace tikra::serve {

namespace {

thread_local int servedSocket = -1;

// Runs each accepted connection on a thread of its own; shutdown() waits for all of them.
class ConnectionThreads final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> connection) override {
    {
      std::lock_guard lock(state_->mutex);
      ++state_->running;
    }
    auto job = std::make_shared<std::function<void()>>(std::move(connection));
    try {
      std::thread([state = state_, job] {
        (*job)();
        finished(*state);
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: serving it here holds up accepting, but only until its deadlines.
      (*job)();
      finished(*state_);
    }
  }

  void shutdown() override {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->running == 0; });
  }

 private:
  // Shared with the threads, which still touch it after the queue may have gone.
  struct State {
    std::mutex mutex;
    std::condition_variable idle;
    std::size_t running = 0;
  };

  static void finished(State& state) {
    std::lock_guard lock(state.mutex);
    if (--state.running == 0) state.idle.notify_all();
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

std::chrono::milliseconds toMilliseconds(time_t seconds, time_t microseconds) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds));
}

}  // namespace

BoundedServer::BoundedServer(RequestDeadlines deadlines, std::size_t maxWaiting)
    : deadlines_(deadlines), gate_(maxWaiting) {
  new_task_queue = [] { return new ConnectionThreads; };
}

int BoundedServer::bindToAnyPort(const std::string& host) {
  const int port = bind_to_any_port(host);
  if (port > 0) ::listen(svr_sock_, SOMAXCONN);
  return port;
}

void BoundedServer::stopAll() {
  gate_.closeAll();
  stop();
}

int BoundedServer::handlerSocket() {
  return servedSocket;
}

bool BoundedServer::process_and_close_socket(int socket) {
  // An answer leaves in several writes (headers, then body; event after event on the stream).
  // With Nagle's algorithm each write after the first waits for the page's acknowledgement,
  // which the page delays by up to 40 ms: every answer would arrive that much late.
  const int on = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (gate_.enter(socket)) {
    servedSocket = socket;
    serve(socket);
    servedSocket = -1;
    gate_.leave(socket);
  }
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return true;
}

void BoundedServer::serve(int socket) {
  using Clock = ConnectionStream::Clock;
  ConnectionStream stream(socket, toMilliseconds(read_timeout_sec_, read_timeout_usec_),
                          toMilliseconds(write_timeout_sec_, write_timeout_usec_));
  for (std::size_t served = 0; served < keep_alive_max_count_ && svr_sock_ != INVALID_SOCKET;
       ++served) {
    if (served > 0) gate_.waiting(socket);
    stream.setReadDeadline(Clock::now() + deadlines_.header);
    bool clientCloses = false;
    const bool answered = process_request(stream, served + 1 == keep_alive_max_count_, clientCloses,
                                          [&](httplib::Request&) {
                                            gate_.busy(socket);
                                            stream.setReadDeadline(Clock::now() + deadlines_.body);
                                          });
    if (!answered || clientCloses || stream.ended()) return;
  }
}

}  // namespace tikra::serve
