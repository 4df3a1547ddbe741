#include "host/serve/bounded_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

namespace tikra::serve {
namespace {

using namespace std::chrono_literals;

// Answers leave in several writes; each connection must send them without waiting for the
// page's acknowledgement of the one before (Nagle's algorithm off), or every answer on a
// kept-alive connection or the event stream arrives a delayed acknowledgement late.
TEST(BoundedServerTest, EveryConnectionSendsWithoutWaitingForAcknowledgements) {
  BoundedServer server({.header = 5s, .body = 5s}, 8);
  server.Get("/", [](const httplib::Request&, httplib::Response& response) {
    int value = 0;
    socklen_t length = sizeof value;
    const bool read =
        getsockopt(BoundedServer::handlerSocket(), IPPROTO_TCP, TCP_NODELAY, &value, &length) == 0;
    response.set_content(read ? std::to_string(value) : "unreadable", "text/plain");
  });
  const int port = server.bindToAnyPort("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread listener([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(1ms);

  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  for (int request = 0; request < 2; ++request) {
    const auto answer = client.Get("/");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "1") << "request " << request << " on the kept-alive connection";
  }
  client.stop();
  server.stopAll();
  listener.join();
}

}  // namespace
}  // namespace tikra::serve
