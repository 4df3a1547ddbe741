/*
 * Ties one page to its StateStore and, after a successful initialize, to a Tracker whose events
 * become JSON events for that page while it still exists. Both initialize and resetAll first clear
 * the tracker, the remembered damage and the download flag, so no start inherits an earlier one's
 * state. tracker() and initializedStore() refuse until a start has succeeded, and damagedRaw and
 * discardDamaged work from what the last start remembered.
 */
#include "host/workspace/core_session.h"

#include <utility>

#include "core/text/display_preferences.h"
#include "core/text/text_catalog.h"
#include "core/text/user_error_text.h"
#include "core/util/user_error.h"

namespace tikra::host {

CoreSession::CoreSession(store::StorageSite& site, std::weak_ptr<bridge::Session> page)
    : site_(site), page_(std::move(page)), store_(std::make_unique<store::StateStore>(site)) {}

// The tracker's destructor waits for the last write, so a reload never drops a change.
CoreSession::~CoreSession() {
  tracker_.reset();
}

store::InitResult CoreSession::initialize(const store::StoreOptions& options) {
  // Dropped before the store reopens, so the previous tracker finishes with the store first.
  tracker_.reset();
  damaged_.reset();
  setAside_.reset();
  rawDownloaded_ = false;
  try {
    auto result = store_->initializeStorage(options);
    // Only a start that repaired a record reports damage; where its original went is kept for
    // damagedRaw.
    if (result.damage) setAside_ = result.damage->original;
    // The tracker keeps the one copy of the document; the caller needs only the status.
    tracker_ = std::make_unique<store::Tracker>(*store_, std::move(result.state));
    // The listeners capture this; the destructor resets tracker_ first, so no listener outlives
    // the session.
    tracker_->setListeners({
        [this](const store::StateChange& change) { pushChanged(change); },
        [this](const store::Persisted& persisted) { pushPersisted(persisted); },
        [this](const UserError& refused) { pushRefused(refused); },
    });
    return result;
  } catch (const store::StoredDataCorruptError& e) {
    // Kept so the page can download or discard the value, then rethrown for the caller.
    damaged_ = e;
    throw;
  }
}

store::Tracker& CoreSession::tracker() {
  if (!tracker_) throw UserError("storage-not-initialized");
  return *tracker_;
}

store::StateStore& CoreSession::initializedStore() {
  // Called only for its check, which throws while no tracker exists.
  tracker();
  return *store_;
}

std::optional<CoreSession::RawValue> CoreSession::damagedRaw() {
  // A value that stopped the start wins over a set-aside original.
  if (damaged_) return RawValue{damaged_->key(), damaged_->raw()};
  if (!setAside_) return std::nullopt;
  auto raw = store_->setAsideText(*setAside_);
  if (!raw) return std::nullopt;
  return RawValue{setAside_->key, std::move(*raw)};
}

void CoreSession::discardDamaged(bool userDownloaded) {
  if (!damaged_) return;
  // The store hears "downloaded" only if the page says so and markRawDownloaded was called since
  // the last start.
  store_->discardDamaged(*damaged_, userDownloaded && rawDownloaded_);
  damaged_.reset();
  rawDownloaded_ = false;
}

void CoreSession::resetAll() {
  tracker_.reset();
  store_->resetAllStorage();
  // A reset store still believes it is open on the old data; the next start-up gets a new one.
  store_ = std::make_unique<store::StateStore>(site_);
  damaged_.reset();
  setAside_.reset();
  rawDownloaded_ = false;
}

void CoreSession::pushEvent(std::string_view name, bridge::Json payload) {
  const auto page = page_.lock();
  // Events for a page that is already gone are dropped.
  if (!page) return;
  page->send({{"type", "event"}, {"name", name}, {"payload", std::move(payload)}});
}

void CoreSession::pushChanged(const store::StateChange& change) {
  auto payload = change.changes.toJson();
  payload["workspaceId"] = change.workspaceId;
  payload["revision"] = change.revision;
  pushEvent("state-changed", std::move(payload));
}

void CoreSession::pushPersisted(const store::Persisted& persisted) {
  pushEvent("persisted", {{"workspaceId", persisted.workspaceId},
                          {"revision", persisted.revision},
                          {"persistFailed", persisted.persistFailed}});
}

void CoreSession::pushRefused(const UserError& refused) {
  // The notice uses the interface language read from the preferences at the moment of the refusal.
  const auto language = text::interfaceLanguage(site_.preferences());
  const auto reason = text::userErrorText(refused, language);
  pushEvent("notice",
            {{"type", "error"},
             {"message", text::t(language, "app.notices.changeUndone", {{"reason", reason}})}});
}

}  // namespace tikra::host
