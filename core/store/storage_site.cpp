/*
 * Backs the site's preferences with a Router that forwards every key-value call to whichever store
 * its last open chose: the database's prefs table, or the limited-mode file when opening that
 * table throws StorageError. Default record names are read through those same preferences, from
 * the interface language stored there. The site also holds an optional state preload, which a
 * store takes by record id.
 */
#include "core/store/storage_site.h"

#include "core/store/fallback_file.h"
#include "core/store/prefs_table.h"
#include "core/store/storage_errors.h"
#include "core/text/default_names.h"
#include "core/text/display_preferences.h"

namespace tikra::store {

// Forwards to the backing store chosen at the last (re)open, so references handed out earlier
// stay valid when the backing changes.
class StorageSite::Router : public KeyValueStore {
 public:
  explicit Router(const StorageSite& site) : site_(site) { reopen(); }

  void reopen() {
    std::lock_guard lock(mutex_);
    try {
      // Any failure other than StorageError is not caught here and leaves the previous backing in
      // place.
      backing_ = std::make_shared<PrefsTable>(site_.databasePath());
      limited_ = false;
    } catch (const StorageError&) {
      backing_ = std::make_shared<FallbackFile>(site_.fallbackPath());
      limited_ = true;
    }
  }

  bool limited() {
    std::lock_guard lock(mutex_);
    return limited_;
  }

  std::optional<std::string> get(std::string_view key) override { return current()->get(key); }
  void set(std::string_view key, std::string_view value) override { current()->set(key, value); }
  void remove(std::string_view key) override { current()->remove(key); }
  std::vector<std::string> keys(std::string_view prefix) override {
    return current()->keys(prefix);
  }

 private:
  // Hands out a copy of the shared pointer under the lock, so a call already running keeps its old
  // backing alive if reopen() swaps it meanwhile. The call itself runs outside the lock.
  std::shared_ptr<KeyValueStore> current() {
    std::lock_guard lock(mutex_);
    return backing_;
  }

  const StorageSite& site_;
  std::mutex mutex_;
  std::shared_ptr<KeyValueStore> backing_;
  bool limited_ = false;
};

// folder_ is declared before preferences_, so it is already set when the Router's constructor
// opens the database through the site's paths.
StorageSite::StorageSite(std::filesystem::path folder)
    : folder_(std::move(folder)), preferences_(std::make_unique<Router>(*this)) {}

StorageSite::~StorageSite() = default;

KeyValueStore& StorageSite::preferences() {
  return *preferences_;
}

bool StorageSite::preferencesLimited() {
  return preferences_->limited();
}

void StorageSite::reopenPreferences() {
  preferences_->reopen();
}

model::DefaultNames StorageSite::defaultNames() {
  return text::defaultNames(text::interfaceLanguage(preferences()));
}

void StorageSite::preloadActiveState(std::int64_t nowMs) {
  // A new preload replaces any earlier one. The lambda asks for default names only when it is
  // called, so it sees the interface language as it is then.
  preload_ =
      std::make_unique<StatePreload>(databasePath(), nowMs, [this] { return defaultNames(); });
}

std::optional<PreloadedState> StorageSite::takePreloadedState(std::string_view recordId) {
  if (!preload_) return std::nullopt;
  return preload_->take(recordId);
}

}  // namespace tikra::store
