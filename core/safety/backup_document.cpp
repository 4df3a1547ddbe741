#include "core/safety/backup_document.h"

#include <cstdio>
#include <ctime>

#include "core/model/device_secrets.h"
#include "core/model/state_json.h"
#include "core/util/json_indent.h"
#include "core/util/json_writer.h"

namespace tikra::safety {
namespace {

// The document, its members and the elements of their lists each get a line; a record stays on
// one line. Fully laid out, the large workspace's backup grows from 51 to 73 MB, past the one
// size limit of backups; this way it stays near the state's own size, and every record is still
// a line of its own.
constexpr int kLaidOutLevels = 3;

model::Json workspaceMember(const std::optional<workspace::WorkspaceRecord>& record) {
  if (!record || record->id.empty()) return nullptr;
  model::Json out;
  out["id"] = record->id;
  out["name"] = record->name;
  out["type"] = std::string(workspace::toString(record->type));
  if (record->link.is_object()) out["link"] = record->link;
  return out;
}

model::Json filesMember(const std::vector<store::FileContent>& files) {
  model::Json out = model::Json::array();
  for (const auto& file : files) {
    model::Json entry;
    entry["pluginId"] = file.pluginId;
    entry["name"] = file.name;
    entry["text"] = file.text;
    out.push_back(std::move(entry));
  }
  return out;
}

// `,"data":<state>` and, when there are any, `,"files":[...]`.
void appendDataAndFiles(std::string& out, const model::State& state,
                        const std::vector<store::FileContent>& files) {
  out += ",\"data\":";
  model::appendState(out, state);
  if (!files.empty()) {
    out += ",\"files\":";
    appendJson(out, filesMember(files));
  }
}

}  // namespace

std::string isoUtcMs(std::int64_t ms) {
  const std::int64_t floorSeconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
  const auto seconds = static_cast<std::time_t>(floorSeconds);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms - floorSeconds * 1000));
  return text;
}

model::Json backupHead(const BackupOptions& options) {
  model::Json head;
  head["application"] = "TikraNext";
  head["format"] = "tikranext-backup";
  head["formatVersion"] = 1;
  head["exportedAt"] = isoUtcMs(options.nowMs);
  head["storageKey"] = "tikranext-v1";
  head["preferences"] = {{"locale", options.preferences.locale},
                         {"theme", options.preferences.theme}};
  head["workspace"] = workspaceMember(options.workspace);
  head["scope"] = {{"workspaces", "one"},
                   {"deviceSecrets", options.includeDeviceSecrets},
                   {"files", options.files.size()}};
  return head;
}

std::string createBackup(model::State state, const BackupOptions& options) {
  if (!options.includeDeviceSecrets) model::removeDeviceSecrets(state.plugins);
  // The head is small; the state is written by the store's own writer straight into the text.
  std::string compact = toJsonText(backupHead(options));
  compact.pop_back();
  appendDataAndFiles(compact, state, options.files);
  compact += '}';
  return indentJson(compact, kLaidOutLevels);
}

std::string backupContent(model::State state, const BackupOptions& options) {
  if (!options.includeDeviceSecrets) model::removeDeviceSecrets(state.plugins);
  const auto head = backupHead(options);
  std::string compact = toJsonText(model::Json{{"storageKey", head["storageKey"]},
                                               {"preferences", head["preferences"]},
                                               {"workspace", head["workspace"]}});
  compact.pop_back();
  appendDataAndFiles(compact, state, options.files);
  compact += '}';
  return compact;
}

}  // namespace tikra::safety
