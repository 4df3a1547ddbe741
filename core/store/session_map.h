// The session map: values kept only in this process's memory (secrets the user keeps "for this
// session"). Nothing of it reaches the disk; it is gone when the program exits.
#pragma once

#include <map>
#include <mutex>

#include "core/store/key_value_store.h"

namespace tikra::store {

class SessionMap : public KeyValueStore {
 public:
  std::optional<std::string> get(std::string_view key) override;
  void set(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
  std::vector<std::string> keys(std::string_view prefix) override;

 private:
  std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace tikra::store
