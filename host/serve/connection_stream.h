// One serve-mode connection's socket as the HTTP library reads and writes it, with a deadline on
// reading: a read waits until bytes arrive, the deadline passes or nothing came for
// `readStall`, whichever is first. A stall timeout alone would let a client that sends one byte
// every few seconds keep its connection for hours; the deadline ends it however steadily it
// trickles. A write waits at most `writeStall` for room, so a page that stops reading is let go.
// Reads are buffered: the library reads request lines one byte at a time.
#pragma once

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>

namespace tikra::serve {

class ConnectionStream final : public httplib::Stream {
 public:
  using Clock = std::chrono::steady_clock;

  // Does not own `socket`. The read deadline starts out as "now": set one before reading.
  ConnectionStream(int socket, std::chrono::milliseconds readStall,
                   std::chrono::milliseconds writeStall);

  void setReadDeadline(Clock::time_point deadline) { readDeadline_ = deadline; }
  // A read found the connection closed, failed or out of time: whatever follows on it is no
  // longer in step with the requests, so the connection is done once the answer is out.
  bool ended() const { return ended_; }

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* data, std::size_t size) override;
  ssize_t write(const char* data, std::size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  int socket() const override { return socket_; }

 private:
  // Polls for `events` until `limit`; true when the socket is ready.
  bool waitFor(short events, Clock::time_point limit) const;

  const int socket_;
  const std::chrono::milliseconds readStall_;
  const std::chrono::milliseconds writeStall_;
  Clock::time_point readDeadline_ = Clock::now();
  std::array<char, 4096> buffer_{};
  std::size_t buffered_ = 0;  // bytes in buffer_ not yet handed out, starting at offset_
  std::size_t offset_ = 0;
  bool ended_ = false;
};

}  // namespace tikra::serve
