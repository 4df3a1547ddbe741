/*
 * Checks a parsed backup document step by step and returns the first problem code found, or none
 * when it can be restored.
 */
#include "core/safety/backup_validation.h"

#include <array>
#include <cmath>
#include <string_view>

#include "core/model/normalize.h"
#include "core/util/js.h"

namespace tikra::safety {
namespace {

// The state's own top-level members; an unwrapped state must contain at least one of them to count
// as a state at all.
constexpr std::array<std::string_view, 13> kStateMembers = {
    "version",     "activityScope", "selectedProjectId", "projects",     "activities", "entries",
    "activeTimer", "customers",     "invoices",          "blockedAreas", "company",    "settings",
    "plugins"};

bool isBackupFormat(const model::Json& document) {
  const auto format = document.find("format");
  return format != document.end() && format->is_string() &&
         format->get_ref<const std::string&>() == "tikranext-backup";
}

std::optional<std::string> formatProblem(const model::Json& document) {
  if (!isBackupFormat(document)) return "invalidBackup";
  const auto version = document.find("formatVersion");
  // A missing formatVersion becomes NaN and fails the finiteness test. A string "2" converts to 2
  // and passes, while 2.5 or Infinity counts as too new.
  const double number = version == document.end() ? NAN : js::toNumber(*version);
  if (!std::isfinite(number) || number > 2) return "backupFormatTooNew";
  if (document.contains("encryption")) return "backupEncrypted";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> validateBackup(const model::Json& document) {
  // Documents without a format member skip the format checks and go straight to the state checks.
  const bool formatted = document.is_object() && document.contains("format");
  if (formatted) {
    if (auto problem = formatProblem(document)) return problem;
  }
  model::Json parsed;
  const model::Json* state = model::unwrapStateDocument(document, parsed);
  const auto has = [state](std::string_view member) { return state->find(member) != state->end(); };
  if (state == nullptr || std::none_of(kStateMembers.begin(), kStateMembers.end(), has)) {
    return "invalidBackup";
  }
  const auto projects = state->find("projects");
  if (projects == state->end() || !projects->is_array()) return "backupMissingProjects";
  const auto entries = state->find("entries");
  // A missing entries list is a problem only for a document with a format member. An entries
  // member that is present must be an array either way.
  if (entries == state->end() ? formatted : !entries->is_array()) return "backupMissingEntries";
  return std::nullopt;
}

}  // namespace tikra::safety
