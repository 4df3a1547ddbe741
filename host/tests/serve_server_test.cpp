#include "host/serve/serve_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "host/tests/compressed_resources.h"

namespace tikra::serve {
namespace {

using bridge::Json;
using namespace std::chrono_literals;

constexpr auto kWait = 5s;
// Small, so the limit's edges are cheap to reach; the production limit takes the same paths.
constexpr std::size_t kMaxBody = 64 * 1024;

using Resources = resources::testing::CompressedResources;

// A plain TCP connection, for what an HTTP library would not send or would hide: event streams
// read frame by frame, malformed requests, a page that vanishes.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) close();
  }
  ~RawConnection() { close(); }

  void send(const std::string& bytes) {
    std::size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
      const auto n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }

  // Reads until `received()` contains `marker`; false on timeout or when the server closed.
  bool readUntil(const std::string& marker) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (received_.find(marker) == std::string::npos) {
      if (!readSome(deadline)) return false;
    }
    return true;
  }

  // Reads until `received()` holds at least `size` bytes; false on timeout or when closed.
  bool readAtLeast(std::size_t size) {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (received_.size() < size) {
      if (!readSome(deadline)) return false;
    }
    return true;
  }

  // True when the server closes the connection before `kWait` passes.
  bool closedByServer() {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (readSome(deadline)) {
    }
    return eof_;
  }

  // True once the server has closed the connection; reads what arrived without waiting.
  bool hungUp() {
    while (readSome(std::chrono::steady_clock::now())) {
    }
    return eof_;
  }

  std::string& received() { return received_; }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool readSome(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wanted{fd_, POLLIN, 0};
    if (fd_ < 0 || left.count() < 0 || poll(&wanted, 1, static_cast<int>(left.count())) <= 0) {
      return false;
    }
    char buffer[4096];
    const auto n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  int fd_;
  std::string received_;
  bool eof_ = false;
};

// An event stream as a page opens it, decoding the chunked framing and the event framing.
class EventStreamClient {
 public:
  EventStreamClient(int port, const std::string& token, const std::string& query = "")
      : connection_(port) {
    connection_.send(
        "GET /bridge/events" + query + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nX-TikraNext-Token: " + token + "\r\nAccept-Encoding: gzip, deflate, br\r\n\r\n");
    if (!connection_.readUntil("\r\n\r\n")) return;
    auto& raw = connection_.received();
    const auto end = raw.find("\r\n\r\n");
    head_ = raw.substr(0, end);
    raw.erase(0, end + 4);
  }

  int status() const { return head_.size() > 12 ? std::stoi(head_.substr(9, 3)) : 0; }
  const std::string& head() const { return head_; }

  // The next `data:` message, skipping comments (pings); nullopt on timeout or end of stream.
  std::optional<Json> next() {
    for (;;) {
      const auto end = events_.find("\n\n");
      if (end != std::string::npos) {
        const std::string event = events_.substr(0, end);
        events_.erase(0, end + 2);
        if (event.starts_with("data: ")) return Json::parse(event.substr(6));
        continue;
      }
      if (!decodeChunk()) return std::nullopt;
    }
  }

  // The reply to call `id`, passing over other messages.
  std::optional<Json> replyTo(int id) {
    while (auto message = next()) {
      if ((*message)["type"] == "reply" && (*message)["id"] == id) return message;
    }
    return std::nullopt;
  }

  bool closedByServer() { return connection_.closedByServer(); }
  void disconnect() { connection_.close(); }

 private:
  bool decodeChunk() {
    if (!connection_.readUntil("\r\n")) return false;
    auto& raw = connection_.received();
    const auto lineEnd = raw.find("\r\n");
    const std::size_t size = std::stoul(raw.substr(0, lineEnd), nullptr, 16);
    if (size == 0) return false;
    if (!connection_.readAtLeast(lineEnd + 2 + size + 2)) return false;
    events_ += raw.substr(lineEnd + 2, size);
    raw.erase(0, lineEnd + 2 + size + 2);
    return true;
  }

  RawConnection connection_;
  std::string head_;
  std::string events_;
};

// Connections that each send `opening` and then, when `trickle` is set, one more byte every
// 100 ms, for as long as the server keeps them open (at most twice `kWait`): clients that hold
// a connection without ever finishing a request.
class Loiterers {
 public:
  Loiterers(int port, std::size_t count, const std::string& opening, bool trickle) {
    for (std::size_t i = 0; i < count; ++i) {
      connections_.push_back(std::make_unique<RawConnection>(port));
      connections_.back()->send(opening);
    }
    worker_ = std::thread([this, trickle] { loiter(trickle); });
  }
  ~Loiterers() {
    if (worker_.joinable()) worker_.join();
  }

  // Waits until the server has closed every connection or time ran out; how many it closed.
  std::size_t closedByServer() {
    worker_.join();
    return closed_;
  }

 private:
  void loiter(bool trickle) {
    const auto limit = std::chrono::steady_clock::now() + 2 * kWait;
    std::vector<bool> closed(connections_.size(), false);
    while (closed_ < connections_.size() && std::chrono::steady_clock::now() < limit) {
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        if (closed[i]) continue;
        if (connections_[i]->hungUp()) {
          closed[i] = true;
          ++closed_;
        } else if (trickle) {
          connections_[i]->send("a");
        }
      }
      std::this_thread::sleep_for(100ms);
    }
  }

  std::vector<std::unique_ptr<RawConnection>> connections_;
  std::size_t closed_ = 0;
  std::thread worker_;
};

class ServeServerTest : public ::testing::Test {
 protected:
  ServeServerTest()
      : dispatcher([](bridge::Task task) { task(); }),
        server(dispatcher, files.table(),
               [] {
                 return resources::BootPreferences{"dark", "en"};
               },
               events,
               // Pings an hour apart: a closed stream is noticed without one. Deadlines short
               // enough to wait for, long enough for any request sent whole.
               {.pingInterval = 1h,
                .maxBodyBytes = kMaxBody,
                .deadlines = {.header = 1s, .body = 1s}}) {
    dispatcher.add("count", bridge::Runs::Serial,
                   [this](const bridge::Call&) { return Json(++dispatched); });
    server.start();
    client.emplace("127.0.0.1", server.port());
    client->set_read_timeout(kWait);
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(server.port()); }

  httplib::Headers withToken(httplib::Headers headers = {}) const {
    headers.emplace("X-TikraNext-Token", server.token());
    return headers;
  }

  httplib::Result invoke(const std::string& session, const std::string& body,
                         const httplib::Headers& headers) {
    return client->Post(("/bridge/invoke?session=" + session).c_str(), headers, body,
                        "application/json");
  }

  static std::string countRequest(int id) {
    return Json{{"id", id}, {"command", "count"}, {"args", Json::object()}}.dump();
  }

  static int statusOf(const httplib::Result& result) { return result ? result->status : 0; }

  // The body's error code, or "" when it is not a refusal.
  static std::string errorCode(const httplib::Result& result) {
    if (!result) return "no answer";
    const auto body = Json::parse(result->body, nullptr, false);
    return body.is_object() && body.contains("error") ? body["error"].get<std::string>() : "";
  }

  Resources files{{"/index.html", "<!doctype html>\n<html lang=\"de\"><body>start</body></html>"},
                  {"/assets/app-1a2b.js", "console.log('app')"}};
  bridge::EventHub events;
  std::atomic<int> dispatched = 0;
  bridge::Dispatcher dispatcher;
  ServeServer server;
  std::optional<httplib::Client> client;  // the port is known once the server started
};

TEST_F(ServeServerTest, RefusesForeignHostForeignOriginAndMissingTokenWithoutDispatching) {
  EventStreamClient stream(server.port(), server.token());
  ASSERT_EQ(stream.status(), 200);
  const std::string session = stream.next().value()["session"];
  const std::string port = std::to_string(server.port());
  const std::string token = server.token();
  const std::string otherPort = std::to_string(server.port() == 1 ? 2 : server.port() - 1);
  struct Case {
    std::string name;
    httplib::Headers headers;
    std::string query;  // appended to the address
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"no token", {}, "", 401, "unauthorized"},
      {"wrong header token",
       {{"X-TikraNext-Token", token.substr(1) + "0"}},
       "",
       401,
       "unauthorized"},
      {"token prefix", {{"X-TikraNext-Token", token.substr(0, 32)}}, "", 401, "unauthorized"},
      {"wrong query token", {}, "&token=" + std::string(64, 'a'), 401, "unauthorized"},
      {"wrong cookie",
       {{"Cookie", "tikranext-token-" + port + "=" + std::string(64, 'b')}},
       "",
       401,
       "unauthorized"},
      {"cookie of another port",
       {{"Cookie", "tikranext-token-" + otherPort + "=" + token}},
       "",
       401,
       "unauthorized"},
      {"foreign host",
       {{"Host", "attacker.example:" + port}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenHost"},
      {"own name, other port",
       {{"Host", "127.0.0.1:" + otherPort}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenHost"},
      {"host without port",
       {{"Host", "localhost"}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenHost"},
      {"second, foreign host",
       {{"Host", "127.0.0.1:" + port}, {"Host", "attacker.example"}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenHost"},
      {"foreign origin",
       {{"Origin", "http://attacker.example"}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenOrigin"},
      {"opaque origin",
       {{"Origin", "null"}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenOrigin"},
      {"other scheme",
       {{"Origin", "https://127.0.0.1:" + port}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenOrigin"},
      {"origin of another port",
       {{"Origin", "http://localhost:" + otherPort}, {"X-TikraNext-Token", token}},
       "",
       403,
       "forbiddenOrigin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto page = client->Get(("/assets/app-1a2b.js?x=1" + c.query).c_str(), c.headers);
    const auto call = invoke(session + c.query, countRequest(1), c.headers);
    for (const auto& result : {&page, &call}) {
      ASSERT_TRUE(*result);
      EXPECT_EQ((*result)->status, c.status);
      EXPECT_EQ(errorCode(*result), c.code);
      EXPECT_EQ((*result)->get_header_value("Content-Type"), "application/json");
      EXPECT_FALSE((*result)->has_header("Access-Control-Allow-Origin"));
    }
  }
  // The page's own origin is welcome, under either name.
  for (const std::string& origin : {"http://127.0.0.1:" + port, "http://localhost:" + port}) {
    const auto page =
        client->Get("/", withToken({{"Origin", origin}, {"Host", "localhost:" + port}}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << origin;
  }
  // Calls run in arrival order, so had any refused call been dispatched, this one would not be
  // the first.
  ASSERT_EQ(statusOf(invoke(session, countRequest(99), withToken())), 202);
  const auto reply = stream.replyTo(99);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["value"], 1);
}

TEST_F(ServeServerTest, TokenInTheAddressBecomesACookieAndLeavesTheAddress) {
  const std::string token = server.token();
  struct Case {
    std::string target, location;
  };
  const Case cases[] = {
      {"/?token=" + token, "/"},
      {"/reports/2024?view=month&token=" + token + "&lang=de", "/reports/2024?view=month&lang=de"},
      {"/?tok%65n=" + token, "/"},
      // A path a browser would read as another host must not turn into an open redirect.
      {"//attacker.example/?token=" + token, "/"},
  };
  for (const auto& c : cases) {
    const auto result = client->Get(c.target.c_str());
    ASSERT_TRUE(result) << c.target;
    EXPECT_EQ(result->status, 303) << c.target;
    EXPECT_EQ(result->get_header_value("Location"), c.location) << c.target;
    EXPECT_EQ(result->get_header_value("Set-Cookie"),
              "tikranext-token-" + std::to_string(server.port()) + "=" + token +
                  "; HttpOnly; SameSite=Strict; Path=/");
  }
  // The cookie alone admits pages and the bridge, next to cookies of other sites.
  const httplib::Headers cookie = {
      {"Cookie", "theme=dark; tikranext-token-" + std::to_string(server.port()) + "=" + token}};
  const auto page = client->Get("/assets/app-1a2b.js", cookie);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "console.log('app')");
  // A stale cookie of an earlier run does not lock out the freshly printed address.
  const httplib::Headers stale = {
      {"Cookie", "tikranext-token-" + std::to_string(server.port()) + "=" + std::string(64, 'c')}};
  EXPECT_EQ(statusOf(client->Get(("/?token=" + token).c_str(), stale)), 303);
}

TEST_F(ServeServerTest, ServesResourcesAndThePersonalisedStartPageForUnknownRoutes) {
  const std::string start =
      "<!doctype html>\n<html lang=\"en\" class=\"dark\"><body>start</body></html>";
  const std::string html = "text/html; charset=utf-8";
  struct Case {
    std::string path, body, type, cacheControl;
  };
  const Case cases[] = {
      {"/assets/app-1a2b.js", "console.log('app')", "text/javascript; charset=utf-8", ""},
      {"/", start, html, "no-store"},
      {"/projects/42", start, html, "no-store"},
      {"/assets/missing-9z.js", start, html, "no-store"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = client->Get(c.path.c_str(), withToken({{"Accept-Encoding", "identity"}}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, c.body);
    EXPECT_EQ(result->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(result->get_header_value("Cache-Control"), c.cacheControl);
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(result->get_header_value("Referrer-Policy"), "no-referrer");
    EXPECT_FALSE(result->has_header("Access-Control-Allow-Origin"));
  }
}

TEST_F(ServeServerTest, RepliesAndEventsArriveOnTheSessionsStream) {
  EventStreamClient stream(server.port(), server.token());
  ASSERT_EQ(stream.status(), 200);
  EXPECT_NE(stream.head().find("Content-Type: text/event-stream"), std::string::npos);
  EXPECT_NE(stream.head().find("Cache-Control: no-store"), std::string::npos);
  // Compressing the stream would hold messages back in the compressor.
  EXPECT_EQ(stream.head().find("Content-Encoding"), std::string::npos);
  const auto hello = stream.next();
  ASSERT_TRUE(hello);
  EXPECT_EQ((*hello)["type"], "hello");
  const std::string session = (*hello)["session"];
  EXPECT_EQ(session.size(), 32u);

  const auto accepted = invoke(session, countRequest(7), withToken());
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 202);
  EXPECT_EQ(accepted->body, "{}");
  EXPECT_EQ(accepted->get_header_value("Cache-Control"), "no-store");
  const auto reply = stream.next();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, (Json{{"type", "reply"}, {"id", 7}, {"ok", true}, {"value", 1}}));

  events.publish("state-changed", {{"workspaceId", "w1"}, {"revision", 3}});
  const auto event = stream.next();
  ASSERT_TRUE(event);
  EXPECT_EQ((*event)["name"], "state-changed");
  EXPECT_EQ((*event)["payload"]["revision"], 3);

  // Another page's session does not see this page's replies.
  EventStreamClient other(server.port(), server.token());
  const std::string otherSession = other.next().value()["session"];
  EXPECT_NE(otherSession, session);
  ASSERT_EQ(statusOf(invoke(otherSession, countRequest(8), withToken())), 202);
  EXPECT_EQ(other.replyTo(8).value()["value"], 2);
  ASSERT_EQ(statusOf(invoke(session, countRequest(9), withToken())), 202);
  const auto next = stream.next();
  ASSERT_TRUE(next);
  EXPECT_EQ((*next)["id"], 9);
}

TEST_F(ServeServerTest, RefusesBadInvocationsWithoutDispatching) {
  EventStreamClient stream(server.port(), server.token());
  const std::string session = stream.next().value()["session"];
  const std::string deep = R"({"id": 1, "command": "count", "args": {"a": )" +
                           std::string(20000, '[') + std::string(20000, ']') + "}}";
  // Exactly the limit is accepted; one byte more is not.
  std::string atLimit = countRequest(50);
  atLimit.resize(kMaxBody, ' ');
  std::string overLimit = countRequest(1);
  overLimit.resize(kMaxBody + 1, ' ');
  struct Case {
    std::string name;
    std::string session;
    std::string body;
    std::string contentType;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {"unknown session", std::string(32, '0'), countRequest(1), "application/json", 404,
       "unknownSession"},
      {"no session", "", countRequest(1), "application/json", 404, "unknownSession"},
      {"malformed JSON", session, "{\"id\": 1, \"command\": ", "application/json", 400,
       "badRequest"},
      {"not an object", session, "[1]", "application/json", 400, "badRequest"},
      {"no id", session, R"({"command": "count"})", "application/json", 400, "badRequest"},
      {"nested too deeply", session, deep, "application/json", 400, "badRequest"},
      {"form post", session, countRequest(1), "text/plain", 400, "badRequest"},
      {"too large", session, overLimit, "application/json", 413, "tooLarge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = client->Post(("/bridge/invoke?session=" + c.session).c_str(), withToken(),
                                     c.body, c.contentType.c_str());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_EQ(errorCode(result), c.code);
  }
  // A body sent in chunks has no length to refuse up front; the limit still holds.
  std::size_t offered = 0;
  const auto chunked = client->Post(("/bridge/invoke?session=" + session).c_str(), withToken(),
                                    [&offered](std::size_t, httplib::DataSink& sink) {
                                      const std::string piece(4096, ' ');
                                      if (offered > kMaxBody) {
                                        sink.done();
                                        return true;
                                      }
                                      offered += piece.size();
                                      return sink.write(piece.data(), piece.size());
                                    },
                                    "application/json");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->status, 413);

  const auto accepted = invoke(session, atLimit, withToken());
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 202);
  const auto reply = stream.replyTo(50);
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["value"], 1);
}

TEST_F(ServeServerTest, StreamsAreCappedAndAClosedOrReplacedStreamFreesItsSlotAtOnce) {
  std::vector<std::unique_ptr<EventStreamClient>> streams;
  std::vector<std::string> sessions;
  for (std::size_t i = 0; i < ServeServer::kMaxEventStreams; ++i) {
    streams.push_back(std::make_unique<EventStreamClient>(server.port(), server.token()));
    ASSERT_EQ(streams.back()->status(), 200);
    sessions.push_back(streams.back()->next().value()["session"]);
  }
  EventStreamClient refused(server.port(), server.token());
  EXPECT_EQ(refused.status(), 503);
  // Ordinary requests are still answered while every stream slot is taken.
  EXPECT_EQ(statusOf(client->Get("/", withToken())), 200);

  // No ping comes within the test and nothing is written to the closed stream: the server
  // notices the page closing its end by itself, and the slot is free again.
  streams[0]->disconnect();
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  std::optional<EventStreamClient> reopened;
  while (std::chrono::steady_clock::now() < deadline) {
    reopened.emplace(server.port(), server.token());
    if (reopened->status() != 503) break;
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(reopened->status(), 200);
  EXPECT_EQ(statusOf(invoke(sessions[0], countRequest(1), withToken())), 404);

  // Every slot is taken again. A page that names the session it follows takes that one's slot;
  // a name that is no open session frees nothing.
  EventStreamClient stranger(server.port(), server.token(), "?replaces=" + std::string(32, '0'));
  EXPECT_EQ(stranger.status(), 503);
  EventStreamClient successor(server.port(), server.token(), "?replaces=" + sessions[1]);
  ASSERT_EQ(successor.status(), 200);
  EXPECT_TRUE(successor.next());
  EXPECT_TRUE(streams[1]->closedByServer());
  EXPECT_EQ(statusOf(invoke(sessions[1], countRequest(1), withToken())), 404);
}

TEST_F(ServeServerTest, LoiteringConnectionsAreClosedByTheirDeadlinesAndNeverStarveThePage) {
  const std::string host = "Host: " + this->host() + "\r\n";
  const std::string halfSent = "GET / HTTP/1.1\r\n" + host + "X-Slow: ";
  const std::string bodyTrickled = "POST /bridge/invoke?session=x HTTP/1.1\r\n" + host +
                                   "X-TikraNext-Token: " + server.token() +
                                   "\r\nContent-Type: application/json\r\n"
                                   "Content-Length: 100000\r\n\r\n{";
  struct Case {
    std::string name;
    std::size_t connections;
    std::string opening;
    bool trickle;
  };
  const Case cases[] = {
      {"headers trickled byte by byte", 40, halfSent, true},
      {"idle half-sent requests", 300, halfSent, false},
      {"idle connections that send nothing", 300, "", false},
      {"a body trickled by a client with the token", 40, bodyTrickled, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loiterers loiterers(server.port(), c.connections, c.opening, c.trickle);
    // The page loads, opens its stream and calls the host while they stay.
    EXPECT_EQ(statusOf(client->Get("/", withToken())), 200);
    EventStreamClient stream(server.port(), server.token());
    ASSERT_EQ(stream.status(), 200);
    const std::string session = stream.next().value()["session"];
    ASSERT_EQ(statusOf(invoke(session, countRequest(1), withToken())), 202);
    EXPECT_TRUE(stream.replyTo(1));
    // Trickling keeps a stalled connection alive; only a deadline or a newcomer ends it.
    EXPECT_EQ(loiterers.closedByServer(), c.connections);
  }
}

TEST(ServeServerWaitingTest, NoMoreConnectionsWaitThanTheCap) {
  Resources files{{"/index.html", "start"}};
  bridge::EventHub events;
  bridge::Dispatcher dispatcher([](bridge::Task task) { task(); });
  // Deadlines an hour away: whatever closes a connection here is the cap.
  ServeServer server(dispatcher, files.table(),
                     [] {
                       return resources::BootPreferences{"dark", "en"};
                     },
                     events, {.deadlines = {.header = 1h, .body = 1h}});
  server.start();
  constexpr std::size_t kOpened = 100;
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (std::size_t i = 0; i < kOpened; ++i) {
    idle.push_back(std::make_unique<RawConnection>(server.port()));
    idle.back()->send("GET / HTTP/1.1\r\n");
  }
  const auto closed = [&idle] {
    return std::count_if(idle.begin(), idle.end(), [](auto& c) { return c->hungUp(); });
  };
  const auto expected = static_cast<long>(kOpened - ServeServer::kMaxWaitingConnections);
  const auto deadline = std::chrono::steady_clock::now() + kWait;
  while (closed() < expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(closed(), expected);
}

TEST_F(ServeServerTest, MalformedRequestsAreAnsweredAndStoppingEndsOpenStreams) {
  const std::string requests[] = {
      "NONSENSE\r\n\r\n",
      "GET / HTTP/1.1\r\nHost: " + host() + "\r\nX-Long: " + std::string(100000, 'x') + "\r\n\r\n",
      "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n",
  };
  for (const auto& request : requests) {
    RawConnection connection(server.port());
    connection.send(request);
    EXPECT_TRUE(connection.readUntil("\r\n\r\n")) << request.substr(0, 40);
    EXPECT_TRUE(connection.received().starts_with("HTTP/1.1 4")) << connection.received();
  }
  EXPECT_EQ(statusOf(client->Get("/", withToken())), 200);

  EventStreamClient stream(server.port(), server.token());
  ASSERT_TRUE(stream.next());
  server.stop();
  EXPECT_TRUE(stream.closedByServer());
}

}  // namespace
}  // namespace tikra::serve
