// Plugin files of the active workspace, and setting damaged values aside.
#include <algorithm>
#include <iostream>

#include "core/store/plugin_files.h"
#include "core/store/pref_keys.h"
#include "core/store/state_store.h"
#include "core/util/user_error.h"

namespace tikra::store {
namespace {

// Orders by fileNameLess on the names, so both storage modes hand back listings in the same order
// whatever order the preference keys or database rows arrived in.
void sortByName(std::vector<FileInfo>& files) {
  std::sort(files.begin(), files.end(),
            [](const FileInfo& a, const FileInfo& b) { return fileNameLess(a.name, b.name); });
}

}  // namespace

// Builds kFileKeyPrefix, then the active record id, a bar, the plugin id, a bar and the name. For
// record "r1", plugin "p" and name "a.txt" the key ends in "r1|p|a.txt". Because the active record
// id is part of the key, the same plugin file lives under a different key in each workspace. With
// an empty name the key stops after the second bar, which is what listFiles uses as the prefix for
// one plugin's files.
std::string StateStore::limitedFileKey(std::string_view pluginId, std::string_view name) const {
  std::string key(kFileKeyPrefix);
  key += recordIdOfActive();
  key += '|';
  key += pluginId;
  key += '|';
  key += name;
  return key;
}

void StateStore::writeFile(std::string_view pluginId, std::string_view name,
                           std::string_view text) {
  // The address and text are checked before anything is stored, so invalid input fails with the
  // check's error and writes nothing.
  requireInitialized();
  checkFileAddress(pluginId, name);
  checkFileText(text);
  const auto written = now();
  try {
    if (mode() == StorageMode::Limited) {
      // readFile uses only "text" from this object; listFiles reports "size" (the byte length of
      // the text) and "updatedAt".
      const nlohmann::json value{{"text", text}, {"size", text.size()}, {"updatedAt", written}};
      site_.preferences().set(limitedFileKey(pluginId, name), value.dump());
      return;
    }
    // The record id is read before the database call, so the file goes to the workspace that was
    // active when writeFile was called.
    const auto recordId = recordIdOfActive();
    withDatabase(
        [&](Database& database) { database.putFile(recordId, pluginId, name, text, written); });
  } catch (const StorageError&) {
    throw UserError("file-not-saved");
  }
}

std::optional<std::string> StateStore::readFile(std::string_view pluginId, std::string_view name) {
  requireInitialized();
  checkFileAddress(pluginId, name);
  if (mode() == StorageMode::Limited) {
    const auto raw = site_.preferences().get(limitedFileKey(pluginId, name));
    if (!raw) return std::nullopt;
    // Parsing without exceptions turns bad text into a discarded value, which is not an object.
    // The check below therefore reports damaged entries as missing instead of throwing.
    const auto value = nlohmann::json::parse(*raw, nullptr, false);
    if (!value.is_object() || !value.contains("text") || !value["text"].is_string()) {
      return std::nullopt;
    }
    return value["text"].get<std::string>();
  }
  std::optional<std::string> text;
  const auto recordId = recordIdOfActive();
  withDatabase([&](Database& database) { text = database.readFile(recordId, pluginId, name); });
  return text;
}

std::vector<FileInfo> StateStore::listFiles(std::string_view pluginId, std::string_view prefix) {
  requireInitialized();
  // Only the plugin id is checked. An empty prefix is allowed and lists every file of the plugin.
  if (pluginId.empty()) throw UserError("file-name-invalid");
  std::vector<FileInfo> files;
  if (mode() == StorageMode::Limited) {
    auto& preferences = site_.preferences();
    const auto keyPrefix = limitedFileKey(pluginId, "");
    // In limited mode the preferences filter by key, so the name prefix is appended to the
    // plugin's key prefix. In database mode every file of the plugin is fetched and filtered
    // below.
    for (const auto& key : preferences.keys(keyPrefix + std::string(prefix))) {
      const auto value = nlohmann::json::parse(preferences.get(key).value_or(""), nullptr, false);
      if (!value.is_object()) continue;
      // The name is the key without the plugin's key prefix: "r1|p|a.txt" minus the prefix ending
      // in "r1|p|" leaves "a.txt". A missing size or updatedAt reads as 0.
      files.push_back({key.substr(keyPrefix.size()), value.value("size", std::int64_t{0}),
                       value.value("updatedAt", std::int64_t{0})});
    }
  } else {
    const auto recordId = recordIdOfActive();
    withDatabase([&](Database& database) { files = database.listFiles(recordId, pluginId); });
    std::erase_if(files, [&](const FileInfo& file) { return !file.name.starts_with(prefix); });
  }
  sortByName(files);
  return files;
}

bool StateStore::deleteFile(std::string_view pluginId, std::string_view name) {
  requireInitialized();
  checkFileAddress(pluginId, name);
  if (mode() == StorageMode::Limited) {
    auto& preferences = site_.preferences();
    const auto key = limitedFileKey(pluginId, name);
    // Presence is read before removal so that the result says whether a value was there.
    const bool existed = preferences.get(key).has_value();
    preferences.remove(key);
    return existed;
  }
  bool deleted = false;
  const auto recordId = recordIdOfActive();
  withDatabase(
      [&](Database& database) { deleted = database.deleteFile(recordId, pluginId, name); });
  return deleted;
}

// Gathers the text of every plugin file of the active workspace, across all plugins. restoreFiles
// uses it to clear the workspace before writing.
std::vector<FileContent> StateStore::collectFiles() {
  requireInitialized();
  std::vector<FileContent> files;
  if (mode() == StorageMode::Limited) {
    auto& preferences = site_.preferences();
    const auto recordPrefix = std::string(kFileKeyPrefix) + recordIdOfActive() + "|";
    for (const auto& key : preferences.keys(recordPrefix)) {
      // The rest of the key is split at its first bar. "p|a.txt" gives plugin "p" and name
      // "a.txt". Keys with no bar, or whose text is not a string, are skipped.
      const auto rest = std::string_view(key).substr(recordPrefix.size());
      const auto bar = rest.find('|');
      const auto value = nlohmann::json::parse(preferences.get(key).value_or(""), nullptr, false);
      if (bar == std::string_view::npos || !value.is_object() || !value["text"].is_string()) {
        continue;
      }
      files.push_back({std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1)),
                       value["text"].get<std::string>()});
    }
    return files;
  }
  const auto recordId = recordIdOfActive();
  withDatabase([&](Database& database) { files = database.filesOf(recordId); });
  return files;
}

// Deletes every current file of the active workspace, then writes each given file as its own
// write. Files that fail a check or cannot be stored are logged by error key and skipped, so the
// count can be lower than files.size().
int StateStore::restoreFiles(const std::vector<FileContent>& files) {
  requireInitialized();
  for (const auto& file : collectFiles()) deleteFile(file.pluginId, file.name);
  int restored = 0;
  for (const auto& file : files) {
    try {
      writeFile(file.pluginId, file.name, file.text);
      ++restored;
    } catch (const UserError& e) {
      std::cerr << "A plugin file could not be restored: " << e.key() << '\n';
    }
  }
  return restored;
}

// In database mode nothing is written here. Invalid files are dropped and logged, and the rest
// wait for the store's thread, which replaces the workspace's files inside the transaction of the
// next state write. Limited mode writes at once through restoreFiles.
int StateStore::replaceFilesWithNextWrite(std::vector<FileContent> files) {
  requireInitialized();
  if (mode() == StorageMode::Limited) return restoreFiles(files);
  std::erase_if(files, [](const FileContent& file) {
    try {
      checkFileAddress(file.pluginId, file.name);
      checkFileText(file.text);
      return false;
    } catch (const UserError& e) {
      std::cerr << "A plugin file could not be restored: " << e.key() << '\n';
      return true;
    }
  });
  const int kept = static_cast<int>(files.size());
  std::lock_guard lock(mutex_);
  // A later call replaces a queue the thread has not taken yet.
  pendingFiles_ = std::move(files);
  return kept;
}

// ---- damaged values -------------------------------------------------------------------------

void StateStore::discardDamaged(const StoredDataCorruptError& damaged, bool rawDownloaded) {
  const auto setAsideAt = now();
  // Only a preference that lies in the limited-mode preference file is set aside beside it; every
  // other damaged value goes to the quarantine table.
  const bool inPreferenceFile =
      damaged.place() == StoredValuePlace::Preference && site_.preferencesLimited();
  if (inPreferenceFile) {
    try {
      setAsidePreference(damaged.key(), damaged.raw());
    } catch (const StorageError&) {
      // When setting aside fails, the value is removed only if the caller reports its raw text was
      // downloaded; otherwise "discard-needs-download" keeps the value where it is.
      if (!rawDownloaded)
        throw StorageError("discard-needs-download", "The data could not be set aside");
    }
    site_.preferences().remove(damaged.key());
    return;
  }
  const auto remove = [&](Database& database) {
    // Each place maps to its own delete, so exactly the damaged value is removed.
    switch (damaged.place()) {
      case StoredValuePlace::StateRecord:
        database.deleteState(damaged.key());
        break;
      case StoredValuePlace::MetaRecord:
        database.deleteMeta(damaged.key());
        break;
      case StoredValuePlace::Preference:
        database.deletePref(damaged.key());
        break;
    }
  };
  try {
    // Setting aside and removal share one transaction: either both happen or neither does.
    withDatabase([&](Database& database) {
      Transaction transaction(database.connection());
      database.setAside({damaged.key(), damaged.raw(), setAsideAt});
      remove(database);
      transaction.commit();
    });
  } catch (const StorageError&) {
    if (!rawDownloaded)
      throw StorageError("discard-needs-download", "The data could not be set aside");
    // This fallback removes the value without setting it aside, outside any transaction.
    withDatabase([&](Database& database) { remove(database); });
  }
}

std::vector<QuarantinedValue> StateStore::quarantined() {
  std::vector<QuarantinedValue> values;
  withDatabase([&](Database& database) { values = database.quarantined(); });
  return values;
}

// Beside the value in the limited-mode file while the preferences live there, else in the
// quarantine table. Throws StorageError when it cannot be set aside.
SetAsideValue StateStore::setAsidePreference(const std::string& key, const std::string& raw) {
  const auto at = now();
  if (site_.preferencesLimited()) {
    // The raw text goes under the key plus ".corrupt-" and the time: key "k" at time 1700 gives
    // "k.corrupt-1700". The quarantine row stays 0.
    auto aside = key + ".corrupt-" + std::to_string(at);
    site_.preferences().set(aside, raw);
    return {key, 0, std::move(aside)};
  }
  SetAsideValue value{key, 0, {}};
  withDatabase([&](Database& database) {
    // On this path the preference key stays empty and the row id from the table identifies the
    // value.
    value.quarantineRow = database.setAside({key, raw, at});
  });
  return value;
}

std::optional<std::string> StateStore::setAsideText(const SetAsideValue& value) {
  // A non-empty preference key takes precedence. Row 0 means nothing was set aside, which yields
  // nullopt.
  if (!value.preferenceKey.empty()) return site_.preferences().get(value.preferenceKey);
  std::optional<std::string> text;
  if (value.quarantineRow != 0) {
    withDatabase([&](Database& database) { text = database.quarantinedRaw(value.quarantineRow); });
  }
  return text;
}

}  // namespace tikra::store
