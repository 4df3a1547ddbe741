#include "host/serve/connection_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tikra::serve {

namespace {

// The server listens on 127.0.0.1 only, so every address here is IPv4; anything else is left
// as the library's "unknown" (empty address, port -1).
void describe(int socket, bool peer, std::string& ip, int& port) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  const int result =
      peer ? getpeername(socket, generic, &length) : getsockname(socket, generic, &length);
  if (result != 0 || address.sin_family != AF_INET) return;
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return;
  ip = text;
  port = ntohs(address.sin_port);
}

}  // namespace

ConnectionStream::ConnectionStream(int socket, std::chrono::milliseconds readStall,
                                   std::chrono::milliseconds writeStall)
    : socket_(socket), readStall_(readStall), writeStall_(writeStall) {}

bool ConnectionStream::waitFor(short events, Clock::time_point limit) const {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limit - Clock::now());
    if (left.count() <= 0) return false;
    pollfd wanted{socket_, events, 0};
    // A hang-up or error counts as ready: the recv or send that follows reports it.
    const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool ConnectionStream::is_readable() const {
  return buffered_ > 0 || waitFor(POLLIN, std::min(readDeadline_, Clock::now() + readStall_));
}

bool ConnectionStream::is_writable() const {
  return waitFor(POLLOUT, Clock::now() + writeStall_);
}

ssize_t ConnectionStream::read(char* data, std::size_t size) {
  if (buffered_ == 0) {
    const ssize_t received =
        is_readable() ? ::recv(socket_, buffer_.data(), buffer_.size(), 0) : ssize_t{-1};
    if (received <= 0) {
      ended_ = true;
      return received;
    }
    offset_ = 0;
    buffered_ = static_cast<std::size_t>(received);
  }
  const std::size_t taken = std::min(size, buffered_);
  std::memcpy(data, buffer_.data() + offset_, taken);
  offset_ += taken;
  buffered_ -= taken;
  return static_cast<ssize_t>(taken);
}

ssize_t ConnectionStream::write(const char* data, std::size_t size) {
  if (!is_writable()) return -1;
  // Sends what fits now; the library calls again for the rest, and that call waits for room
  // with the stall limit, where a blocking send of a large answer could wait forever.
  const ssize_t sent = ::send(socket_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : sent;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
  describe(socket_, true, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
  describe(socket_, false, ip, port);
}

}  // namespace tikra::serve
