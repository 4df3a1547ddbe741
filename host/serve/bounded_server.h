// The HTTP library's server with connections serve mode can afford, whoever opens them:
// - each connection has a thread of its own. With a fixed pool, connections that never finish
//   a request hold every worker, and the page's requests queue behind them for as long;
// - a request's headers must be in by `header` after its connection became ready for it (idle
//   time between requests counts), its body by `body` after the headers. Any read also fails
//   after the read timeout without a byte (set_read_timeout), any write after the write
//   timeout without room (set_write_timeout);
// - at most `maxWaiting` connections wait for a request; see ConnectionGate.
// Handlers run on their connection's thread.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>

#include "host/serve/connection_gate.h"

namespace tikra::serve {

struct RequestDeadlines {
  std::chrono::milliseconds header;
  std::chrono::milliseconds body;
};

class BoundedServer final : public httplib::Server {
 public:
  BoundedServer(RequestDeadlines deadlines, std::size_t maxWaiting);

  // Binds to a port the system chooses on `host`, with a listen queue deep enough that a burst
  // of connections does not turn the page's away; 0 when it cannot bind.
  int bindToAnyPort(const std::string& host);
  // Stops accepting and ends every open connection. The listening thread returns once every
  // connection's thread has finished.
  void stopAll();

  // The socket of the connection whose request the calling handler answers, so a long answer
  // can notice the client leaving; -1 outside a handler.
  static int handlerSocket();

 private:
  bool process_and_close_socket(int socket) override;
  void serve(int socket);

  const RequestDeadlines deadlines_;
  ConnectionGate gate_;
};

}  // namespace tikra::serve
