/*
 * Builds one project's entries list. One pass over state.entries collects the project's rows with
 * their fitting activity and the archived activities they use; these fix the activity options and
 * whether the asked filter stands. Period, activity and onlyOpen filters then give the listed
 * rows, from which come the visible window, the remaining selection, the anchor's place and the
 * empty-state kind. The running timer is reported beside the rows and never counted in them.
 */
#include "core/tracking/entries_view.h"

#include <algorithm>
#include <unordered_set>

#include "core/masterdata/activity_order.h"
#include "core/masterdata/queries.h"
#include "core/tracking/activity_index.h"

namespace tikra::tracking {
namespace {

// Looking for a project's entries compares every entry's project id, and an id long enough to
// live on the heap costs two reads from memory: the entry record, then the id's text. Asking
// for both well ahead of the comparison keeps many of them under way at once, which takes a
// large share off the walk over all entries.
constexpr std::size_t kRecordsAhead = 32;
// Texts run nearer than records: reading `.data()` of entry i + 16 needs that record, which was
// requested 16 steps earlier.
constexpr std::size_t kTextsAhead = 16;

void readAhead(const std::vector<model::Entry>& entries, std::size_t i) {
  // A prefetch is only a hint and changes no result.
  if (i + kRecordsAhead < entries.size()) __builtin_prefetch(&entries[i + kRecordsAhead].projectId);
  if (i + kTextsAhead < entries.size())
    __builtin_prefetch(entries[i + kTextsAhead].projectId.data());
}

std::vector<model::Activity> filterOptions(const model::State& state, std::string_view projectId,
                                           const std::unordered_set<const model::Activity*>& used,
                                           std::string_view language) {
  std::vector<model::Activity> options;
  for (const auto& activity : state.activities) {
    // Archived activities are offered only when one of the project's entries uses them, the others
    // when offersActivity allows them for this project.
    if (activity.archived ? used.contains(&activity)
                          : masterdata::offersActivity(state, activity, projectId)) {
      options.push_back(activity);
    }
  }
  masterdata::sortActivities(options, language);
  return options;
}

std::string effectiveFilter(const std::string& wanted,
                            const std::vector<model::Activity>& options) {
  if (wanted == "all" || wanted == "none") return wanted;
  const bool offered = std::any_of(options.begin(), options.end(),
                                   [&](const model::Activity& a) { return a.id == wanted; });
  // An id not offered, such as an archived activity no entry of the project uses, falls back to
  // "all".
  return offered ? wanted : "all";
}

bool passesActivity(const std::string& filter, const model::Activity* activity) {
  if (filter == "all") return true;
  if (filter == "none") return activity == nullptr;
  return activity && activity->id == filter;
}

void markRepeatedNotes(std::vector<EntryRow>& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& note = rows[i].entry->note;
    // Empty notes never count as repeats; each row is compared with the row just above it in the
    // window's order.
    rows[i].sameAsPrevious = !note.empty() && note == rows[i - 1].entry->note;
  }
}

bool newestFirst(const EntryRow& a, const EntryRow& b) {
  return a.entry->startTime > b.entry->startTime;
}

// The window's rows, with the row before it taken along while their notes are compared: the
// first row on screen repeats a note that lies just above the screen.
std::vector<EntryRow> windowRows(const std::vector<EntryRow>& listed, RowWindow window,
                                 bool collapseRepeatedNotes) {
  // The from > 0 test keeps from - lead from going below zero.
  const std::size_t lead = window.from > 0 && collapseRepeatedNotes ? 1 : 0;
  auto rows = rowsInWindow(listed, {window.from - lead, window.to}, newestFirst);
  if (collapseRepeatedNotes) markRepeatedNotes(rows);
  // The lead row is removed only after marking, so the first visible row keeps its mark.
  if (lead == 1 && !rows.empty()) rows.erase(rows.begin());
  return rows;
}

std::vector<std::string> stillSelectable(const std::vector<EntryRow>& listed,
                                         const std::vector<std::string>& wanted) {
  if (wanted.empty()) return {};
  std::unordered_set<std::string_view> selectable;
  for (const auto& row : listed) {
    // Invoiced entries cannot be selected; wanted ids no longer listed are dropped, and the rest
    // keep their order.
    if (!row.entry->invoiced) selectable.insert(row.entry->id);
  }
  std::vector<std::string> kept;
  for (const auto& id : wanted) {
    if (selectable.contains(id)) kept.push_back(id);
  }
  return kept;
}

std::optional<std::size_t> rowOf(const std::vector<EntryRow>& listed,
                                 const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  const auto found = std::find_if(listed.begin(), listed.end(),
                                  [&](const EntryRow& row) { return row.entry->id == *id; });
  if (found == listed.end()) return std::nullopt;
  // Found in stored order; that index then goes to positionInOrder with the same newest-first
  // comparator as the window.
  return positionInOrder(listed, static_cast<std::size_t>(found - listed.begin()), newestFirst);
}

}  // namespace

EntriesView entriesView(const model::State& state, const EntriesQuery& query, model::Ms now,
                        std::string_view language, const EntriesWindow& window) {
  EntriesView view;
  const auto projectId = query.projectId ? query.projectId : state.selectedProjectId;
  view.project = projectId ? masterdata::findProject(state, *projectId) : nullptr;
  view.activityFilter = "all";
  view.empty = EmptyKind::Project;
  // Without a project the view answers the Project empty kind with no rows or options.
  if (!view.project) return view;
  const std::string& id = view.project->id;
  const ActivityIndex activities(state);

  std::vector<EntryRow> candidates;
  std::unordered_set<const model::Activity*> usedArchived;
  for (std::size_t i = 0; i < state.entries.size(); ++i) {
    readAhead(state.entries, i);
    const model::Entry& entry = state.entries[i];
    if (entry.projectId != id) continue;
    // The project total counts every entry of the project, before any filter.
    view.projectTotalMs += entry.durationMs;
    const auto* activity = activities.fitting(entry.activityId, id);
    if (activity && activity->archived) usedArchived.insert(activity);
    candidates.push_back({&entry, activity, false});
  }

  view.activityOptions = filterOptions(state, id, usedArchived, language);
  // The options come first because the asked filter is checked against them.
  view.activityFilter = effectiveFilter(query.activityFilter, view.activityOptions);
  const auto range = periodSpan(query.period, now);
  const auto passes = [&](model::Ms start, const model::Activity* activity) {
    // An absent range lets every start pass.
    return (!range || range->contains(start)) && passesActivity(view.activityFilter, activity);
  };

  bool hiddenAsInvoiced = false;
  std::vector<EntryRow> listed;
  for (const auto& row : candidates) {
    if (!passes(row.entry->startTime, row.activity)) continue;
    // onlyOpen runs after period and activity, so hiddenAsInvoiced notes only entries the other
    // filters let through.
    if (query.onlyOpen && row.entry->invoiced) {
      hiddenAsInvoiced = true;
      continue;
    }
    view.filteredMs += row.entry->durationMs;
    listed.push_back(row);
  }
  view.count = listed.size();
  view.from = window.rows.from;
  view.rows = windowRows(listed, window.rows, state.settings.collapseRepeatedNotes);
  view.selected = stillSelectable(listed, window.selectedIds);
  view.anchorIndex = rowOf(listed, window.anchorId);

  if (state.activeTimer) {
    const auto& timer = *state.activeTimer;
    LiveTimer live{&timer, activities.fitting(timer.activityId, timer.projectId),
                   timer.projectId == id, false};
    // The timer is in the filter only on this project and when its start and activity pass as an
    // entry's would.
    live.inFilter = live.onProject && passes(timer.startedAt, live.activity);
    view.timer = live;
  }

  view.filtersSet = query.period != Period::All || view.activityFilter != "all" || query.onlyOpen;
  if (view.count > 0) {
    view.empty = EmptyKind::None;
  } else if (!candidates.empty()) {
    view.empty = hiddenAsInvoiced ? EmptyKind::OnlyOpen : EmptyKind::Period;
  }
  return view;
}

}  // namespace tikra::tracking
