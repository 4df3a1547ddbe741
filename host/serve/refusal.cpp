/*
 * Builds the refusal answer; nlohmann::json escapes code and message, so any text still yields
 * valid JSON.
 */
#include "host/serve/refusal.h"

#include <nlohmann/json.hpp>

namespace tikra::serve {

void refuse(httplib::Response& response, const Refusal& refusal) {
  response.status = refusal.status;
  response.set_header("Cache-Control", "no-store");
  const nlohmann::json body = {{"error", refusal.code}, {"message", refusal.message}};
  response.set_content(body.dump(), "application/json");
}

}  // namespace tikra::serve
