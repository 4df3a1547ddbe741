// The serve-mode HTTP server: the embedded UI and the bridge on 127.0.0.1 at a port the system
// chooses, guarded by a random token (see access_rules.h for the checks every request passes).
//
// - GET /bridge/events[?replaces=<id>]: a server-sent-event stream that is one bridge session;
//   its first message is {"type":"hello","session":"<id>"}, a ": ping" comment follows after
//   every quiet `pingInterval`, and the session closes with the connection, the moment the page
//   closes its end. `replaces` names the session of the page this one follows in its tab, which
//   is closed first (an unknown id is ignored). At most kMaxEventStreams streams are open at
//   once (503 beyond), so streams can never take every connection.
// - POST /bridge/invoke?session=<id>: one JSON request of at most `maxBodyBytes` for that
//   session; 202 when dispatched, the reply follows on the stream. A refused request (400, 401,
//   403, 404, 413) dispatches nothing.
// - Any other GET: the resource table's lookup; the start page carries the boot preferences.
//   Opening a page with the right token in its query sets the token cookie and redirects (303)
//   to the same address without it.
// Refusals answer {"error": "<code>", "message": "<English>"}; no CORS header is ever sent.
// Every request has deadlines for its headers and its body, and idle or trickling connections
// are bounded in number (bounded_server.h), so anyone on the machine can make the page wait at
// most for a connection of its own, never for theirs to end.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/bridge/dispatcher.h"
#include "host/bridge/event_hub.h"
#include "host/resources/resource_table.h"
#include "host/resources/start_page.h"
#include "host/serve/access_rules.h"
#include "host/serve/bounded_server.h"
#include "host/serve/event_stream.h"

namespace tikra::serve {

struct ServeLimits {
  std::chrono::milliseconds pingInterval = std::chrono::seconds(15);
  std::size_t maxBodyBytes = 128u * 1024u * 1024u;
  // A browser sends a request's headers at once and its body as fast as loopback carries it.
  RequestDeadlines deadlines = {.header = std::chrono::seconds(10),
                                .body = std::chrono::seconds(60)};
};

class ServeServer {
 public:
  using BootPreferencesProvider = std::function<resources::BootPreferences()>;

  static constexpr std::size_t kMaxEventStreams = 16;
  // More than a browser keeps open per server (6) with room for other tabs and tools.
  static constexpr std::size_t kMaxWaitingConnections = 32;

  // The dispatcher, resources and hub must outlive the server.
  ServeServer(bridge::Dispatcher& dispatcher, const resources::ResourceTable& resources,
              BootPreferencesProvider bootPreferences, bridge::EventHub& events,
              ServeLimits limits = {});
  ~ServeServer();
  ServeServer(const ServeServer&) = delete;
  ServeServer& operator=(const ServeServer&) = delete;

  // Binds and starts serving on a background thread; throws std::runtime_error when it cannot.
  void start();
  // Closes every event stream and waits for the server's threads. Safe to call twice.
  void stop();

  int port() const { return key_.port; }
  const std::string& token() const { return key_.token; }
  // http://127.0.0.1:<port>/?token=<token>
  std::string address() const;

 private:
  struct Connection {
    std::shared_ptr<bridge::Session> session;
    std::shared_ptr<EventStream> stream;
  };

  void configure();
  httplib::Server::HandlerResponse guard(const httplib::Request& request,
                                         httplib::Response& response);
  void openEventStream(const httplib::Request& request, httplib::Response& response);
  void invoke(const httplib::Request& request, httplib::Response& response,
              const httplib::ContentReader& reader);
  void serveResource(const httplib::Request& request, httplib::Response& response);
  void redirectWithoutToken(const httplib::Request& request, httplib::Response& response);
  std::shared_ptr<bridge::Session> findSession(const std::string& id);
  void closeConnection(const std::string& id);

  bridge::Dispatcher& dispatcher_;
  const resources::ResourceTable& resources_;
  BootPreferencesProvider bootPreferences_;
  bridge::EventHub& events_;
  const ServeLimits limits_;
  AccessKey key_;

  std::mutex mutex_;
  std::map<std::string, Connection> connections_;  // by session id; one per open event stream
  bool stopping_ = false;

  BoundedServer server_;
  std::thread listener_;
};

}  // namespace tikra::serve
