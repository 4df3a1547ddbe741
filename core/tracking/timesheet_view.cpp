/*
 * Filters the state's entries for the timesheet and orders them. activityFilterOf first builds the
 * activity choices for the project filter and settles which activity filter holds.
 * forEachFilteredEntry then walks the entries in stored order. It runs the checks on the entry
 * itself first, and makes a row for the customer, activity and search filters only when one of
 * them is set. timesheetView collects the passing entries with their totals and sorts them newest
 * first.
 */
#include "core/tracking/timesheet_view.h"

#include <algorithm>
#include <unordered_map>

#include "core/text/compare_text.h"
#include "core/text/text_catalog.h"
#include "core/tracking/timesheet_search.h"

namespace tikra::tracking {
namespace {

std::vector<ActivityChoice> activityChoices(const model::State& state, const std::string& project,
                                            std::string_view language) {
  const std::string shared = text::t(language, "common.global");
  std::unordered_map<std::string_view, std::string_view> projectNames;
  for (const auto& each : state.projects) projectNames.try_emplace(each.id, each.name);
  std::vector<ActivityChoice> choices;
  for (const auto& activity : state.activities) {
    // An activity without a project passes any project filter. One of another project is skipped
    // only when a single project is chosen.
    if (project != "all" && activity.projectId && *activity.projectId != project) continue;
    std::string_view name = shared;
    // operator[] adds an empty name for a project id not in the state, so such an activity shows
    // an empty project name.
    if (activity.projectId) name = projectNames[*activity.projectId];
    choices.push_back({&activity, std::string(name)});
  }
  // stable_sort keeps the state's order for choices equal on all three keys.
  std::stable_sort(
      choices.begin(), choices.end(), [&](const ActivityChoice& a, const ActivityChoice& b) {
        if (a.activity->archived != b.activity->archived) return !a.activity->archived;
        const int byProject = text::compareText(language, a.projectName, b.projectName);
        if (byProject != 0) return byProject < 0;
        return text::compareText(language, a.activity->name, b.activity->name) < 0;
      });
  return choices;
}

std::string effectiveActivity(const std::string& wanted,
                              const std::vector<ActivityChoice>& choices) {
  // all and none pass unchecked; any other id stays only if a choice offers it.
  if (wanted == "all" || wanted == "none") return wanted;
  const bool offered = std::any_of(choices.begin(), choices.end(), [&](const ActivityChoice& c) {
    return c.activity->id == wanted;
  });
  return offered ? wanted : "all";
}

// A row's filters read each entry's project id, activity id and note, and each long enough to
// live on the heap is one more read from memory after the record itself. Asking for the record,
// then for its texts, well ahead of the row keeps many reads under way at once instead of one.
constexpr std::size_t kRecordsAhead = 24;
constexpr std::size_t kTextsAhead = 12;

// Asks for the record 24 ahead and the heap texts of the record 12 ahead, so a record is usually
// loaded by the time its texts are asked for. Both stop at the vector's end. It is called only
// when rows are read.
void readRowAhead(const std::vector<model::Entry>& entries, std::size_t i) {
  if (i + kRecordsAhead < entries.size()) __builtin_prefetch(&entries[i + kRecordsAhead]);
  if (i + kTextsAhead >= entries.size()) return;
  const auto& ahead = entries[i + kTextsAhead];
  __builtin_prefetch(ahead.projectId.data());
  __builtin_prefetch(ahead.note.data());
  if (ahead.activityId) __builtin_prefetch(ahead.activityId->data());
}

bool passesStatus(StatusFilter status, const model::Entry& entry) {
  switch (status) {
    case StatusFilter::All:
      return true;
    case StatusFilter::Open:
      return !entry.invoiced;
    case StatusFilter::Invoiced:
      return entry.invoiced;
  }
  // Reached only for a value outside the enum, which then passes.
  return true;
}

// id is null when the row has no customer or activity. "none" wants exactly that, and a given id
// needs an equal one.
bool passesChoice(const std::string& filter, const std::string* id) {
  if (filter == "all") return true;
  if (filter == "none") return id == nullptr;
  return id && *id == filter;
}

// The filters that need the entry's project, customer, activity or names.
class RowFilters {
 public:
  RowFilters(const TimesheetFilter& filter, const std::string& activity)
      : filter_(filter), activity_(activity), search_(filter.search) {}

  // When this is false, forEachFilteredEntry makes no rows and asks for nothing ahead.
  bool needed() const {
    return filter_.customer != "all" || activity_ != "all" || !search_.empty();
  }

  // The search, which folds text, runs only after both id checks pass.
  bool pass(const TimesheetRow& row) {
    return passesChoice(filter_.customer, row.customer ? &row.customer->id : nullptr) &&
           passesChoice(activity_, row.activity ? &row.activity->id : nullptr) &&
           search_.matches(row);
  }

 private:
  const TimesheetFilter& filter_;
  const std::string& activity_;
  TimesheetSearch search_;
};

}  // namespace

std::optional<StatusFilter> parseStatusFilter(std::string_view text) {
  if (text == "all") return StatusFilter::All;
  if (text == "open") return StatusFilter::Open;
  if (text == "invoiced") return StatusFilter::Invoiced;
  return std::nullopt;
}

std::optional<TimeSpan> filterSpan(const TimesheetFilter& filter, model::Ms now) {
  return filter.period ? periodSpan(*filter.period, now)
                       : customSpan(filter.firstDay, filter.lastDay);
}

ActivityFilter activityFilterOf(const model::State& state, const TimesheetFilter& filter,
                                std::string_view language) {
  ActivityFilter result;
  result.choices = activityChoices(state, filter.project, language);
  result.effective = effectiveActivity(filter.activity, result.choices);
  return result;
}

void forEachFilteredEntry(const model::State& state, const TimesheetRows& rows,
                          const TimesheetFilter& filter, const std::string& activity,
                          const std::optional<TimeSpan>& span,
                          const std::function<void(const model::Entry&)>& visit) {
  RowFilters byRow(filter, activity);
  const bool anyProject = filter.project == "all";
  const bool readsRows = byRow.needed();
  for (std::size_t i = 0; i < state.entries.size(); ++i) {
    if (readsRows) readRowAhead(state.entries, i);
    const auto& entry = state.entries[i];
    // The checks that need only the entry come first, so rows, which cost lookups, are made only
    // for entries that survive them.
    if (span && !span->contains(entry.startTime)) continue;
    if (!passesStatus(filter.status, entry)) continue;
    if (!anyProject && entry.projectId != filter.project) continue;
    if (readsRows && !byRow.pass(rows.row(entry))) continue;
    visit(entry);
  }
}

TimesheetView timesheetView(const model::State& state, const TimesheetRows& rows,
                            const TimesheetFilter& filter, model::Ms now,
                            std::string_view language) {
  TimesheetView view;
  auto activity = activityFilterOf(state, filter, language);
  view.activityChoices = std::move(activity.choices);
  view.activityFilter = std::move(activity.effective);

  // Sorting start times with the entries' places keeps the sort on small values and makes equal
  // starts keep their stored order.
  std::vector<std::pair<model::Ms, std::size_t>> found;
  const model::Entry* first = state.entries.data();
  forEachFilteredEntry(state, rows, filter, view.activityFilter, filterSpan(filter, now),
                       [&](const model::Entry& entry) {
                         // The start is negated so an ascending sort puts the newest first. The
                         // entry's offset in the vector breaks ties, so starts 9 and 5 give keys
                         // (-9, i) before (-5, j), and equal starts keep their stored order.
                         found.emplace_back(-entry.startTime, &entry - first);
                         // Total and selectable count every passing entry, not just a shown
                         // window.
                         view.totalMs += entry.durationMs;
                         if (!entry.invoiced) ++view.selectable;
                       });
  std::sort(found.begin(), found.end());
  view.entries.reserve(found.size());
  for (const auto& [start, index] : found) view.entries.push_back(&state.entries[index]);
  return view;
}

}  // namespace tikra::tracking
