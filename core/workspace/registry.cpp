/*
 * Turns stored registry JSON into checked workspace records and back, and supplies the id, name
 * and link rules those records follow. normalizeRegistry runs each raw entry through
 * normalizeRecord, which fills missing fields and drops unusable entries. It keeps the first of
 * any repeated id or recordId and puts a default record in front when none is left, so
 * selectActiveWorkspace can rely on a non-empty list.
 */
#include "core/workspace/registry.h"

#include <cmath>
#include <set>

#include "core/model/limits.h"
#include "core/util/js.h"
#include "core/util/random.h"

namespace tikra::workspace {
namespace {

constexpr std::size_t kLinkValueLimit = 200;
constexpr std::size_t kLinkKeyLimit = 32;

// ASCII letters, digits and underscore, the \w of the id and link-key patterns.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Byte length of a UTF-8 sequence from its first byte, e.g. 0xE2 gives 3; continuation or invalid
// bytes count as one, so the scan always moves forward.
std::size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xe) return 3;
  if ((lead >> 3) == 0x1e) return 4;
  return 1;
}

// JavaScript's \s is exactly the set String.prototype.trim strips.
bool isJsWhiteSpace(std::string_view character) {
  return js::trim(character).empty();
}

// Each maximal run of white space characters becomes one space, e.g. "a \t b" gives "a b"; nothing
// is trimmed here.
std::string collapseWhiteSpace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inRun = false;
  for (std::size_t i = 0; i < text.size();) {
    // Clamped so that a sequence cut off by the end of the text is taken as the bytes that remain.
    const auto length =
        std::min(utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    const auto character = text.substr(i, length);
    if (isJsWhiteSpace(character)) {
      if (!inRun) out += ' ';
      inRun = true;
    } else {
      out += character;
      inRun = false;
    }
    i += length;
  }
  return out;
}

// A missing key gives `fallback`; a present value is converted JavaScript-style and rounded, and
// one that converts to a non-finite number also gives `fallback`.
std::int64_t readTime(const Json& record, const char* key, std::int64_t fallback) {
  const auto found = record.find(key);
  if (found == record.end()) return fallback;
  const double value = js::toNumber(*found);
  return std::isfinite(value) ? static_cast<std::int64_t>(js::round(value)) : fallback;
}

std::string readString(const Json& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Null for a non-object, an invalid id or an empty recordId. Every other field has a default: an
// unknown type becomes self-managed, createdAt falls back to now, updatedAt to createdAt, and any
// status other than "archived" reads as active.
std::optional<WorkspaceRecord> normalizeRecord(const Json& raw, std::int64_t nowMs) {
  if (!raw.is_object()) return std::nullopt;
  WorkspaceRecord record;
  record.id = readString(raw, "id");
  record.recordId = readString(raw, "recordId");
  if (!isValidWorkspaceId(record.id) || record.recordId.empty()) return std::nullopt;
  record.type = parseWorkspaceType(readString(raw, "type")).value_or(WorkspaceType::SelfManaged);
  record.name = normalizeWorkspaceName(readString(raw, "name"));
  const auto link = raw.find("link");
  record.link = normalizeLink(link == raw.end() ? nullptr : &*link);
  record.createdAt = readTime(raw, "createdAt", nowMs);
  record.updatedAt = readTime(raw, "updatedAt", record.createdAt);
  record.status =
      readString(raw, "status") == "archived" ? WorkspaceStatus::Archived : WorkspaceStatus::Active;
  return record;
}

// Hex digits with dashes before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 layout for 16 bytes.
std::string formatUuid(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xf];
  }
  return out;
}

}  // namespace

const WorkspaceRecord* Registry::find(std::string_view id) const {
  for (const auto& record : workspaces) {
    if (record.id == id) return &record;
  }
  return nullptr;
}

WorkspaceRecord* Registry::find(std::string_view id) {
  return const_cast<WorkspaceRecord*>(std::as_const(*this).find(id));
}

std::optional<WorkspaceType> parseWorkspaceType(std::string_view text) {
  if (text == "self_managed") return WorkspaceType::SelfManaged;
  if (text == "team_member") return WorkspaceType::TeamMember;
  if (text == "team_manager") return WorkspaceType::TeamManager;
  return std::nullopt;
}

std::string_view toString(WorkspaceType type) {
  switch (type) {
    case WorkspaceType::TeamMember:
      return "team_member";
    case WorkspaceType::TeamManager:
      return "team_manager";
    case WorkspaceType::SelfManaged:
      break;
  }
  return "self_managed";
}

std::string_view toString(WorkspaceStatus status) {
  return status == WorkspaceStatus::Archived ? "archived" : "active";
}

// Needs at least one character after "ws_", each a \w character or '-': "ws_a-1" passes, "ws_" and
// "ws_a.b" do not.
bool isValidWorkspaceId(std::string_view id) {
  if (!id.starts_with("ws_") || id.size() == 3) return false;
  for (char c : id.substr(3)) {
    if (!isWordChar(c) && c != '-') return false;
  }
  return true;
}

std::string newWorkspaceId() {
  auto bytes = randomBytes(16);
  // Sets the version-4 nibble in byte 6 and the RFC 4122 variant bits in byte 8; e.g. 0xAB in byte
  // 6 becomes 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  return "ws_" + formatUuid(bytes);
}

std::string recordIdFor(std::string_view workspaceId) {
  return "ws:" + std::string(workspaceId);
}

// Trimming runs after collapsing, so a leading or trailing run, already one space, disappears.
std::string collapseWorkspaceName(std::string_view name) {
  return std::string(js::trim(collapseWhiteSpace(name)));
}

std::string normalizeWorkspaceName(std::string_view name) {
  return std::string(js::truncateUtf16(collapseWorkspaceName(name), limits::kWorkspaceNameUnits));
}

Json normalizeLink(const Json* value) {
  // Anything but an object gives null; bad keys and non-string or over-long values are dropped one
  // by one instead of refusing the whole link.
  if (!value || !value->is_object()) return nullptr;
  Json link = Json::object();
  for (const auto& [key, member] : value->items()) {
    const bool keyOk = !key.empty() && key.size() <= kLinkKeyLimit &&
                       std::all_of(key.begin(), key.end(), isWordChar);
    if (!keyOk || !member.is_string()) continue;
    if (js::utf16Length(member.get_ref<const std::string&>()) > kLinkValueLimit) continue;
    link[key] = member;
  }
  return link.empty() ? Json(nullptr) : link;
}

WorkspaceRecord defaultWorkspaceRecord(std::int64_t nowMs, std::string id) {
  WorkspaceRecord record;
  record.id = std::move(id);
  record.recordId = std::string(kDefaultRecordId);
  record.createdAt = nowMs;
  record.updatedAt = nowMs;
  return record;
}

Registry defaultRegistry(std::int64_t nowMs) {
  return Registry{{defaultWorkspaceRecord(nowMs)}};
}

// A non-object, a missing list or a non-array list all give an empty list, which the default
// record then fills.
Registry normalizeRegistry(const Json& raw, std::int64_t nowMs) {
  Registry registry;
  const auto list = raw.is_object() ? raw.find("workspaces") : raw.end();
  if (raw.is_object() && list != raw.end() && list->is_array()) {
    std::set<std::string> ids;
    std::set<std::string> recordIds;
    for (const auto& item : *list) {
      auto record = normalizeRecord(item, nowMs);
      // The first record with a given id or recordId wins; later ones are dropped.
      if (!record || ids.contains(record->id) || recordIds.contains(record->recordId)) continue;
      ids.insert(record->id);
      recordIds.insert(record->recordId);
      registry.workspaces.push_back(std::move(*record));
    }
  }
  const bool hasDefault = std::any_of(registry.workspaces.begin(), registry.workspaces.end(),
                                      [](const auto& record) { return record.isDefault(); });
  if (!hasDefault) {
    std::string id(kDefaultWorkspaceId);
    // A kept record may already use ws_default without being the default; the new default then
    // takes a suffix, e.g. "ws_default-5000" at nowMs 5000, which still passes isValidWorkspaceId.
    if (registry.find(id)) id += "-" + std::to_string(nowMs);
    registry.workspaces.insert(registry.workspaces.begin(), defaultWorkspaceRecord(nowMs, id));
  }
  return registry;
}

Json toJson(const WorkspaceRecord& record) {
  Json json = Json::object();
  json["id"] = record.id;
  json["type"] = toString(record.type);
  json["name"] = record.name;
  // An absent or empty link is left out rather than written as null.
  if (record.link.is_object() && !record.link.empty()) json["link"] = record.link;
  json["recordId"] = record.recordId;
  json["createdAt"] = record.createdAt;
  json["updatedAt"] = record.updatedAt;
  json["status"] = toString(record.status);
  return json;
}

Json toJson(const Registry& registry) {
  Json list = Json::array();
  for (const auto& record : registry.workspaces) list.push_back(toJson(record));
  return Json{{"version", 1}, {"workspaces", std::move(list)}};
}

// Expects at least one record, as normalizeRegistry always leaves; the returned reference points
// into `registry`.
const WorkspaceRecord& selectActiveWorkspace(const Registry& registry,
                                             const std::optional<std::string>& storedId) {
  if (storedId) {
    const auto* stored = registry.find(*storedId);
    if (stored && stored->status == WorkspaceStatus::Active) return *stored;
  }
  for (const auto& record : registry.workspaces) {
    if (record.status == WorkspaceStatus::Active) return record;
  }
  return registry.workspaces.front();
}

}  // namespace tikra::workspace
