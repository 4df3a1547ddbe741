// A refused HTTP request: its status and the JSON body {"error": "<code>", "message": "<English>"}.
// Codes are camelCase identifiers the page can rely on; messages are for people reading logs.
#pragma once

#include <httplib.h>

#include <string>

namespace tikra::serve {

struct Refusal {
  int status;
  std::string code;
  std::string message;
};

// Answers `response` with the refusal; nothing about it may be cached.
void refuse(httplib::Response& response, const Refusal& refusal);

}  // namespace tikra::serve
