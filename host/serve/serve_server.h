// The serve-mode HTTP server: the embedded UI and the bridge on 127.0.0.1 at a port the system
// chooses, guarded by a random token (see access_rules.h for the checks every request passes).
//
// - GET /bridge/events: a server-sent-event stream that is one bridge session; its first message
//   is {"type":"hello","session":"<id>"}, a ": ping" comment follows after every quiet
//   `pingInterval` so a vanished page is noticed, and the session closes with the connection.
//   At most kMaxEventStreams streams are open at once (503 beyond), so streams can never take
//   every worker thread.
// - POST /bridge/invoke?session=<id>: one JSON request of at most `maxBodyBytes` for that
//   session; 202 when dispatched, the reply follows on the stream. A refused request (400, 401,
//   403, 404, 413) dispatches nothing.
// - Any other GET: the resource table's lookup; the start page carries the boot preferences.
//   Opening a page with the right token in its query sets the token cookie and redirects (303)
//   to the same address without it.
// Refusals answer {"error": "<code>", "message": "<English>"}; no CORS header is ever sent.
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
#include "host/serve/event_stream.h"

namespace tikra::serve {

struct ServeLimits {
  std::chrono::milliseconds pingInterval = std::chrono::seconds(15);
  std::size_t maxBodyBytes = 128u * 1024u * 1024u;
};

class ServeServer {
 public:
  using BootPreferencesProvider = std::function<resources::BootPreferences()>;

  static constexpr std::size_t kMaxEventStreams = 16;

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
  void openEventStream(httplib::Response& response);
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

  httplib::Server server_;
  std::thread listener_;
};

}  // namespace tikra::serve
