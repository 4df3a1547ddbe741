// Everything the windows of one process share about one data folder: where the database and the
// limited-mode file lie, the preferences, the session map and the announcement hub.
// Preferences live in the database's `prefs` table; when the database cannot be opened they
// live in the limited-mode file instead (`preferencesLimited()`), under the same key names.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "core/model/normalize.h"
#include "core/store/announcement_hub.h"
#include "core/store/key_value_store.h"
#include "core/store/session_map.h"
#include "core/store/state_preload.h"

namespace tikra::store {

class StorageSite {
 public:
  explicit StorageSite(std::filesystem::path folder);
  ~StorageSite();
  StorageSite(const StorageSite&) = delete;
  StorageSite& operator=(const StorageSite&) = delete;

  std::filesystem::path databasePath() const { return folder_ / "tikranext.db"; }
  std::filesystem::path fallbackPath() const { return folder_ / "tikranext-fallback.json"; }

  KeyValueStore& preferences();
  bool preferencesLimited();
  // Tries the database again (start-up retry); keeps the limited-mode file when it still fails.
  void reopenPreferences();

  // The names records with a blank name get when this site's documents are normalised: those
  // of the interface language.
  model::DefaultNames defaultNames();

  // Starts reading the active workspace's document ahead of the first store (see
  // state_preload.h); a store opening that record takes it through `takePreloadedState`.
  void preloadActiveState(std::int64_t nowMs);
  std::optional<PreloadedState> takePreloadedState(std::string_view recordId);

  KeyValueStore& session() { return session_; }
  AnnouncementHub& hub() { return hub_; }

 private:
  class Router;

  std::filesystem::path folder_;
  std::unique_ptr<Router> preferences_;
  SessionMap session_;
  std::unique_ptr<StatePreload> preload_;
  AnnouncementHub hub_;
};

}  // namespace tikra::store
