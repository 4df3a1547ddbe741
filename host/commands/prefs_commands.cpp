/*
 * Serves the page's own preference keys from the site's preferences. Every command runs its key
 * through pageKey, which throws a bridge error unless isPagePreferenceKey accepts the key. A
 * StorageError from writing or removing becomes the prefsNotSaved object.
 */
#include "host/commands/prefs_commands.h"

#include <array>

#include "core/store/pref_keys.h"
#include "core/store/storage_errors.h"

namespace tikra::commands {

using bridge::BridgeError;
using bridge::Call;
using bridge::CommandError;
using bridge::Json;
using bridge::Runs;

namespace {

constexpr std::array<std::string_view, 3> kPagePrefixes = {"tikranext-", "tikranext.",
                                                           "tikralite-"};
// The store's own data; "tikranext-v1" also covers its scoped and set-aside forms.
// The app lock record and the key parameters are the security code's alone.
constexpr std::array<std::string_view, 8> kStorePrefixes = {
    store::kStateKey,      store::kWorkspacesKey,      store::kActiveWorkspaceKey,
    store::kFileKeyPrefix, store::kLegacyStateKeys[0], "tikranext-storage-sync-v1",
    store::kDataCryptoKey, store::kAppLockKey};

std::string pageKey(const Call& call) {
  auto key = call.args.get<std::string>("key");
  if (!isPagePreferenceKey(key)) {
    throw BridgeError("command " + call.args.command() + ": invalid argument `key`: \"" + key +
                      "\" is not a preference key of this program");
  }
  return key;
}

}  // namespace

bool isPagePreferenceKey(std::string_view key) {
  // A key passes only if it starts with at least one page prefix and with no store prefix; a key
  // that starts with both, such as a page prefix and store::kAppLockKey, is refused.
  bool product = false;
  // The loop does not stop early, but once product is true the || skips the remaining tests.
  for (const auto prefix : kPagePrefixes) product = product || key.starts_with(prefix);
  if (!product) return false;
  for (const auto prefix : kStorePrefixes) {
    if (key.starts_with(prefix)) return false;
  }
  return true;
}

void registerPrefsCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions) {
  // The preferences object comes from the site, not from a session's core, and is captured by
  // reference, so it must outlive the dispatcher's handlers.
  auto& preferences = sessions.site().preferences();
  dispatcher.add("prefs_get", Runs::Serial, [&preferences](const Call& call) {
    const auto value = preferences.get(pageKey(call));
    return value ? Json(*value) : Json();
  });
  dispatcher.add("prefs_set", Runs::Serial, [&preferences](const Call& call) {
    const auto key = pageKey(call);
    const auto value = call.args.get<std::string>("value");
    try {
      preferences.set(key, value);
    } catch (const store::StorageError&) {
      // Only StorageError becomes prefsNotSaved; pageKey's bridge error and any other exception
      // propagate unchanged.
      throw CommandError::object("prefsNotSaved");
    }
    return Json();
  });
  dispatcher.add("prefs_remove", Runs::Serial, [&preferences](const Call& call) {
    try {
      preferences.remove(pageKey(call));
    } catch (const store::StorageError&) {
      throw CommandError::object("prefsNotSaved");
    }
    return Json();
  });
}

}  // namespace tikra::commands
