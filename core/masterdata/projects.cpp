/*
 * Implements the project operations: add, clone, update, move, select and delete, each working on
 * the live state. Every public operation reads the clock once and does its whole mutation inside
 * one ctx.tracker.change lambda. The store::Changes argument names the document parts that lambda
 * touches. A hook event, where there is one, is emitted only after change returns, so a UserError
 * thrown inside the lambda skips the event. The unnamed-namespace helpers supply name collision
 * checks, list positions, activity copies and the member-by-member validation of updates.
 */
#include "core/masterdata/projects.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/masterdata/activity_copy.h"
#include "core/masterdata/name_key.h"
#include "core/masterdata/queries.h"
#include "core/masterdata/record_values.h"
#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/model/normalize.h"
#include "core/model/state_json.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::masterdata {
namespace {

bool projectNameTaken(const model::State& state, std::string_view name) {
  // Compares name keys rather than raw names, so a name counts as taken exactly when nameKey maps
  // it to an existing project's key; archived projects are included.
  const auto key = nameKey(name);
  return std::any_of(state.projects.begin(), state.projects.end(),
                     [&](const model::Project& project) { return nameKey(project.name) == key; });
}

std::string cloneName(const model::State& state, const std::string& name,
                      const CopyName& copyName) {
  // Tries count 1 first, then 2, 3, … until no project's key matches; e.g. with "Site" and "Site
  // (copy)" present, englishCopyName yields "Site (copy 2)".
  auto candidate = copyName(name, 1);
  for (int count = 2; projectNameTaken(state, candidate); ++count) {
    candidate = copyName(name, count);
  }
  return candidate;
}

bool timerRunsFor(const model::State& state, std::string_view projectId) {
  return state.activeTimer && state.activeTimer->projectId == projectId;
}

std::size_t indexOf(const model::State& state, std::string_view projectId) {
  const auto found = std::find_if(state.projects.begin(), state.projects.end(),
                                  [&](const model::Project& p) { return p.id == projectId; });
  // Yields projects.size() for an unknown id; callers pass an id that requireProject has just
  // found.
  return static_cast<std::size_t>(found - state.projects.begin());
}

// Copies of the source's own activities for the clone; `renamed` maps old ids to new ones.
std::vector<model::Activity> copyActivities(const model::State& state, const std::string& sourceId,
                                            const std::string& cloneId, model::Ms now,
                                            std::unordered_map<std::string, std::string>& renamed) {
  std::vector<model::Activity> copies;
  for (const auto& activity : state.activities) {
    // Only the source's own activities are copied; shared ones have no projectId and are skipped.
    if (activity.projectId != sourceId) continue;
    auto copy = copyActivityInto(activity, cloneId, now);
    // With duplicate activity ids, emplace keeps the first mapping.
    renamed.emplace(activity.id, copy.id);
    copies.push_back(std::move(copy));
  }
  return copies;
}

// The project with `changes` applied; throws before the caller stores anything.
model::Project appliedChanges(const model::State& state, const model::Project& current,
                              const model::Json& changes) {
  // Works on a copy, so a throw part-way leaves the stored project untouched; the caller assigns
  // only the finished result.
  model::Project project = current;
  if (const auto* name = member(changes, "name")) {
    // A non-string name reads as "" and so fails as a missing name, e.g. {"name": 5}.
    project.name = trimmedText(name);
    if (project.name.empty()) throw UserError("errors.projectNameRequired");
    // Only a real change of the trimmed name is refused; resending the stored name is allowed even
    // with invoiced entries.
    if (project.name != current.name && hasInvoicedEntries(state, current.id)) {
      throw UserError("errors.projectRenameInvoiced");
    }
  }
  if (const auto* color = member(changes, "color")) {
    // A non-string such as null clears the color; a string goes through parseProjectColor.
    project.color =
        color->is_string() ? model::parseProjectColor(color->get<std::string>()) : std::nullopt;
  }
  if (const auto* activity = member(changes, "defaultActivityId")) {
    // Absent-as-null, null or "" becomes "", which resolveActivityForProject turns into nullopt
    // and so clears the default; archived activities are refused because allowArchived is false.
    const auto id = optionalId(activity);
    project.defaultActivityId =
        resolveActivityForProject(state, id.value_or(""), current.id, false);
  }
  if (const auto* rate = member(changes, "hourlyRate")) project.hourlyRate = projectRate(rate);
  if (const auto* budget = member(changes, "budget"))
    project.budget = model::normalizeBudget(budget);
  if (const auto* customer = member(changes, "customerId")) {
    // null or "" clears the customer; any other id must name an existing customer.
    project.customerId = optionalId(customer);
    if (project.customerId && !findCustomer(state, *project.customerId)) {
      throw UserError("errors.selectedCustomerNotFound");
    }
  }
  return project;
}

}  // namespace

std::string englishCopyName(const std::string& name, int count) {
  // Counts below 2 give the plain form, e.g. 1 → "Plan (copy)", 3 → "Plan (copy 3)".
  return count < 2 ? name + " (copy)" : name + " (copy " + std::to_string(count) + ")";
}

Outcome<model::Project> addProject(Context& ctx, std::string_view name) {
  const auto now = ctx.now();
  model::Project project;
  project.name = std::string(js::trim(name));
  if (project.name.empty()) throw UserError("errors.projectNameRequired");
  // The limit is checked on the trimmed name, before any id is created or anything changes.
  limits::checkMember(limits::Record::Project, "name", project.name);
  project.id = model::createId("project", now);
  project.createdAt = now;
  ctx.tracker.change(
      [project](model::State& state) {
        state.projects.push_back(project);
        state.selectedProjectId = project.id;
      },
      store::Changes{"selectedProjectId"}.record("projects", project.id));
  // Sent only after the change has returned.
  ctx.hooks.emit("project:created", {{"project", model::toJson(project)}}, now);
  return {project, {"app.notices.projectCreated"}};
}

Outcome<model::Project> cloneProject(Context& ctx, std::string_view id, const CopyName& copyName) {
  const auto now = ctx.now();
  // Made outside the lambda so the Changes descriptor can name the new project record up front.
  const auto cloneId = model::createId("project", now);
  const auto clone = ctx.tracker.change(
      [id = std::string(id), copyName, now, cloneId](model::State& state, store::Changes& changes) {
        // Looked up inside the change, so an unknown id throws there and no hook is emitted.
        const auto& source = requireProject(state, id);
        // All other members (color, rate, budget, customer, default activity) carry over
        // unchanged.
        auto copy = source;
        copy.id = cloneId;
        // Named before the clone is inserted, so only existing projects are checked for
        // collisions.
        copy.name = cloneName(state, source.name, copyName);
        copy.createdAt = now;
        copy.managed = false;
        copy.archived = false;
        std::unordered_map<std::string, std::string> renamed;
        auto copies = copyActivities(state, source.id, copy.id, now, renamed);
        // A default that was one of the source's own activities follows to its copy; a shared
        // default keeps its id.
        if (copy.defaultActivityId && renamed.contains(*copy.defaultActivityId)) {
          copy.defaultActivityId = renamed.at(*copy.defaultActivityId);
        }
        // The position is taken before insertion, so the clone lands directly after the source.
        const auto at = indexOf(state, source.id) + 1;
        state.projects.insert(state.projects.begin() + static_cast<std::ptrdiff_t>(at), copy);
        // Activity ids exist only once copyActivityInto has run, so each is recorded on the live
        // Changes here.
        for (const auto& activity : copies) changes.record("activities", activity.id);
        std::move(copies.begin(), copies.end(), std::back_inserter(state.activities));
        // While a timer runs, selection stays where it is, since selectProject would refuse a
        // switch away from the timer's project.
        if (!state.activeTimer) state.selectedProjectId = copy.id;
        return copy;
      },
      store::Changes{"selectedProjectId"}.record("projects", cloneId).recordsOf("activities"));
  ctx.hooks.emit("project:created", {{"project", model::toJson(clone)}, {"clonedFrom", id}}, now);
  return {clone, {"app.notices.projectCloned"}};
}

Outcome<model::Project> updateProject(Context& ctx, std::string_view id,
                                      const model::Json& changes) {
  const auto now = ctx.now();
  // Checked on the raw changes before the tracker is entered, so a limit refusal changes nothing.
  limits::checkMembers(limits::Record::Project, changes);
  const auto updated = ctx.tracker.change(
      [id = std::string(id), changes](model::State& state) {
        auto& project = requireProject(state, id);
        // Validation sees the state as it is inside the change; the stored project is replaced
        // only if appliedChanges returns.
        project = appliedChanges(state, project, changes);
        return project;
      },
      store::Changes().record("projects", id));
  // A non-object `changes` applies nothing (member answers null) and is reported as {}.
  ctx.hooks.emit("project:updated",
                 {{"project", model::toJson(updated)},
                  {"changes", changes.is_object() ? changes : model::Json::object()}},
                 now);
  return {updated, {"app.notices.projectUpdated"}};
}

Outcome<int> moveProject(Context& ctx, std::string_view id, const model::Json& index) {
  const int landed = ctx.tracker.change(
      [id = std::string(id), index](model::State& state) {
        // An unknown id throws before any index is computed.
        const auto from = indexOf(state, requireProject(state, id).id);
        const double wanted = js::toNumber(index);
        const double last = static_cast<double>(state.projects.size() - 1);
        // Examples with 4 projects: "2.7" → 2, -3 → 0, 99 → 3, "abc" → NaN → 0. The project was
        // found, so the list has at least one element and last is at least 0.
        const double target = std::isnan(wanted) ? 0 : std::clamp(std::floor(wanted), 0.0, last);
        const int landedAt = static_cast<int>(target);
        // Removed first and reinserted into the shorter list; landedAt is at most the new size, so
        // the insert stays in range and the project ends at landedAt.
        auto project = std::move(state.projects[from]);
        state.projects.erase(state.projects.begin() + static_cast<std::ptrdiff_t>(from));
        state.projects.insert(state.projects.begin() + landedAt, std::move(project));
        return landedAt;
      },
      store::Changes().record("projects", id));
  // No notice and no hook event for a move.
  return {landed, {}};
}

Outcome<std::string> selectProject(Context& ctx, std::string_view id) {
  const auto selected = ctx.tracker.change(
      [id = std::string(id)](model::State& state) {
        auto selectedId = requireProject(state, id).id;
        // Selecting the timer's own project is allowed; any other project is refused while a timer
        // runs.
        if (state.activeTimer && state.activeTimer->projectId != selectedId) {
          throw UserError("errors.timerProjectSwitch");
        }
        state.selectedProjectId = selectedId;
        return selectedId;
      },
      {"selectedProjectId"});
  return {selected, {}};
}

Outcome<model::Project> deleteProject(Context& ctx, std::string_view id) {
  const auto now = ctx.now();
  const auto removed = ctx.tracker.change(
      [id = std::string(id)](model::State& state, store::Changes& changes) {
        // Taken by value because the erases below destroy the stored record, yet it is returned
        // and sent with the event.
        auto project = requireProject(state, id);
        // Both refusals come before anything is erased.
        if (timerRunsFor(state, project.id)) throw UserError("errors.projectTimerDelete");
        if (hasInvoicedEntries(state, project.id)) {
          throw UserError("errors.projectHasInvoicedEntries");
        }
        // Removes every project carrying the id, since ids may repeat.
        std::erase_if(state.projects, [&](const model::Project& p) { return p.id == project.id; });
        // Each removed id is recorded while erasing, because the descriptor cannot list them
        // beforehand; shared activities stay.
        std::erase_if(state.activities, [&](const model::Activity& a) {
          if (a.projectId != project.id) return false;
          changes.record("activities", a.id);
          return true;
        });
        std::erase_if(state.entries, [&](const model::Entry& e) {
          if (e.projectId != project.id) return false;
          changes.record("entries", e.id);
          return true;
        });
        // Selection falls back to the first remaining project, or to none when the list is empty.
        if (state.selectedProjectId == project.id) {
          state.selectedProjectId = state.projects.empty()
                                        ? std::nullopt
                                        : std::optional<std::string>(state.projects.front().id);
        }
        return project;
      },
      store::Changes{"selectedProjectId"}
          .record("projects", id)
          .recordsOf("activities")
          .recordsOf("entries"));
  ctx.hooks.emit("project:deleted",
                 {{"project", model::toJson(removed)}, {"projectId", removed.id}}, now);
  return {removed, {"app.notices.projectDeleted"}};
}

}  // namespace tikra::masterdata
