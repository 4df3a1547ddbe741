// Commands that open, inspect and repair the page's store (all on the serial queue):
//   storage_initialize {forceLimitedMode?} → {mode: "database"|"limited", degraded, migrated,
//       revision, estimate: {usage, quota}|null, damage, workspace, capabilities}
//       (`capabilities` is what workspace_capabilities answers). `damage` is null, or what the
//       stored document lost on loading: {dropped: {customers, projects, activities, entries,
//       invoices, blockedAreas}, unreadable: [collection…], replaced, revision}; its original
//       was set aside and storage_download_raw saves it. Failures, told apart by the
//       start-up screens: {error: "storage-corrupt", key, message} (the raw text stays in the
//       host until storage_download_raw), {error: "storage-incompatible", code: "TN-DATA-01",
//       message}, {error: "storage-encrypted"} (the app is locked: security_unlock first, see
//       security_commands.h), {error: "storage-unavailable", message}.
//   storage_download_raw → the value that stopped the start, else the original set aside while
//       starting, offered as "tikranext-raw-<key>-<YYYY-MM-DD>.json" (host/downloads/
//       offered_file.h: the answers and errors of every download); error noDamagedData.
//   storage_download_state → the same for the live document as the next write would store it
//       (key: the workspace's record id), for when writes fail; error storage-not-initialized.
//   storage_discard_damaged {rawDownloaded} → null; errors noDamagedData,
//       discard-needs-download, storage-unavailable.
//   storage_status → {mode: "uninitialized"|"database"|"limited", degraded, estimate, revision,
//       persistFailed}
//   storage_reset_all → null; also the way out of the lock screen: the app password and the
//       encryption go with everything else. The page reloads afterwards.
#pragma once

#include "host/bridge/dispatcher.h"
#include "host/downloads/offered_file.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerStorageCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                             host::Downloads downloads);

}  // namespace tikra::commands
