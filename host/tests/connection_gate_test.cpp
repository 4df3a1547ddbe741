/*
 * Tests a gate that admits connections, tracks each as busy or waiting, and shuts down the
 * longest-waiting ones once more than two wait. Each case replays a short script against a fresh
 * gate and four socket pairs. It then reads which peer ends see the end of the stream to learn
 * which connections the gate shut down. A second test checks that closing ends every connection
 * still held and that later entries are refused.
 */
#include "host/serve/connection_gate.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace tikra::serve {
namespace {

// Socket pairs stand in for connections: the gate holds one end, the test watches the other,
// which reads the end of the stream once the gate shut its end down.
class Connections {
 public:
  // Index i names the same connection in both vectors: the gate gets pair[0] and the test keeps
  // pair[1].
  explicit Connections(int count) {
    for (int i = 0; i < count; ++i) {
      int pair[2];
      EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
      gateSide_.push_back(pair[0]);
      peerSide_.push_back(pair[1]);
    }
  }
  ~Connections() {
    for (int descriptor : gateSide_) close(descriptor);
    for (int descriptor : peerSide_) close(descriptor);
  }

  int operator[](int connection) const { return gateSide_[connection]; }

  // A non-blocking recv returns 0 only at the end of the stream, once the gate shut its end down.
  // An open but silent end fails with no data instead and is not counted. Indices rather than
  // descriptors are collected so they compare with the case's connection numbers.
  std::set<int> shutDown() const {
    std::set<int> found;
    for (std::size_t i = 0; i < peerSide_.size(); ++i) {
      char byte = 0;
      if (recv(peerSide_[i], &byte, 1, MSG_DONTWAIT) == 0) found.insert(static_cast<int>(i));
    }
    return found;
  }

 private:
  std::vector<int> gateSide_;
  std::vector<int> peerSide_;
};

// For "e0 e1 e2 e3", the third entrant leaves three waiting and pushes out 0, and the fourth
// pushes out 1.
TEST(ConnectionGateTest, NewcomersPushOutTheLongestWaitingButNeverABusyConnection) {
  struct Case {
    std::string name;
    std::string steps;  // per connection digit: "e3" enters 3, "b3" busy, "w3" waiting, "l3" leaves
    std::set<int> pushedOut;
  };
  // At most two connections wait in every case.
  const Case cases[] = {
      {"the oldest two make room", "e0 e1 e2 e3", {0, 1}},
      {"a busy connection is passed over", "e0 b0 e1 e2 e3", {1}},
      {"waiting again counts from then", "e0 e1 b0 w0 e2", {1}},
      {"a connection that left makes room", "e0 e1 l0 e2", {}},
      {"one already pushed out no longer counts, whatever its thread does",
       "e0 e1 e2 b0 w0 e3",
       {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connections connections(4);
    ConnectionGate gate(2);
    // Tokens are three characters apart: letter, digit, space. `i + 1 < size` still reads the last
    // token, which has no trailing space: for "e0 e1" (size 5) i takes 0 and 3, then stops at 6.
    for (std::size_t i = 0; i + 1 < c.steps.size(); i += 3) {
      const int socket = connections[c.steps[i + 1] - '0'];
      switch (c.steps[i]) {
        case 'e':
          EXPECT_TRUE(gate.enter(socket));
          break;
        case 'b':
          gate.busy(socket);
          break;
        case 'w':
          gate.waiting(socket);
          break;
        case 'l':
          gate.leave(socket);
          break;
      }
    }
    EXPECT_EQ(connections.shutDown(), c.pushedOut);
  }
}

// Connection 0 waits, 1 is busy and 2 has left. So closing shuts down only 0 and 1, and 3 arrives
// after the close and is refused.
TEST(ConnectionGateTest, ClosingEndsEveryConnectionStillThereAndRefusesNewOnes) {
  Connections connections(4);
  ConnectionGate gate(2);
  EXPECT_TRUE(gate.enter(connections[0]));
  EXPECT_TRUE(gate.enter(connections[1]));
  gate.busy(connections[1]);
  EXPECT_TRUE(gate.enter(connections[2]));
  gate.leave(connections[2]);
  gate.closeAll();
  EXPECT_FALSE(gate.enter(connections[3]));
  EXPECT_EQ(connections.shutDown(), (std::set<int>{0, 1}));
}

}  // namespace
}  // namespace tikra::serve
