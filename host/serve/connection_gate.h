// Which connections the serve-mode server keeps. A connection either waits (for its next
// request, or for the rest of one) or is busy (its request's headers are in and it is being
// answered). A waiting connection costs a thread and a socket with nothing to show for it, and
// anyone on the machine can open one, token or not; so at most `maxWaiting` connections wait,
// and one more pushes out the one that has waited longest. A page sends each request whole,
// so its connections wait only between requests, where losing one costs the browser a
// reconnect; idle or trickling clients push out each other, not the page. Busy connections are
// never pushed out: they hold a request that passed the access checks or is being refused.
//
// Pushing out shuts the socket down, which wakes its thread; that thread leaves and closes it.
// closeAll() does the same to every connection when the server stops and refuses later ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace tikra::serve {

class ConnectionGate {
 public:
  explicit ConnectionGate(std::size_t maxWaiting);

  // A new connection, waiting for its first request. False once closeAll() ran: the caller
  // closes the socket without serving it (and without calling leave()).
  bool enter(int socket);
  // The connection is ready for its next request.
  void waiting(int socket);
  // The connection's request headers arrived.
  void busy(int socket);
  // Called before the caller closes the socket, so it is never shut down after reuse.
  void leave(int socket);
  void closeAll();

 private:
  struct Entry {
    bool waiting = true;
    bool pushedOut = false;
    std::uint64_t since = 0;  // when it began waiting, in the order of events here
  };

  void makeRoom();

  const std::size_t maxWaiting_;
  std::mutex mutex_;
  std::map<int, Entry> open_;
  std::uint64_t clock_ = 0;
  bool closed_ = false;
};

}  // namespace tikra::serve
