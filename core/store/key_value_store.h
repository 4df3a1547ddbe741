// A store of text values by text key: the program's preferences (what a browser would keep in
// localStorage) and, for one run, the session map (sessionStorage). Implementations are safe to
// use from several threads. `set` throws StorageError when the value could not be stored; `get`
// and `keys` see what any other user of the same backing store wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tikra::store {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual std::optional<std::string> get(std::string_view key) = 0;
  virtual void set(std::string_view key, std::string_view value) = 0;
  virtual void remove(std::string_view key) = 0;
  // Every key that starts with `prefix` (all keys for an empty prefix), sorted.
  virtual std::vector<std::string> keys(std::string_view prefix = {}) = 0;
};

}  // namespace tikra::store
