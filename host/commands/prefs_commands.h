// The page's preference storage (what a browser build keeps in localStorage), on the site's
// preferences; available before start-up, so the theme and language work on every screen:
//   prefs_get {key} → text or null      prefs_set {key, value} → null
//   prefs_remove {key} → null
// Only this program's own keys ("tikranext-…", "tikranext.…", "tikralite-…") are served.
// Keys through which the store keeps data (state documents, the registry, plugin files, the
// active workspace, set-aside values) are refused too: those change only through the core.
// A refused key is a bridge-level error; a value that could not be stored is {error:
// "prefsNotSaved"}.
#pragma once

#include <string_view>

#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

bool isPagePreferenceKey(std::string_view key);

void registerPrefsCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions);

}  // namespace tikra::commands
