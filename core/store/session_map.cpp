/*
 * Implements KeyValueStore over an ordered map guarded by one mutex; std::less<> lets string_view
 * keys search without building a string.
 */
#include "core/store/session_map.h"

namespace tikra::store {

std::optional<std::string> SessionMap::get(std::string_view key) {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void SessionMap::set(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::string(value));
}

void SessionMap::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

std::vector<std::string> SessionMap::keys(std::string_view prefix) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  // Keys with the prefix sit together from lower_bound onward, so the walk stops at the first key
  // that lacks it and returns them sorted. An empty prefix returns every key.
  for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix);
       ++it) {
    keys.push_back(it->first);
  }
  return keys;
}

}  // namespace tikra::store
