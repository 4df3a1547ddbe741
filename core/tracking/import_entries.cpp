/*
 * Turns an ImportBatch into new customers, projects, activities, entries and possibly a running
 * timer, and stores them in one tracker change. A Planner seeded from the current state resolves
 * each record's names through folded-name maps, plans whatever is missing, skips duplicates and
 * too-short entries, and collects it all in an ImportPlan. A refused record throws, so the whole
 * plan is dropped. importEntries either only reads and counts (dry run) or appends the plan inside
 * the change, then emits hook events from the plan of the change's last run.
 */
#include "core/tracking/import_entries.h"

#include <map>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/masterdata/name_lookup.h"
#include "core/masterdata/queries.h"
#include "core/model/ids.h"
#include "core/model/limits.h"
#include "core/model/state_json.h"
#include "core/text/user_error_text.h"
#include "core/tracking/blocked_time.h"
#include "core/util/js.h"
#include "core/util/user_error.h"

namespace tikra::tracking {
namespace {

// An entry with a duration of at least 0 but under this many ms is counted as tooShort, not
// stored: 999 is skipped, 1000 is kept.
constexpr model::Ms kShortestEntryMs = 1000;

// Everything one planning pass adds, in planning order, plus the skip counters; counted() fills
// the totals from the vector sizes.
struct ImportPlan {
  std::vector<model::Customer> customers;
  std::vector<model::Project> projects;
  std::vector<model::Activity> activities;
  std::vector<model::Entry> entries;
  std::optional<model::ActiveTimer> timer;
  ImportReport report;
};

// Project id, start and duration joined by '|': project "p1" at 5000 for 60000 ms gives
// "p1|5000|60000". The note and activity play no part in it.
std::string duplicateKey(std::string_view projectId, model::Ms start, model::Ms duration) {
  std::string key(projectId);
  key += '|';
  key += std::to_string(start);
  key += '|';
  key += std::to_string(duration);
  return key;
}

// Finds records by folded name and plans the ones that are missing.
class Planner {
 public:
  // emplace keeps the first id when two stored records fold to the same name. Shared activities
  // are keyed with "" as the project. seen_ starts with every stored entry, so re-imported entries
  // count as duplicates.
  Planner(const model::State& state, model::Ms now, std::string language)
      : state_(state), now_(now), language_(std::move(language)) {
    for (const auto& customer : state.customers) {
      customers_.emplace(masterdata::foldedName(customer.name), customer.id);
    }
    for (const auto& project : state.projects) {
      projects_.emplace(masterdata::foldedName(project.name), project.id);
    }
    for (const auto& activity : state.activities) {
      activities_.emplace(
          std::pair(activity.projectId.value_or(""), masterdata::foldedName(activity.name)),
          activity.id);
    }
    for (const auto& entry : state.entries) {
      seen_.insert(duplicateKey(entry.projectId, entry.startTime, entry.durationMs));
    }
  }

  // The timer is planned after all entries, so it can reuse projects and activities they made.
  // plan_ is moved out, so a Planner serves one call.
  ImportPlan plan(const ImportBatch& batch) {
    for (const auto& record : batch.entries) checked(record, [&] { addEntry(record); });
    if (batch.timer) checked(*batch.timer, [&] { addTimer(*batch.timer); });
    return std::move(plan_);
  }

 private:
  template <typename Fn>
  void checked(const ImportRecord& record, Fn&& fn) {
    try {
      fn();
    } catch (const UserError& refused) {
      if (refused.key() == "errors.timerAlreadyRunning") throw;
      throw UserError("import.errors.recordRefused",
                      {{"line", record.line}, {"reason", text::userErrorText(refused, language_)}});
    }
  }

  static void checkName(limits::Record kind, const std::string& name, const char* requiredKey) {
    if (js::isBlank(name)) throw UserError(requiredKey);
    limits::checkMember(kind, "name", name);
  }

  // A stored or already-planned customer is reused; a new one is indexed at once, so later records
  // in the batch share it.
  std::optional<std::string> customerId(const std::string& name) {
    if (js::isBlank(name)) return std::nullopt;
    const auto folded = masterdata::foldedName(name);
    if (const auto found = customers_.find(folded); found != customers_.end()) return found->second;
    checkName(limits::Record::Customer, name, "errors.customerNameRequired");
    model::Customer customer;
    customer.id = model::createId("customer", now_);
    customer.name = std::string(js::trim(name));
    customer.createdAt = now_;
    customers_.emplace(folded, customer.id);
    plan_.customers.push_back(customer);
    return customer.id;
  }

  // The customer is resolved only when the project is new, so a record naming an existing project
  // leaves that project's customer as it is.
  std::string projectId(const ImportRecord& record) {
    const auto folded = masterdata::foldedName(record.project);
    if (const auto found = projects_.find(folded); found != projects_.end()) return found->second;
    checkName(limits::Record::Project, record.project, "errors.projectNameRequired");
    model::Project project;
    project.id = model::createId("project", now_);
    project.name = std::string(js::trim(record.project));
    project.createdAt = now_;
    project.customerId = customerId(record.customer);
    projects_.emplace(folded, project.id);
    plan_.projects.push_back(project);
    return project.id;
  }

  // The project's own activity of that name, else a shared one the scope offers; made when
  // there is none (shared under `global`, the project's own otherwise).
  std::optional<std::string> activityId(const std::string& name, const std::string& project) {
    if (js::isBlank(name)) return std::nullopt;
    const auto folded = masterdata::foldedName(name);
    // Traced: Global gives global=true and sharedOffered=true, so only the shared lookup runs;
    // Project gives false and false, so only the own lookup runs; any other scope gives false and
    // true, so own first, then shared.
    const bool global = state_.activityScope == model::ActivityScope::Global;
    const bool sharedOffered = state_.activityScope != model::ActivityScope::Project;
    if (!global) {
      if (const auto own = activities_.find({project, folded}); own != activities_.end()) {
        return own->second;
      }
    }
    if (sharedOffered) {
      if (const auto shared = activities_.find({"", folded}); shared != activities_.end()) {
        return shared->second;
      }
    }
    checkName(limits::Record::Activity, name, "errors.activityNameRequired");
    model::Activity activity;
    activity.id = model::createId("activity", now_);
    activity.name = std::string(js::trim(name));
    activity.createdAt = now_;
    if (!global) activity.projectId = project;
    activities_.emplace(std::pair(activity.projectId.value_or(""), folded), activity.id);
    plan_.activities.push_back(activity);
    return activity.id;
  }

  // The note and start are checked before the too-short skip, and duration limits only after it.
  // The project is resolved before the duplicate test because the key uses its id. insert both
  // tests and records the key, so a second identical record in the batch is also a duplicate.
  void addEntry(const ImportRecord& record) {
    limits::checkMember(limits::Record::Entry, "note", record.note);
    const model::Json start = record.start;
    const model::Json duration = record.durationMs;
    model::Entry entry;
    entry.startTime = limits::instant(&start);
    // A zero-length interval is common in exports (a timer started and stopped at once).
    if (record.durationMs >= 0 && record.durationMs < kShortestEntryMs) {
      ++plan_.report.tooShort;
      return;
    }
    entry.durationMs = limits::entryDuration(&duration);
    const auto project = projectId(record);
    if (!seen_.insert(duplicateKey(project, entry.startTime, entry.durationMs)).second) {
      ++plan_.report.duplicates;
      return;
    }
    // Only entries that will be kept meet the blocked-area check; a clash refuses the batch.
    requireFreeSpan(state_.blockedAreas, entry.startTime, entry.durationMs, language_);
    entry.id = model::createId("entry", now_);
    entry.projectId = project;
    entry.activityId = activityId(record.activity, project);
    entry.note = std::string(js::trim(record.note));
    entry.billable = record.billable.value_or(
        masterdata::getBillableDefault(state_, project, entry.activityId.value_or("")));
    entry.createdAt = now_;
    plan_.entries.push_back(std::move(entry));
  }

  // A start later than now_ is refused. With a timer already running, the same project and start
  // is counted as a duplicate, so importing the same file twice keeps the running timer.
  void addTimer(const ImportRecord& record) {
    limits::checkMember(limits::Record::Timer, "note", record.note);
    const model::Json start = record.start;
    const auto startedAt = limits::instant(&start);
    if (startedAt > now_) throw UserError("errors.invalidDateTime");
    const auto project = projectId(record);
    if (state_.activeTimer) {
      if (state_.activeTimer->projectId == project && state_.activeTimer->startedAt == startedAt) {
        ++plan_.report.duplicates;
        return;
      }
      throw UserError("errors.timerAlreadyRunning");
    }
    requireFreeToStart(state_.blockedAreas, startedAt, language_);
    model::ActiveTimer timer;
    timer.projectId = project;
    timer.activityId = activityId(record.activity, project);
    timer.startedAt = startedAt;
    timer.note = std::string(js::trim(record.note));
    timer.billable = record.billable.value_or(
        masterdata::getBillableDefault(state_, project, timer.activityId.value_or("")));
    plan_.timer = timer;
    plan_.report.timerStarted = true;
  }

  const model::State& state_;
  model::Ms now_;
  std::string language_;
  std::map<std::string, std::string, std::less<>> customers_;
  std::map<std::string, std::string, std::less<>> projects_;
  std::map<std::pair<std::string, std::string>, std::string> activities_;
  std::unordered_set<std::string> seen_;
  ImportPlan plan_;
};

// duplicates, tooShort and timerStarted come from the planner; the totals come only from planned
// records.
ImportReport counted(ImportPlan& plan) {
  auto report = plan.report;
  report.entries = static_cast<int>(plan.entries.size());
  report.projects = static_cast<int>(plan.projects.size());
  report.activities = static_cast<int>(plan.activities.size());
  report.customers = static_cast<int>(plan.customers.size());
  return report;
}

// `from` is left holding moved-from records.
template <typename T>
void append(std::vector<T>& to, std::vector<T>& from, store::Changes& changes,
            std::string_view collection) {
  for (auto& record : from) {
    changes.record(collection, record.id);
    to.push_back(std::move(record));
  }
}

// entry:created payloads, one JSON copy per entry, are built only when something listens.
void emitEvents(masterdata::Context& ctx, const ImportPlan& plan, model::Ms now) {
  for (const auto& project : plan.projects) {
    ctx.hooks.emit("project:created", {{"project", model::toJson(project)}}, now);
  }
  if (ctx.hooks.listens("entry:created")) {
    for (const auto& entry : plan.entries) {
      ctx.hooks.emit("entry:created", {{"entry", model::toJson(entry)}}, now);
    }
  }
  if (plan.timer) ctx.hooks.emit("timer:started", {{"timer", model::toJson(*plan.timer)}}, now);
}

}  // namespace

masterdata::Outcome<ImportReport> importEntries(masterdata::Context& ctx, const ImportBatch& batch,
                                                std::string_view language, bool dryRun) {
  const auto now = ctx.now();
  // Plans against a read-only view, so it throws the same refusals and reports the same counts as
  // a real import.
  if (dryRun) {
    auto plan = ctx.tracker.read([&](const model::State& state) {
      return Planner(state, now, std::string(language)).plan(batch);
    });
    return {counted(plan), {}};
  }
  // Kept by the change for emitting the events: the change may run again on another writer's
  // data, so what it made is taken from its last run.
  auto made = std::make_shared<ImportPlan>();
  ctx.tracker.change(
      [batch, now, language = std::string(language), made](model::State& state,
                                                           store::Changes& changes) {
        // Each run replans from the state it is given. The copy into `made` happens before append
        // moves the records out.
        auto plan = Planner(state, now, language).plan(batch);
        *made = plan;
        append(state.customers, plan.customers, changes, "customers");
        append(state.projects, plan.projects, changes, "projects");
        append(state.activities, plan.activities, changes, "activities");
        append(state.entries, plan.entries, changes, "entries");
        if (plan.timer) {
          state.activeTimer = plan.timer;
          changes.member("activeTimer");
        }
        // With no selection, the first project in the state becomes selected, whether it was
        // stored before or just appended.
        if (!state.selectedProjectId && !state.projects.empty()) {
          state.selectedProjectId = state.projects.front().id;
          changes.member("selectedProjectId");
        }
      },
      store::Changes().recordsOf("entries"));
  emitEvents(ctx, *made, now);
  return {counted(*made), {}};
}

}  // namespace tikra::tracking
