/*
 * Rebuilds plugin storage from a JSON object, keeping only entries under allowed keys. It keeps
 * enabled flags that are booleans, settings that are objects, and data made of named collections
 * of records. Each collection keeps only objects with a non-empty string id, one record per id.
 * The same collection reader serves normalizePluginRecords, for writes outside a whole-document
 * load.
 */
#include <unordered_map>

#include "core/model/normalize_parts.h"
#include "core/model/read_fields.h"

namespace tikra::model {
namespace detail {
namespace {

bool hasRecordId(const Json& record) {
  if (!record.is_object()) return false;
  const auto it = record.find("id");
  return it != record.end() && it->is_string() && !textOf(*it).empty();
}

// A later record with the same id replaces the earlier one in the earlier one's place.
template <typename J>
Json takeCollection(J& records) {
  Json kept = Json::array();
  std::unordered_map<std::string, std::size_t> positions;
  for (auto& record : records) {
    if (!hasRecordId(record)) continue;
    const auto& id = textOf(*record.find("id"));
    // The id is copied into the map before takeValue, which may move the record and its id out of
    // the source.
    const auto [it, inserted] = positions.emplace(id, kept.size());
    if (inserted) {
      kept.push_back(takeValue(record));
    } else {
      // Example: records a(v1), b, a(v2) give [a(v2), b]; the second a overwrites slot 0 and keeps
      // its place.
      kept[it->second] = takeValue(record);
    }
  }
  return kept;
}

template <typename J>
Json takeCollections(J& collections) {
  Json kept = Json::object();
  for (auto it = collections.begin(); it != collections.end(); ++it) {
    // Members with an invalid name or a non-array value are skipped without a count.
    if (isValidPluginCollectionName(it.key()) && it.value().is_array()) {
      kept.emplace(it.key(), takeCollection(it.value()));
    }
  }
  return kept;
}

}  // namespace

template <typename J>
Plugins takePlugins(J* value) {
  Plugins plugins;
  if (value == nullptr || !value->is_object()) return plugins;
  // A member of the wrong type, such as an enabled that is not an object, leaves that map empty.
  if (auto it = value->find("enabled"); it != value->end() && it->is_object()) {
    for (auto member = it->begin(); member != it->end(); ++member) {
      if (isValidPluginMapKey(member.key()) && member.value().is_boolean()) {
        plugins.enabled.emplace(member.key(), isTrue(&member.value()));
      }
    }
  }
  if (auto it = value->find("settings"); it != value->end() && it->is_object()) {
    for (auto member = it->begin(); member != it->end(); ++member) {
      if (isValidPluginMapKey(member.key()) && member.value().is_object()) {
        plugins.settings.emplace(member.key(), takeValue(member.value()));
      }
    }
  }
  if (auto it = value->find("data"); it != value->end() && it->is_object()) {
    for (auto member = it->begin(); member != it->end(); ++member) {
      if (isValidPluginMapKey(member.key()) && member.value().is_object()) {
        plugins.data.emplace(member.key(), takeCollections(member.value()));
      }
    }
  }
  return plugins;
}

template Plugins takePlugins(Json* value);
template Plugins takePlugins(const Json* value);

}  // namespace detail

// Keys that would reach into an object's prototype in the page that reads the same data.
bool isValidPluginMapKey(std::string_view key) {
  return !key.empty() && key != "__proto__" && key != "constructor" && key != "prototype";
}

bool isValidPluginCollectionName(std::string_view name) {
  // The length counts bytes, but only ASCII passes the loop below, so 64 bytes are 64 characters.
  if (name.empty() || name.size() > 64 || name[0] < 'a' || name[0] > 'z') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  // "constructor" and "prototype" match the pattern above, so this last check is what rejects
  // them.
  return isValidPluginMapKey(name);
}

Json normalizePluginRecords(const Json& records) {
  // The const form copies each kept record and leaves the argument unchanged.
  if (!records.is_array()) return Json::array();
  return detail::takeCollection(records);
}

Plugins normalizePlugins(const Json* value) {
  return detail::takePlugins(value);
}

}  // namespace tikra::model
