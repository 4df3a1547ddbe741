/*
 * Registers start-up and storage-maintenance commands on the serial queue. storage_initialize
 * refuses while the lock screen is up; otherwise it hands the security data key to the session's
 * store and initializes the session, translating any StorageError through startupError into the
 * codes the start-up screens tell apart. The other commands offer the damaged raw text or the
 * current state as a download, discard damaged data, report the store's status, or reset
 * everything. Downloads go through the host::Downloads copy captured at registration.
 */
#include "host/commands/storage_commands.h"

#include <iostream>

#include "core/model/local_date.h"
#include "host/commands/core_commands.h"
#include "host/workspace/raw_download.h"
#include "host/workspace/view_models.h"

namespace tikra::commands {

using bridge::Call;
using bridge::CommandError;
using bridge::Json;
using bridge::Runs;

namespace {

// Sent as the code member of a storage-incompatible refusal.
constexpr const char* kIncompatibleCode = "TN-DATA-01";

Json modeName(store::StorageMode mode) {
  // Uninitialized breaks to the final return, which also answers for any value outside the listed
  // enumerators.
  switch (mode) {
    case store::StorageMode::Database:
      return "database";
    case store::StorageMode::Limited:
      return "limited";
    case store::StorageMode::Uninitialized:
      break;
  }
  return "uninitialized";
}

Json estimateView(const std::optional<store::StorageEstimate>& estimate) {
  if (!estimate) return nullptr;
  return {{"usage", estimate->usage}, {"quota", estimate->quota}};
}

Json damageView(const std::optional<store::LoadDamage>& damage) {
  if (!damage) return nullptr;
  return {{"dropped", damage->dropped.toJson()},
          {"unreadable", damage->unreadable},
          {"replaced", damage->replaced},
          {"revision", damage->revision}};
}

// The store's failures as the values the start-up screens tell apart. The damaged raw text is
// left out on purpose: it may be large, and the page only needs it when the user asks.
CommandError startupError(const store::StorageError& e) {
  // The corrupt-data subtype is tested first, by dynamic_cast, because only it carries a key.
  // storage-encrypted answers without details, and every other code collapses to
  // storage-unavailable with the error's message.
  if (const auto* damaged = dynamic_cast<const store::StoredDataCorruptError*>(&e))
    return CommandError::object(e.code(), {{"key", damaged->key()}, {"message", e.what()}});
  if (e.code() == "storage-incompatible")
    return CommandError::object(e.code(), {{"code", kIncompatibleCode}, {"message", e.what()}});
  if (e.code() == "storage-encrypted") return CommandError::object(e.code());
  return CommandError::object("storage-unavailable", {{"message", e.what()}});
}

Json initialize(host::CoreSessions& sessions, const Call& call) {
  const bool limited = call.args.optional<bool>("forceLimitedMode").value_or(false);
  sessions.awaitTeardowns();
  const auto core = sessions.of(call.session);
  // Nothing is opened before the lock screen accepted the password.
  if (sessions.security().status().locked) throw CommandError::object("storage-encrypted");
  // The data key is set on the store before initialize, the call that loads the stored data.
  core->store().setDataKey(sessions.security().dataKey());
  try {
    const auto result = core->initialize({.forceLimitedMode = limited});
    const auto active = core->store().activeWorkspace();
    return {{"mode", modeName(result.mode)},
            {"degraded", result.degraded},
            {"migrated", result.migrated},
            {"revision", result.revision},
            {"estimate", estimateView(result.estimate)},
            {"damage", damageView(result.damage)},
            {"workspace", host::workspaceView(active)},
            {"capabilities", host::capabilitiesView(active.type)}};
  } catch (const store::StorageError& e) {
    throw startupError(e);
  } catch (const std::exception& e) {
    // Start-up must always end on a screen the user can act on.
    std::cerr << "Local data could not be loaded: " << e.what() << '\n';
    // Other exceptions are logged with their text and still end as storage-unavailable.
    throw CommandError::object("storage-unavailable", {{"message", e.what()}});
  }
}

const store::StoredDataCorruptError& startFailureOf(host::CoreSession& core) {
  // Throws the noDamagedData code when the session holds no damage record; discardDamaged uses
  // this function only as that check.
  if (!core.damaged()) throw CommandError::code("noDamagedData");
  return *core.damaged();
}

// Offers `text` to the user as the raw text of `key`.
Json offerRaw(const host::Downloads& downloads, std::string_view key, std::string text) {
  // The file name joins the key with today's local date taken from systemClock, not from an
  // injected clock.
  const auto today = model::localDateOf(systemClock());
  return downloads.offer({host::rawDownloadName(key, today), "application/json", std::move(text)});
}

Json downloadRaw(host::CoreSessions& sessions, const host::Downloads& downloads, const Call& call) {
  const auto core = sessions.of(call.session);
  const auto damaged = core->damagedRaw();
  if (!damaged) throw CommandError::code("noDamagedData");
  auto answer = offerRaw(downloads, damaged->key, damaged->raw);
  // The session is marked as downloaded only after offer returns; if offering throws, the mark is
  // not set.
  core->markRawDownloaded();
  return answer;
}

// What the next write would store, kept where the user can reach it while writes fail.
Json downloadState(host::CoreSessions& sessions, const host::Downloads& downloads,
                   const Call& call) {
  const auto core = sessions.of(call.session);
  auto& store = core->initializedStore();
  // The text is produced under tracker.read, so it reflects one consistent state, and the file is
  // named after the active workspace's recordId.
  auto text =
      core->tracker().read([&](const model::State& state) { return store.storedTextOf(state); });
  return offerRaw(downloads, store.activeWorkspace().recordId, std::move(text));
}

Json discardDamaged(host::CoreSessions& sessions, const Call& call) {
  const bool rawDownloaded = call.args.get<bool>("rawDownloaded");
  const auto core = sessions.of(call.session);
  // The return value is ignored; the call only refuses when there is nothing damaged.
  startFailureOf(*core);
  try {
    core->discardDamaged(rawDownloaded);
  } catch (const store::StorageError& e) {
    // discard-needs-download keeps its own code; every other storage failure becomes
    // storage-unavailable.
    if (e.code() == "discard-needs-download") throw CommandError::object(e.code());
    throw CommandError::object("storage-unavailable", {{"message", e.what()}});
  }
  return nullptr;
}

Json status(host::CoreSessions& sessions, const Call& call) {
  const auto core = sessions.of(call.session);
  const auto status = core->store().storageStatus();
  // persistFailed is false while the store is uninitialized, whatever lastWriteFailed says.
  return {{"mode", modeName(status.mode)},
          {"degraded", status.degraded},
          {"estimate", estimateView(status.estimate)},
          {"revision", status.revision},
          {"persistFailed",
           status.mode != store::StorageMode::Uninitialized && core->store().lastWriteFailed()}};
}

}  // namespace

void registerStorageCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                             host::Downloads downloads) {
  dispatcher.add("storage_initialize", Runs::Serial,
                 [&sessions](const Call& call) { return initialize(sessions, call); });
  // downloads is copied into each lambda by value, while sessions is captured by reference and
  // must outlive the handlers.
  dispatcher.add("storage_download_raw", Runs::Serial, [&sessions, downloads](const Call& call) {
    return downloadRaw(sessions, downloads, call);
  });
  dispatcher.add("storage_download_state", Runs::Serial, [&sessions, downloads](const Call& call) {
    return downloadState(sessions, downloads, call);
  });
  dispatcher.add("storage_discard_damaged", Runs::Serial,
                 [&sessions](const Call& call) { return discardDamaged(sessions, call); });
  dispatcher.add("storage_status", Runs::Serial,
                 [&sessions](const Call& call) { return status(sessions, call); });
  dispatcher.add("storage_reset_all", Runs::Serial, [&sessions](const Call& call) {
    try {
      sessions.of(call.session)->resetAll();
      // forget runs only after resetAll succeeds; a StorageError from either call becomes
      // storage-unavailable.
      sessions.security().forget();
    } catch (const store::StorageError& e) {
      throw CommandError::object("storage-unavailable", {{"message", e.what()}});
    }
    return Json();
  });
}

}  // namespace tikra::commands
