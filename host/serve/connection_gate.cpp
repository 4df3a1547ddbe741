/*
 * Tracks every open connection in one map keyed by socket under a single mutex. A counter stamps
 * each start of waiting so makeRoom can find the earliest, and pushedOut records each shutdown so
 * no socket is shut down twice.
 */
#include "host/serve/connection_gate.h"

#include <sys/socket.h>

namespace tikra::serve {

ConnectionGate::ConnectionGate(std::size_t maxWaiting) : maxWaiting_(maxWaiting) {}

bool ConnectionGate::enter(int socket) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  open_[socket] = Entry{.waiting = true, .pushedOut = false, .since = ++clock_};
  makeRoom();
  return true;
}

void ConnectionGate::waiting(int socket) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(socket);
  // An unknown socket or one already waiting keeps its stamp and its place in line.
  if (found == open_.end() || found->second.waiting) return;
  found->second.waiting = true;
  found->second.since = ++clock_;
  makeRoom();
}

void ConnectionGate::busy(int socket) {
  std::lock_guard lock(mutex_);
  const auto found = open_.find(socket);
  if (found != open_.end()) found->second.waiting = false;
}

void ConnectionGate::leave(int socket) {
  std::lock_guard lock(mutex_);
  open_.erase(socket);
}

void ConnectionGate::closeAll() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (auto& [socket, entry] : open_) {
    if (!entry.pushedOut) ::shutdown(socket, SHUT_RDWR);
    entry.pushedOut = true;
  }
}

void ConnectionGate::makeRoom() {
  std::size_t waiting = 0;
  // Pushed-out entries stay in the map until leave(), so they are left out of the count.
  for (const auto& [socket, entry] : open_) waiting += entry.waiting && !entry.pushedOut;
  // Each round shuts down the waiting entry with the lowest stamp: with maxWaiting 2 and stamps 3,
  // 5 and 8, the one stamped 3 goes.
  while (waiting > maxWaiting_) {
    Entry* oldest = nullptr;
    int oldestSocket = -1;
    for (auto& [socket, entry] : open_) {
      if (!entry.waiting || entry.pushedOut) continue;
      if (oldest == nullptr || entry.since < oldest->since) {
        oldest = &entry;
        oldestSocket = socket;
      }
    }
    ::shutdown(oldestSocket, SHUT_RDWR);
    oldest->pushedOut = true;
    --waiting;
  }
}

}  // namespace tikra::serve
