// A refusal of a core operation: an `errors.*` text key with its placeholder values.
// Operations check everything first and throw this before changing anything; the bridge turns
// it into {error, params, message} with the message localised for the user. A `field` param
// names the refused member's label, errors.fields.<field>, which the message shows localised.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace tikra {

class UserError : public std::runtime_error {
 public:
  explicit UserError(std::string key, nlohmann::json params = nlohmann::json::object())
      : std::runtime_error(key), key_(std::move(key)), params_(std::move(params)) {}

  const std::string& key() const { return key_; }
  const nlohmann::json& params() const { return params_; }

 private:
  std::string key_;
  nlohmann::json params_;
};

}  // namespace tikra
