// Names of the preference keys the store uses, and the rules every preference key follows:
// - a workspace-scoped key is the key itself for the default workspace and key + "@" + id for
//   any other, so two workspaces never share a view preference;
// - a product key is one this program (under its current or an earlier name) may have written:
//   it starts with "tikranext-", "tikranext.", "tikralite-" or "tikralite.", or with the oldest
//   state key "project-time-tracker-v1" (which covers its scoped and set-aside forms).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/store/key_value_store.h"

namespace tikra::store {

inline constexpr std::string_view kStateKey = "tikranext-v1";
// Older state keys, read (never written) for the default workspace, in this order.
inline constexpr std::array<std::string_view, 2> kLegacyStateKeys = {"tikralite-v1",
                                                                     "project-time-tracker-v1"};
inline constexpr std::string_view kWorkspacesKey = "tikranext-workspaces-v1";
inline constexpr std::string_view kActiveWorkspaceKey = "tikranext-active-workspace";
inline constexpr std::string_view kFileKeyPrefix = "tikranext-file|";
// The parameters of at-rest encryption and the app lock record (core/safety/): kept beside the
// data they protect, written only by the store and the security code, never by the page.
inline constexpr std::string_view kDataCryptoKey = "tikranext-data-crypto-v1";
inline constexpr std::string_view kAppLockKey = "tikranext-app-lock-v1";

// `workspaceId` empty stands for the default workspace.
std::string scopedKey(std::string_view key, std::string_view workspaceId);

// True when `key` belongs to the workspace `workspaceId`: it ends with exactly "@" + id.
bool hasWorkspaceSuffix(std::string_view key, std::string_view workspaceId);

bool isProductKey(std::string_view key);

// Removes every key of `store` that ends with "@" + `workspaceId`.
void removeWorkspaceKeys(KeyValueStore& store, std::string_view workspaceId);

// Removes every product key of `store`.
void removeProductKeys(KeyValueStore& store);

}  // namespace tikra::store
