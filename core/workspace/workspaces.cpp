/*
 * Carries out the workspace operations against the store. Operations that change the registry load
 * a copy of it, find and check the record, and only then save, so a refused check leaves the
 * stored registry as it was. Record edits share updateRecord, which stamps updatedAt from the
 * store's clock before saving. Creation and deletion also create or remove the workspace's stored
 * data, while switching flushes and then writes only the preference the next start reads.
 */
#include "core/workspace/workspaces.h"

#include "core/model/limits.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/plugins/builtin_plugins.h"
#include "core/store/pref_keys.h"
#include "core/util/user_error.h"
#include "core/workspace/capabilities.h"

namespace tikra::workspace {
namespace {

// The reference points into the caller's copy of the registry, so changes through it stay local
// until that copy is saved.
WorkspaceRecord& findOrRefuse(Registry& registry, std::string_view id) {
  auto* record = registry.find(id);
  if (!record) throw UserError("workspace-not-found", {{"id", id}});
  return *record;
}

// A name is refused rather than cut (only a stored registry is cut on reading).
std::string checkedName(std::string_view name) {
  auto collapsed = collapseWorkspaceName(name);
  // The collapsed text is what gets checked, so white space that collapses away does not count
  // toward the limit.
  limits::checkMember(limits::Record::Workspace, "name", collapsed);
  return collapsed;
}

// Each entry of a plugin map in the seed: a built-in plugin with a value of the right kind.
void checkPluginMap(const Json& plugins, const char* part, bool (*isKind)(const Json&),
                    const char* field) {
  const auto members = plugins.find(part);
  // A missing or non-object part means nothing to check.
  if (members == plugins.end() || !members->is_object()) return;
  for (const auto& [id, value] : members->items()) {
    plugins::requireBuiltInPlugin(id);
    // The refusal carries only the field, pluginSwitch or pluginSettings, not the plugin id.
    if (!isKind(value)) throw UserError("errors.valueNotOffered", {{"field", field}});
  }
}

// The seed is input like any other: settings within their limits, switches and settings only
// for built-in plugins.
void checkSeed(const Json& seed) {
  // A non-object seed counts as no seed.
  if (!seed.is_object()) return;
  if (const auto settings = seed.find("settings"); settings != seed.end()) {
    limits::checkMembers(limits::Record::Settings, *settings);
  }
  if (const auto plugins = seed.find("plugins"); plugins != seed.end() && plugins->is_object()) {
    checkPluginMap(
        *plugins, "enabled", [](const Json& on) { return on.is_boolean(); }, "pluginSwitch");
    checkPluginMap(
        *plugins, "settings", [](const Json& settings) { return settings.is_object(); },
        "pluginSettings");
  }
}

// Members of `seed` are copied over the defaults; the new document then passes normalisation
// like every document that enters the program.
model::State seededState(const Json& seed, std::int64_t nowMs) {
  auto document = model::toJson(model::createEmptyState());
  if (seed.is_object()) {
    if (const auto settings = seed.find("settings");
        settings != seed.end() && settings->is_object()) {
      // Seed keys replace defaults one by one; settings the seed does not name keep their
      // defaults.
      for (const auto& [key, value] : settings->items()) document["settings"][key] = value;
    }
    if (const auto plugins = seed.find("plugins"); plugins != seed.end() && plugins->is_object()) {
      for (const char* part : {"enabled", "settings"}) {
        const auto members = plugins->find(part);
        if (members == plugins->end() || !members->is_object()) continue;
        for (const auto& [key, value] : members->items()) document["plugins"][part][key] = value;
      }
    }
  }
  // Checked after merging, so seeded values are judged together with the defaults they join.
  limits::checkSettingsTogether(document["settings"]);
  // Only the normalised state is kept from normalizeState's result.
  return model::normalizeState(document, nowMs).state;
}

template <typename Change>
WorkspaceRecord updateRecord(store::StateStore& store, std::string_view id, Change&& change) {
  auto registry = store.registry();
  auto& record = findOrRefuse(registry, id);
  // A refusal thrown by `change` leaves before anything is saved.
  change(record);
  record.updatedAt = store.now();
  // Copied before saving, so the caller gets exactly the record that was written.
  const auto updated = record;
  store.saveRegistry(registry);
  return updated;
}

}  // namespace

// Records in the registry's order.
std::vector<WorkspaceRecord> listWorkspaces(store::StateStore& store) {
  return store.registry().workspaces;
}

WorkspaceRecord activeWorkspace(store::StateStore& store) {
  store.requireInitialized();
  return store.activeWorkspace();
}

WorkspaceRecord createWorkspace(store::StateStore& store, const CreateWorkspaceRequest& request) {
  auto registry = store.registry();
  const auto type = parseWorkspaceType(request.type);
  // The type is checked before any other input.
  if (!type) throw UserError("workspace-unknown-type", {{"type", request.type}});
  const auto now = store.now();
  WorkspaceRecord record;
  record.id = newWorkspaceId();
  record.type = *type;
  record.name = checkedName(request.name);
  // Unusable link members are dropped rather than refused.
  record.link = normalizeLink(&request.link);
  checkSeed(request.seed);
  record.recordId = recordIdFor(record.id);
  record.createdAt = now;
  record.updatedAt = now;
  // seededState runs before createWorkspaceState, so a seed refused by its combined-settings check
  // leaves no data behind.
  store.createWorkspaceState(record, seededState(request.seed, now));
  registry.workspaces.push_back(record);
  try {
    store.saveRegistry(registry);
  } catch (const UserError&) {
    // The registry never named it, so its record must not linger either.
    store.deleteWorkspaceData(record);
    throw;
  }
  return record;
}

WorkspaceRecord renameWorkspace(store::StateStore& store, std::string_view id,
                                std::string_view name) {
  return updateRecord(store, id, [&](WorkspaceRecord& record) { record.name = checkedName(name); });
}

WorkspaceRecord archiveWorkspace(store::StateStore& store, std::string_view id) {
  // The active id is read before the registry copy is loaded; archiving it is refused inside the
  // change, before saving.
  store.requireInitialized();
  const auto activeId = store.activeWorkspace().id;
  return updateRecord(store, id, [&](WorkspaceRecord& record) {
    if (record.id == activeId) throw UserError("workspace-is-active");
    record.status = WorkspaceStatus::Archived;
  });
}

WorkspaceRecord restoreWorkspace(store::StateStore& store, std::string_view id) {
  // Sets the status whatever it was; restoring an active record only moves updatedAt.
  return updateRecord(store, id,
                      [](WorkspaceRecord& record) { record.status = WorkspaceStatus::Active; });
}

void deleteWorkspace(store::StateStore& store, std::string_view id) {
  auto registry = store.registry();
  const auto record = findOrRefuse(registry, id);
  // Refusals come in this order: the active workspace first, then the default record.
  if (record.id == store.activeWorkspace().id) throw UserError("workspace-is-active");
  if (record.isDefault()) throw UserError("workspace-is-first");
  // Data and scoped keys are removed before the registry drops the record.
  store.deleteWorkspaceData(record);
  store::removeWorkspaceKeys(store.site().preferences(), record.id);
  store::removeWorkspaceKeys(store.site().session(), record.id);
  std::erase_if(registry.workspaces, [&](const WorkspaceRecord& each) { return each.id == id; });
  store.saveRegistry(registry);
}

void switchWorkspace(store::StateStore& store, std::string_view id) {
  auto registry = store.registry();
  const auto& record = findOrRefuse(registry, id);
  // Only active records can be opened; the registry copy itself is never saved here.
  if (record.status != WorkspaceStatus::Active) throw UserError("workspace-archived");
  // Flushing first makes lastWriteFailed include the write that was pending.
  store.flushPersistence();
  if (store.lastWriteFailed()) throw UserError("workspace-unsaved-changes");
  try {
    store.site().preferences().set(store::kActiveWorkspaceKey, record.id);
  } catch (const store::StorageError&) {
    throw UserError("workspaces-not-saved");
  }
}

bool hasCapability(store::StateStore& store, std::string_view capability) {
  store.requireInitialized();
  // Judged by the active workspace's type through the type-based tables.
  return hasCapability(store.activeWorkspace().type, capability);
}

bool isFeatureAllowed(store::StateStore& store, std::string_view area) {
  store.requireInitialized();
  return isFeatureAllowed(store.activeWorkspace().type, area);
}

}  // namespace tikra::workspace
