/*
 * Merges the master data a team source delivers into the state in a fixed order, customers first,
 * then projects, then activities, because each step accepts only references to ids delivered in
 * the step before. Each sync step creates or updates records by id, counts them and returns the
 * delivered ids. Those ids then decide what is archived, which customers are removed and which
 * entries lose an activity that no longer fits their project. Finally the scope becomes mixed, and
 * the selection moves off a project that is archived or missing.
 */
#include "core/masterdata/managed_sync.h"

#include <algorithm>
#include <unordered_set>

#include "core/masterdata/queries.h"
#include "core/masterdata/record_values.h"

namespace tikra::masterdata {
namespace {

using IdSet = std::unordered_set<std::string>;

// `record` points into the delivered JSON, so a Delivered is valid only while that JSON lives,
// which holds for the whole of one sync.
struct Delivered {
  std::string id;
  std::string name;
  const model::Json* record;
};

std::vector<Delivered> readList(const model::Json& delivered, const char* name,
                                const std::string& fallbackName) {
  std::vector<Delivered> records;
  const auto* list = member(delivered, name);
  if (!list || !list->is_array()) return records;
  for (const auto& record : *list) {
    const auto* id = member(record, "id");
    const auto* text = member(record, "name");
    // A record without a string id and a string name is skipped and leaves no trace in the counts.
    if (!id || !id->is_string() || !text || !text->is_string()) continue;
    auto trimmed = trimmedText(text);
    // A blank name takes fallbackName; any other name is stored trimmed.
    records.push_back({id->get<std::string>(), trimmed.empty() ? fallbackName : trimmed, &record});
  }
  return records;
}

bool deliveredArchived(const Delivered& record) {
  const auto* status = member(*record.record, "status");
  return status && status->is_string() && status->get<std::string>() == "archived";
}

// The delivered reference when it names a record of the same delivery.
std::optional<std::string> deliveredReference(const Delivered& record, const char* name,
                                              const IdSet& delivered) {
  // A reference to an id outside this delivery reads as none, even when that id names an existing
  // local record.
  auto id = optionalId(member(*record.record, name));
  if (id && delivered.contains(*id)) return id;
  return std::nullopt;
}

template <typename Records>
auto* byId(Records& records, const std::string& id) {
  const auto found = std::find_if(records.begin(), records.end(),
                                  [&](const auto& record) { return record.id == id; });
  return found == records.end() ? nullptr : &*found;
}

IdSet syncCustomers(model::State& state, const std::vector<Delivered>& list, model::Ms now,
                    SyncCounts& counts) {
  IdSet ids;
  for (const auto& record : list) {
    ids.insert(record.id);
    auto* customer = byId(state.customers, record.id);
    // A duplicate id in one delivery is added on its first occurrence and counted as updated on
    // the second, whose values win.
    if (!customer) {
      // emplace_back may move earlier customers, so the pointer is used for this record only.
      customer = &state.customers.emplace_back();
      customer->id = record.id;
      customer->createdAt = now;
      ++counts.added;
    } else {
      ++counts.updated;
    }
    customer->name = record.name;
    customer->managed = true;
  }
  return ids;
}

IdSet syncProjects(model::State& state, const std::vector<Delivered>& list, const IdSet& customers,
                   bool keepRates, model::Ms now, SyncCounts& counts) {
  IdSet ids;
  for (const auto& record : list) {
    ids.insert(record.id);
    auto* project = byId(state.projects, record.id);
    if (!project) {
      project = &state.projects.emplace_back();
      project->id = record.id;
      project->createdAt = now;
      ++counts.added;
    } else {
      ++counts.updated;
    }
    project->name = record.name;
    // Without keepRates, the project rate is reset to 0 on every sync.
    if (!keepRates) project->hourlyRate = 0;
    project->customerId = deliveredReference(record, "customerId", customers);
    project->managed = true;
    // Archived follows the status every time, so a project delivered without status "archived" is
    // reopened.
    project->archived = deliveredArchived(record);
  }
  return ids;
}

IdSet syncActivities(model::State& state, const std::vector<Delivered>& list, const IdSet& projects,
                     bool keepRates, model::Ms now, SyncCounts& counts) {
  IdSet ids;
  for (const auto& record : list) {
    ids.insert(record.id);
    auto* activity = byId(state.activities, record.id);
    if (!activity) {
      activity = &state.activities.emplace_back();
      activity->id = record.id;
      activity->createdAt = now;
      ++counts.added;
    } else {
      ++counts.updated;
    }
    activity->projectId = deliveredReference(record, "projectId", projects);
    activity->name = record.name;
    if (!keepRates) activity->billable = true;
    activity->hourlyRate.reset();
    activity->archived = deliveredArchived(record);
    activity->updatedAt = now;
    activity->managed = true;
  }
  return ids;
}

template <typename Records>
void archiveUndelivered(Records& records, const IdSet& delivered, SyncCounts& counts) {
  for (auto& record : records) {
    // Only managed records that are not yet archived are touched and counted, so a record left
    // undelivered in two syncs counts once; local records never change here.
    if (record.managed && !record.archived && !delivered.contains(record.id)) {
      record.archived = true;
      ++counts.archived;
    }
  }
}

void removeUndeliveredCustomers(model::State& state, const IdSet& delivered) {
  // Every project counts, managed or local, and syncProjects has already set the customer links of
  // the delivered projects.
  IdSet referenced;
  for (const auto& project : state.projects) {
    if (project.customerId) referenced.insert(*project.customerId);
  }
  std::erase_if(state.customers, [&](const model::Customer& customer) {
    return customer.managed && !delivered.contains(customer.id) &&
           !referenced.contains(customer.id);
  });
}

// An activity that moved to another project no longer fits the time recorded with it.
void dropMisfitActivities(model::State& state, store::Changes& changes) {
  // No activity always fits; an unknown activity id never does; a shared activity fits any
  // project; a project activity fits only its own project.
  const auto fits = [&](const std::optional<std::string>& activityId, const std::string& project) {
    if (!activityId) return true;
    const auto* activity = findActivity(state, *activityId);
    return activity && (!activity->projectId || *activity->projectId == project);
  };
  for (auto& entry : state.entries) {
    if (fits(entry.activityId, entry.projectId)) continue;
    entry.activityId.reset();
    changes.record("entries", entry.id);
  }
  // The timer is not recorded per record, because the caller declares the whole activeTimer
  // changed.
  if (state.activeTimer && !fits(state.activeTimer->activityId, state.activeTimer->projectId)) {
    state.activeTimer->activityId.reset();
  }
}

void selectActiveProject(model::State& state) {
  const auto* selected =
      state.selectedProjectId ? findProject(state, *state.selectedProjectId) : nullptr;
  if (selected && !selected->archived) return;
  const auto open = std::find_if(state.projects.begin(), state.projects.end(),
                                 [](const model::Project& p) { return !p.archived; });
  // Otherwise the first open project is selected; failing that, the first project is selected only
  // when the selection is missing, so an archived selection is kept when every project is
  // archived.
  if (open != state.projects.end()) {
    state.selectedProjectId = open->id;
  } else if (!selected && !state.projects.empty()) {
    state.selectedProjectId = state.projects.front().id;
  }
}

}  // namespace

SyncCounts applyManagedMasterData(model::State& state, const model::Json& delivered, bool keepRates,
                                  model::Ms now, store::Changes& changes,
                                  const model::DefaultNames& names) {
  SyncCounts counts;
  const auto customers =
      syncCustomers(state, readList(delivered, "customers", names.unnamedCustomer), now, counts);
  const auto projects = syncProjects(state, readList(delivered, "projects", names.unnamedProject),
                                     customers, keepRates, now, counts);
  const auto activities =
      syncActivities(state, readList(delivered, "activities", names.unnamedActivity), projects,
                     keepRates, now, counts);
  archiveUndelivered(state.projects, projects, counts);
  archiveUndelivered(state.activities, activities, counts);
  removeUndeliveredCustomers(state, customers);
  // Runs after syncActivities, so activities that changed project are judged by their new
  // projectId.
  dropMisfitActivities(state, changes);
  state.activityScope = model::ActivityScope::Mixed;
  selectActiveProject(state);
  return counts;
}

Outcome<SyncCounts> syncManagedMasterData(Context& ctx, const model::Json& delivered,
                                          bool keepRates, const model::DefaultNames& names) {
  const auto now = ctx.now();
  const auto counts = ctx.tracker.change(
      [delivered, keepRates, now, names](model::State& state, store::Changes& changes) {
        return applyManagedMasterData(state, delivered, keepRates, now, changes, names);
      },
      store::Changes{"customers", "projects", "activities", "activeTimer", "activityScope",
                     "selectedProjectId"}
          .recordsOf("entries"));
  return {counts, {}};
}

}  // namespace tikra::masterdata
