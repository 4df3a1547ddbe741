#include "host/serve/serve_server.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/util/random.h"

namespace tikra::serve {

namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

// Deeper than any request the page builds; copying or printing a much deeper value would
// exhaust the stack of the thread that touches it.
constexpr int kMaxJsonDepth = 256;
constexpr std::string_view kEventsPath = "/bridge/events";

// A stalled client loses its connection after this long without progress; a page that stops
// reading its event stream is dropped after the same time.
constexpr time_t kReadTimeoutSeconds = 5;
constexpr time_t kWriteTimeoutSeconds = 5;

bool isJsonContent(const Request& request) {
  std::string type = request.get_header_value("Content-Type");
  type = httplib::detail::trim_copy(type.substr(0, type.find(';')));
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return type == "application/json";
}

std::optional<bridge::Json> parseRequest(const std::string& body) {
  bool tooDeep = false;
  auto parsed = bridge::Json::parse(
      body,
      [&tooDeep](int depth, bridge::Json::parse_event_t, bridge::Json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep || parsed.is_discarded()) return std::nullopt;
  return parsed;
}

// The request's own address without any `token` query parameter. A path that a browser would
// read as another host ("//host", "/\host") becomes "/", so the redirect never leaves the server.
std::string addressWithoutToken(const std::string& target) {
  const auto question = target.find('?');
  std::string path = target.substr(0, question);
  if (path.empty() || path[0] != '/' || (path.size() > 1 && (path[1] == '/' || path[1] == '\\'))) {
    path = "/";
  }
  if (question == std::string::npos) return path;
  std::string kept;
  httplib::detail::split(target.data() + question + 1, target.data() + target.size(), '&',
                         [&kept](const char* begin, const char* end) {
                           const std::string item(begin, end);
                           const std::string name = item.substr(0, item.find('='));
                           if (httplib::detail::decode_url(name, true) == "token") return;
                           kept += (kept.empty() ? "" : "&") + item;
                         });
  return kept.empty() ? path : path + "?" + kept;
}

Refusal refusalForStatus(int status) {
  switch (status) {
    case 400:
      return {status, "badRequest", "the request is malformed"};
    case 404:
      return {status, "notFound", "nothing is served here"};
    case 413:
    case 414:
      return {status, "tooLarge", "the request is too large"};
    case 500:
      return {status, "internalError", "the request failed unexpectedly"};
    default:
      return {status, "failed", "the request was not handled"};
  }
}

}  // namespace

ServeServer::ServeServer(bridge::Dispatcher& dispatcher, const resources::ResourceTable& resources,
                         BootPreferencesProvider bootPreferences, bridge::EventHub& events,
                         ServeLimits limits)
    : dispatcher_(dispatcher),
      resources_(resources),
      bootPreferences_(std::move(bootPreferences)),
      events_(events),
      limits_(limits),
      key_{0, randomHex(64)},
      server_(limits.deadlines, kMaxWaitingConnections) {
  configure();
}

ServeServer::~ServeServer() {
  stop();
}

void ServeServer::configure() {
  server_.set_read_timeout(kReadTimeoutSeconds);
  server_.set_write_timeout(kWriteTimeoutSeconds);
  server_.set_payload_max_length(limits_.maxBodyBytes);
  server_.set_default_headers(
      {{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});
  server_.set_pre_routing_handler(
      [this](const Request& request, Response& response) { return guard(request, response); });
  server_.Get(std::string(kEventsPath), [this](const Request& request, Response& response) {
    openEventStream(request, response);
  });
  server_.Post("/bridge/invoke",
               [this](const Request& request, Response& response,
                      const httplib::ContentReader& reader) { invoke(request, response, reader); });
  server_.Get(".*", [this](const Request& request, Response& response) {
    serveResource(request, response);
  });
  // The library's own refusals (malformed request line, unknown route, oversized body) get the
  // same JSON shape as ours; answers that already have a body keep it.
  server_.set_error_handler(
      httplib::Server::HandlerWithResponse([](const Request&, Response& response) {
        if (response.body.empty()) refuse(response, refusalForStatus(response.status));
        return HandlerResponse::Handled;
      }));
  server_.set_exception_handler([](const Request&, Response& response, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      std::cerr << "Serving a request failed: " << e.what() << '\n';
    } catch (...) {
      std::cerr << "Serving a request failed\n";
    }
    refuse(response, refusalForStatus(500));
  });
}

void ServeServer::start() {
  // A write to a peer that went away must fail, not end the process with SIGPIPE. The server's
  // own writes ask for that themselves; not every writer in the process does (printing to a
  // pipe whose reader has gone, for one).
  std::signal(SIGPIPE, SIG_IGN);
  const int port = server_.bindToAnyPort("127.0.0.1");
  if (port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
  key_.port = port;
  listener_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() is a no-op until the accept loop runs, so start() returns only once it does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server_.is_running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the server on 127.0.0.1 did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ServeServer::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [id, connection] : connections_) {
      connection.session->close();
      connection.stream->close();
    }
  }
  server_.stopAll();
  if (listener_.joinable()) listener_.join();
}

std::string ServeServer::address() const {
  return "http://127.0.0.1:" + std::to_string(key_.port) + "/?token=" + key_.token;
}

HandlerResponse ServeServer::guard(const Request& request, Response& response) {
  if (const auto refusal = checkAccess(request, key_)) {
    refuse(response, *refusal);
    return HandlerResponse::Handled;
  }
  const bool page = request.method == "GET" && request.path != kEventsPath;
  if (page && hasTokenInQuery(request, key_)) {
    redirectWithoutToken(request, response);
    return HandlerResponse::Handled;
  }
  return HandlerResponse::Unhandled;
}

void ServeServer::redirectWithoutToken(const Request& request, Response& response) {
  response.set_header("Set-Cookie", tokenCookieName(key_.port) + "=" + key_.token +
                                        "; HttpOnly; SameSite=Strict; Path=/");
  response.set_header("Cache-Control", "no-store");
  response.set_redirect(addressWithoutToken(request.target), 303);
}

void ServeServer::openEventStream(const Request& request, Response& response) {
  const std::string id = randomHex(32);
  auto stream = std::make_shared<EventStream>(BoundedServer::handlerSocket());
  auto session = std::make_shared<bridge::Session>(
      id, [stream](std::string message) { stream->push(std::move(message)); });
  // The session of the page this one follows in its tab, which has gone. Closed before the
  // streams are counted, so a reload never finds its predecessor holding a slot.
  if (const auto replaced = request.get_param_value("replaces"); !replaced.empty()) {
    closeConnection(replaced);
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return refuse(response, {503, "unavailable", "the server is stopping"});
    if (connections_.size() >= kMaxEventStreams) {
      return refuse(response, {503, "tooManyStreams", "too many event streams are open"});
    }
    connections_.emplace(id, Connection{session, stream});
  }
  session->send({{"type", "hello"}, {"session", id}});
  events_.attach(session);
  response.set_header("Cache-Control", "no-store");
  response.set_chunked_content_provider(
      "text/event-stream",
      [stream, interval = limits_.pingInterval](std::size_t, httplib::DataSink& sink) {
        std::string framed = stream->takeFramed(EventStream::Clock::now() + interval);
        if (stream->closed()) return false;
        if (framed.empty()) framed = ": ping\n\n";
        return sink.write(framed.data(), framed.size());
      },
      // Runs whenever the response ends: the page went away, a write failed or the server stops.
      [this, id](bool) { closeConnection(id); });
}

void ServeServer::closeConnection(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  found->second.session->close();
  found->second.stream->close();
  connections_.erase(found);
}

std::shared_ptr<bridge::Session> ServeServer::findSession(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto found = connections_.find(id);
  return found == connections_.end() ? nullptr : found->second.session;
}

void ServeServer::invoke(const Request& request, Response& response,
                         const httplib::ContentReader& reader) {
  response.set_header("Cache-Control", "no-store");
  // The whole body is read even when the request will be refused, so the connection stays in
  // step and the client sees the answer instead of a reset. A body without a length (chunked)
  // is only known to be too large while it arrives; the rest of it is read and dropped. Only a
  // client that passed the token check gets this far.
  std::string body;
  bool tooLarge = false;
  const bool complete = reader([&](const char* data, std::size_t length) {
    tooLarge = tooLarge || length > limits_.maxBodyBytes - body.size();
    if (!tooLarge) body.append(data, length);
    return true;
  });
  if (tooLarge || response.status == 413) return refuse(response, refusalForStatus(413));
  if (!complete) return refuse(response, {400, "badRequest", "the request body is incomplete"});
  if (!isJsonContent(request)) {
    return refuse(response, {400, "badRequest", "the request body must be application/json"});
  }
  const auto session = findSession(request.get_param_value("session"));
  if (!session) {
    return refuse(response, {404, "unknownSession", "no open event stream has this session"});
  }
  const auto parsed = parseRequest(body);
  if (!parsed) return refuse(response, {400, "badRequest", "the request body is not valid JSON"});
  try {
    dispatcher_.dispatch(session, *parsed);
  } catch (const bridge::BridgeError& e) {
    return refuse(response, {400, "badRequest", e.what()});
  }
  response.status = 202;
  response.set_content("{}", "application/json");
}

void ServeServer::serveResource(const Request& request, Response& response) {
  auto served = resources_.serve(request.path);
  if (!served) return refuse(response, refusalForStatus(404));
  if (served->path == "/index.html") {
    served->body = resources::personalizeStartPage(served->body, bootPreferences_());
    // The page carries the stored theme and language, which may change before the next load.
    response.set_header("Cache-Control", "no-store");
  }
  // Handed over with its length so the library sends it as it is: answers set as a whole body
  // are compressed again on every request at the slowest setting (near a second for the script
  // bundle), which loopback gains nothing from.
  auto body = std::make_shared<const std::string>(std::move(served->body));
  response.set_content_provider(
      body->size(), served->contentType,
      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, length);
      });
}

}  // namespace tikra::serve
