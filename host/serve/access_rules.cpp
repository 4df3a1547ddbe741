/*
 * Decides admission in a fixed order: Host, then Origin, then token, returning the first refusal
 * met. The helpers gather every value of a header, cookie or query parameter rather than only the
 * first, so repeats are seen and judged together. hasTokenInQuery uses the same constant-time
 * matcher on query tokens alone.
 */
#include "host/serve/access_rules.h"

#include <openssl/crypto.h>

#include <vector>

namespace tikra::serve {

namespace {

// CRYPTO_memcmp compares a given count of bytes, so a length mismatch is rejected before it runs;
// the byte comparison takes the same time wherever the first difference lies.
bool sameToken(std::string_view presented, std::string_view token) {
  return presented.size() == token.size() &&
         CRYPTO_memcmp(presented.data(), token.data(), token.size()) == 0;
}

// Strips only spaces and tabs at both ends; an all-blank view becomes empty.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Every value of cookies named `name`, over all Cookie headers.
std::vector<std::string> cookieValues(const httplib::Request& request, std::string_view name) {
  std::vector<std::string> values;
  const std::size_t headers = request.get_header_value_count("Cookie");
  for (std::size_t i = 0; i < headers; ++i) {
    const std::string header = request.get_header_value("Cookie", i);
    std::string_view rest = header;
    // For "a=1; tikranext-token-8080 = x ;b", the middle pair trims to name and value "x", and
    // "b", having no '=', is skipped.
    while (!rest.empty()) {
      const auto end = rest.find(';');
      const std::string_view pair = trim(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
      const auto equals = pair.find('=');
      if (equals != std::string_view::npos && trim(pair.substr(0, equals)) == name) {
        values.emplace_back(trim(pair.substr(equals + 1)));
      }
    }
  }
  return values;
}

std::vector<std::string> headerValues(const httplib::Request& request, const char* name) {
  std::vector<std::string> values;
  const std::size_t count = request.get_header_value_count(name);
  for (std::size_t i = 0; i < count; ++i) values.push_back(request.get_header_value(name, i));
  return values;
}

// An empty list, as when no token was presented anywhere, yields false.
bool anyMatches(const std::vector<std::string>& presented, std::string_view token) {
  bool matched = false;
  // No early exit: how many candidates were looked at must not depend on which one matched.
  for (const auto& value : presented) matched = sameToken(value, token) || matched;
  return matched;
}

bool isOwnHost(std::string_view host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

bool isOwnOrigin(std::string_view origin, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
}

std::vector<std::string> queryTokens(const httplib::Request& request) {
  std::vector<std::string> values;
  const std::size_t count = request.get_param_value_count("token");
  for (std::size_t i = 0; i < count; ++i) values.push_back(request.get_param_value("token", i));
  return values;
}

}  // namespace

// The port in the name gives each server its own cookie, since browsers share cookies between
// ports of one host.
std::string tokenCookieName(int port) {
  return "tikranext-token-" + std::to_string(port);
}

std::optional<Refusal> checkAccess(const httplib::Request& request, const AccessKey& key) {
  // A repeated Host or Origin header is never sent by a browser; reading only the first of
  // several would let a crafted request pass with a second, foreign one.
  const auto hosts = headerValues(request, "Host");
  // No Host header fails as well: exactly one is required.
  if (hosts.size() != 1 || !isOwnHost(hosts.front(), key.port)) {
    return Refusal{403, "forbiddenHost", "requests must be addressed to this server"};
  }
  const auto origins = headerValues(request, "Origin");
  // A missing Origin is allowed; two are refused even when both are this server's own.
  if (origins.size() > 1 || (origins.size() == 1 && !isOwnOrigin(origins.front(), key.port))) {
    return Refusal{403, "forbiddenOrigin", "requests from other origins are not accepted"};
  }
  // Query, cookie and header candidates are pooled so one matching pass covers all of them.
  auto presented = queryTokens(request);
  for (auto& value : cookieValues(request, tokenCookieName(key.port))) {
    presented.push_back(std::move(value));
  }
  for (auto& value : headerValues(request, "X-TikraNext-Token"))
    presented.push_back(std::move(value));
  if (!anyMatches(presented, key.token)) {
    return Refusal{401, "unauthorized", "a valid token is required"};
  }
  return std::nullopt;
}

bool hasTokenInQuery(const httplib::Request& request, const AccessKey& key) {
  return anyMatches(queryTokens(request), key.token);
}

}  // namespace tikra::serve
