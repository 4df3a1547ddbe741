// The two kinds of failure a command can answer with.
// - CommandError: the command's own error value, fixed per command: a bare camelCase code
//   ("folderMissing") or an object whose `error` member holds the code.
// - BridgeError: a bridge-level English text (unknown command, missing or mistyped argument).
//   It is never one of the codes, so the page maps it to its generic code.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tikra::bridge {

using Json = nlohmann::json;

class CommandError : public std::runtime_error {
 public:
  explicit CommandError(Json value)
      : std::runtime_error("command error"), value_(std::move(value)) {}

  // The bare-string shape.
  static CommandError code(std::string code) { return CommandError(Json(std::move(code))); }
  // The object shape; `extra` members are merged next to `error`.
  static CommandError object(std::string code, Json extra = Json::object()) {
    extra["error"] = std::move(code);
    return CommandError(std::move(extra));
  }

  const Json& value() const { return value_; }

 private:
  Json value_;
};

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tikra::bridge
