// The plain backup document: one JSON text, indented by two spaces down to the records of the
// state's lists, each record on one line (so the largest workspaces stay within the backup size
// limit), with its members in this order: application "TikraNext", format "tikranext-backup",
// formatVersion 1, exportedAt (UTC, milliseconds), storageKey "tikranext-v1", preferences {locale,
// theme}, workspace ({id, name, type, link?} or null), scope {workspaces: "one", deviceSecrets,
// files: count}, data (the workspace's state document) and, when there are any, files [{pluginId,
// name, text}]. Device secrets (each plugin's settings member `deviceSecrets`) are left out of
// `data` unless asked for; a plain backup is a readable file, so it never carries them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/state.h"
#include "core/store/database.h"
#include "core/workspace/registry.h"

namespace tikra::safety {

struct BackupPreferences {
  std::string locale;
  std::string theme;  // "dark" or "light"
};

struct BackupOptions {
  bool includeDeviceSecrets = false;
  std::vector<store::FileContent> files;
  // Absent, or without an id: the document's `workspace` is null.
  std::optional<workspace::WorkspaceRecord> workspace;
  BackupPreferences preferences;
  std::int64_t nowMs = 0;
};

// Takes the state by value: removing the secrets changes the copy only.
std::string createBackup(model::State state, const BackupOptions& options);

// The members application … scope of the plain document, as written.
model::Json backupHead(const BackupOptions& options);
// The compact JSON text an encrypted backup seals: {storageKey, preferences, workspace, data,
// files?} with the same values as the plain document.
std::string backupContent(model::State state, const BackupOptions& options);

// "2025-03-31T12:00:00.000Z"
std::string isoUtcMs(std::int64_t ms);

}  // namespace tikra::safety
