// The core's side of one page: the page's own StateStore and, once start-up succeeded, its
// Tracker. A page reload is a new page and so a new core session: that is how switching
// workspaces takes effect. The tracker's events go to this page alone (docs/bridge.md):
// `state-changed {workspaceId, revision, changed, ids}` as soon as a change is made or another
// window's revision is taken, `persisted {workspaceId, revision, persistFailed}` after each
// write, and a `notice` {type: "error", message} for a change that had to be undone because
// another window or process changed the same data first.
//
// A start-up that failed on a damaged value remembers that value, so the page can download its
// raw text and discard it; a start-up that repaired a damaged record remembers where its
// original was set aside, so the page can download that. Calls come from the host's serial
// command queue, one at a time.
#pragma once

#include <memory>
#include <optional>

#include "core/store/state_store.h"
#include "core/store/tracker.h"
#include "host/bridge/session.h"

namespace tikra::host {

class CoreSession {
 public:
  CoreSession(store::StorageSite& site, std::weak_ptr<bridge::Session> page);
  ~CoreSession();
  CoreSession(const CoreSession&) = delete;
  CoreSession& operator=(const CoreSession&) = delete;

  // (Re)opens the store. Throws the store's StorageErrors; a StoredDataCorruptError is also
  // remembered as damaged(). The document itself moves into the tracker: the result's state
  // is left empty.
  store::InitResult initialize(const store::StoreOptions& options);

  // Throws UserError "storage-not-initialized" until initialize succeeded.
  store::Tracker& tracker();
  store::StateStore& initializedStore();
  // The store whether or not it is initialised (status, reset, discarding damaged data).
  store::StateStore& store() { return *store_; }

  const std::optional<store::StoredDataCorruptError>& damaged() const { return damaged_; }
  // The raw text of what this session's start found damaged: the value that stopped it, else
  // the original set aside while it started; nullopt when there is neither.
  struct RawValue {
    std::string key;
    std::string raw;
  };
  std::optional<RawValue> damagedRaw();
  // The raw text of the current damaged value was saved where the user can find it (or, in
  // serve mode, handed to the browser to download).
  void markRawDownloaded() { rawDownloaded_ = true; }
  // Sets the damaged value aside; see StateStore::discardDamaged. `userDownloaded` only counts
  // when this host really handed the raw text out to the user.
  void discardDamaged(bool userDownloaded);
  // Wipes all storage; the session is uninitialised afterwards (the page reloads).
  void resetAll();

 private:
  void pushEvent(std::string_view name, bridge::Json payload);
  void pushChanged(const store::StateChange& change);
  void pushPersisted(const store::Persisted& persisted);
  void pushRefused(const UserError& refused);

  store::StorageSite& site_;
  std::weak_ptr<bridge::Session> page_;
  std::unique_ptr<store::StateStore> store_;
  // Declared after the store: a tracker must go before its store.
  std::unique_ptr<store::Tracker> tracker_;
  std::optional<store::StoredDataCorruptError> damaged_;
  std::optional<store::SetAsideValue> setAside_;
  bool rawDownloaded_ = false;
};

}  // namespace tikra::host
