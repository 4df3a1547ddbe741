// Commands that open, inspect and repair the page's store (all on the serial queue):
//   storage_initialize {forceLimitedMode?} → {mode: "database"|"limited", degraded, migrated,
//       revision, estimate: {usage, quota}|null, workspace, capabilities}
//       (`capabilities` is what workspace_capabilities answers). Failures, told apart by the
//       start-up screens: {error: "storage-corrupt", key, message} (the raw text stays in the
//       host until storage_download_raw), {error: "storage-incompatible", code: "TN-DATA-01",
//       message}, {error: "storage-encrypted"}, {error: "storage-unavailable", message}.
//   storage_download_raw → path of "tikranext-raw-<key>-<YYYY-MM-DD>.json" in Downloads;
//       errors noDamagedData, noDownloadsFolder, writeFailed.
//   storage_discard_damaged {rawDownloaded} → null; errors noDamagedData,
//       discard-needs-download, storage-unavailable.
//   storage_status → {mode: "uninitialized"|"database"|"limited", degraded, estimate, revision,
//       persistFailed}
//   storage_reset_all → null; the page reloads afterwards.
#pragma once

#include <filesystem>
#include <optional>

#include "host/bridge/dispatcher.h"
#include "host/workspace/core_sessions.h"

namespace tikra::commands {

void registerStorageCommands(bridge::Dispatcher& dispatcher, host::CoreSessions& sessions,
                             std::optional<std::filesystem::path> downloads);

}  // namespace tikra::commands
