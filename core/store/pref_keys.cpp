/*
 * Builds preference keys and recognises them by workspace suffix or product prefix, then removes
 * matching keys from a KeyValueStore.
 */
#include "core/store/pref_keys.h"

namespace tikra::store {

std::string scopedKey(std::string_view key, std::string_view workspaceId) {
  std::string scoped(key);
  if (!workspaceId.empty()) {
    scoped += '@';
    scoped += workspaceId;
  }
  return scoped;
}

bool hasWorkspaceSuffix(std::string_view key, std::string_view workspaceId) {
  // The key must be longer than the id, so at least the '@' comes before it: for id "w1",
  // "view@w1" matches, while "viewxw1" and "w1" do not.
  if (workspaceId.empty() || key.size() <= workspaceId.size()) return false;
  return key.ends_with(workspaceId) && key[key.size() - workspaceId.size() - 1] == '@';
}

bool isProductKey(std::string_view key) {
  for (std::string_view prefix :
       {"tikranext-", "tikranext.", "tikralite-", "tikralite.", "project-time-tracker-v1"}) {
    if (key.starts_with(prefix)) return true;
  }
  return false;
}

void removeWorkspaceKeys(KeyValueStore& store, std::string_view workspaceId) {
  // The loop walks a copied key list, so each removal leaves that list intact.
  for (const auto& key : store.keys()) {
    if (hasWorkspaceSuffix(key, workspaceId)) store.remove(key);
  }
}

void removeProductKeys(KeyValueStore& store) {
  for (const auto& key : store.keys()) {
    if (isProductKey(key)) store.remove(key);
  }
}

}  // namespace tikra::store
